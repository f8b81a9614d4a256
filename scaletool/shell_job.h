// The job the hidden interpreter runs in. When the program's handle to it
// closes, at the program's end however it ends, the interpreter and all it
// started end too. The job also tells which process the interpreter starts
// for a line, so that a run knows its own double.
#pragma once
#include <windows.h>

// Makes the job and starts watching it; false when the system gives none.
bool createShellJob();
// Puts a process, created suspended, into the job.
bool addToShellJob(HANDLE process);
// From now on the first process started in the job is kept for
// takeStartedProcess; one kept earlier is let go.
void watchForStartedProcess();
// The process started in the job since watchForStartedProcess, opened for
// waiting, querying and ending (the caller closes it); null while none has
// started. *started tells whether one has started at all: its handle is null
// when it could not be opened.
HANDLE takeStartedProcess(bool* started);
