#include "shell_job.h"

namespace {

HANDLE job = nullptr;
HANDLE port = nullptr;
CRITICAL_SECTION lock;

// Written by the watch thread, taken on the main thread, under lock.
bool watching = false;
bool started = false;
HANDLE startedProcess = nullptr;

// Opens each new process at once: once the interpreter has waited for it and
// closed its handle, the process and its exit code are gone.
DWORD WINAPI watchJob(void*)
{
    DWORD message = 0;
    ULONG_PTR key = 0;
    LPOVERLAPPED data = nullptr;
    while (GetQueuedCompletionStatus(port, &message, &key, &data, INFINITE)) {
        if (message != JOB_OBJECT_MSG_NEW_PROCESS)
            continue;
        DWORD pid = DWORD(ULONG_PTR(data));
        EnterCriticalSection(&lock);
        if (watching && !started) {
            started = true;
            startedProcess =
                OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, pid);
        }
        LeaveCriticalSection(&lock);
    }
    return 0;
}

}  // namespace

bool createShellJob()
{
    InitializeCriticalSection(&lock);
    job = CreateJobObjectW(nullptr, nullptr);
    port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
    if (!job || !port)
        return false;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    JOBOBJECT_ASSOCIATE_COMPLETION_PORT link = {job, port};
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits) ||
        !SetInformationJobObject(job, JobObjectAssociateCompletionPortInformation, &link, sizeof link))
        return false;
    HANDLE thread = CreateThread(nullptr, 0, watchJob, nullptr, 0, nullptr);
    if (!thread)
        return false;
    CloseHandle(thread);
    return true;
}

bool addToShellJob(HANDLE process) { return job && AssignProcessToJobObject(job, process); }

void watchForStartedProcess()
{
    EnterCriticalSection(&lock);
    if (startedProcess)
        CloseHandle(startedProcess);
    startedProcess = nullptr;
    started = false;
    watching = true;
    LeaveCriticalSection(&lock);
}

HANDLE takeStartedProcess(bool* startedOut)
{
    EnterCriticalSection(&lock);
    HANDLE h = startedProcess;
    startedProcess = nullptr;
    *startedOut = started;
    LeaveCriticalSection(&lock);
    return h;
}
