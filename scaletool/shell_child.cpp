// The hidden cmd.exe: its pipes, the lines sent to it and the thread that
// collects its output in the hidden box 编辑框1.
#include <string>

#include "forms.h"
#include "forms/descriptions.h"
#include "globals.h"
#include "handlers.h"
#include "output_piece.h"
#include "shell.h"
#include "shell_job.h"

namespace {

// The drain thread reads through a handle of its own, so that closing
// shellOutRead under a blocked read can never leave it reading from a
// recycled handle value; the read simply ends with the process.
HANDLE drainHandle = nullptr;

}  // namespace

void startShellChild()
{
    for (SECURITY_ATTRIBUTES* a : {shellInPipeAttrs, shellOutPipeAttrs}) {
        a->nLength = 12;
        a->lpSecurityDescriptor = nullptr;
        a->bInheritHandle = ~0;
    }
    CreatePipe(&shellInRead, &shellInWrite, shellInPipeAttrs, 0);
    CreatePipe(&shellOutRead, &shellOutWrite, shellOutPipeAttrs, 0);

    GetStartupInfoW(shellStartupInfo);
    shellStartupInfo->dwFlags = 0x101;
    shellStartupInfo->wShowWindow = 0;
    shellStartupInfo->hStdInput = shellInRead;
    shellStartupInfo->hStdOutput = shellOutWrite;
    shellStartupInfo->hStdError = shellOutWrite;
    wchar_t commandLine[] = L"cmd.exe";
    // Suspended until it is in the job, so that nothing it starts escapes it.
    createShellJob();
    if (CreateProcessW(nullptr, commandLine, nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                       L"C:\\WINDOWS\\system32\\", shellStartupInfo, shellProcessInfo)) {
        addToShellJob(shellProcessInfo->hProcess);
        ResumeThread(shellProcessInfo->hThread);
    }

    if (shellOutRead)
        DuplicateHandle(GetCurrentProcess(), shellOutRead, GetCurrentProcess(), &drainHandle, 0, FALSE,
                        DUPLICATE_SAME_ACCESS);
    forms::startThread(drainShellOutput);
}

void sendShellLine(const std::string& line)
{
    std::string bytes = line + "\r\n";
    DWORD written = 0;
    WriteFile(shellInWrite, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
}

DWORD WINAPI drainShellOutput(void*)
{
    forms::setText(ScaleWindow, "编辑框1", "");
    char buffer[260] = {};
    std::string heldBack;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(drainHandle, buffer, sizeof buffer, &got, nullptr) || got == 0)
            return 0;
        std::string piece = takeOutputPiece(heldBack, buffer, got);
        if (!piece.empty())
            forms::appendText(ScaleWindow, "编辑框1", piece);
    }
}

void onScaleWindowClosing()
{
    for (HANDLE* h : {&shellInRead, &shellOutRead, &shellInWrite, &shellOutWrite}) {
        if (*h)
            CloseHandle(*h);
        *h = nullptr;
    }
    if (shellProcessInfo && shellProcessInfo->dwProcessId) {
        if (HANDLE p = OpenProcess(PROCESS_TERMINATE, FALSE, shellProcessInfo->dwProcessId)) {
            TerminateProcess(p, 3389);
            CloseHandle(p);
        }
    }
}
