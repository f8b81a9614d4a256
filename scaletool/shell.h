// The hidden command interpreter that runs double, and the instance mutex.
#pragma once
#include <windows.h>

#include <string>

// 1 when another process holds the named mutex, else 0 (the handle then
// stays open for the life of the process).
int checkInstanceMutex(const std::string& name);
// Creates the pipes and starts cmd.exe hidden on them, then the drain thread.
void startShellChild();
// Writes the line and CR LF to the interpreter's input.
void sendShellLine(const std::string& line);
DWORD WINAPI drainShellOutput(void*);
