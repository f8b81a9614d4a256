// Processes: start, attach, wait for the end, and the system's process list.
#include "internal.h"

#include <tlhelp32.h>

namespace ui {

// Owns process handles and reads the system's process list. A Process comes from start() or
// attach(); on destruction, a started one that still runs is terminated with its descendants,
// while an attached one is only let go. Descendants are found by parent id in a snapshot of the
// process list, the same path that waitChildProcess() polls.
Process::~Process()
{
    if (handle_) {
        if (!keepRunning_) terminate(99);
        CloseHandle(handle_);
    }
}

Process::Process(Process&& other) noexcept
    : handle_(other.handle_), id_(other.id_), keepRunning_(other.keepRunning_)
{
    // The handle has one owner at a time. Emptied, the source's destructor neither terminates the
    // process nor closes the handle.
    other.handle_ = nullptr;
    other.id_ = 0;
}

Process& Process::operator=(Process&& other) noexcept
{
    // Without this check, moving an object onto itself would end its process and close the handle
    // it is about to keep.
    if (this != &other) {
        this->~Process();
        handle_ = other.handle_;
        id_ = other.id_;
        keepRunning_ = other.keepRunning_;
        other.handle_ = nullptr;
        other.id_ = 0;
    }
    return *this;
}

Process Process::start(const std::wstring& exe, const std::wstring& args, const std::wstring& cwd)
{
    Process p;
    // The quotes keep a path with spaces together as the first argument. The line is a local
    // string because CreateProcessW may write into the buffer it gets.
    std::wstring line = L"\"" + exe + L"\"";
    if (!args.empty()) line += L" " + args;
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        cwd.empty() ? nullptr : cwd.c_str(), &si, &pi)) {
        fail("cannot start " + utf8(line) + " in " + utf8(cwd) + " (error " + std::to_string(GetLastError()) + ")");
        return p;
    }
    CloseHandle(pi.hThread);
    p.handle_ = pi.hProcess;
    p.id_ = pi.dwProcessId;
    return p;
}

Process Process::attach(DWORD pid)
{
    Process p;
    // The rights match later use: SYNCHRONIZE for waiting, PROCESS_QUERY_INFORMATION for the exit
    // code and PROCESS_TERMINATE for terminate().
    p.handle_ = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, pid);
    if (!p.handle_) {
        fail("cannot open process " + std::to_string(pid) + " (error " + std::to_string(GetLastError()) + ")");
        return p;
    }
    p.id_ = pid;
    p.keepRunning_ = true;  // not ours to end
    return p;
}

// A wait of 0 ms only asks for the state: a time-out means the process has not ended.
bool Process::running() const { return handle_ && WaitForSingleObject(handle_, 0) == WAIT_TIMEOUT; }

bool Process::waitExit(DWORD timeoutMs, DWORD* code)
{
    if (!handle_) {
        fail("no process to wait for");
        return false;
    }
    if (WaitForSingleObject(handle_, timeoutMs) != WAIT_OBJECT_0) {
        fail("process " + std::to_string(id_) + " still runs after " + std::to_string(timeoutMs) + " ms");
        return false;
    }
    DWORD c = 0;
    // Asked only after the wait has succeeded, since a running process would report the
    // placeholder STILL_ACTIVE. On failure *code keeps its old value, and code may be null.
    GetExitCodeProcess(handle_, &c);
    if (code) *code = c;
    return true;
}

namespace {

// Ends the processes started by pid and by those, youngest generation first.
void terminateDescendants(DWORD pid, UINT code, int depth = 0)
{
    // Bounds the recursion. A parent id can belong to a process that ended long ago and has since
    // been reused, so the links need not form a proper tree.
    if (depth > 8) return;
    for (const ProcessEntry& child : childProcesses(pid)) {
        terminateDescendants(child.id, code, depth + 1);
        if (HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, child.id)) {
            TerminateProcess(h, code);
            // TerminateProcess only starts the end, so the wait gives the process up to two
            // seconds to be gone.
            WaitForSingleObject(h, 2000);
            CloseHandle(h);
        }
    }
}

}  // namespace

void Process::terminate(UINT code)
{
    // Does nothing once the process has ended, so calling it in TearDown and again from the
    // destructor does no harm. Descendants of an ended process are left alone too.
    if (running()) {
        // Left behind, a child of a Wine process would keep the test's output open.
        terminateDescendants(id_, code);
        TerminateProcess(handle_, code);
        WaitForSingleObject(handle_, 5000);
    }
}

std::vector<ProcessEntry> processes()
{
    std::vector<ProcessEntry> out;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) {
        fail("no process snapshot");
        return out;
    }
    PROCESSENTRY32W e = {};
    // Process32FirstW fails unless the size is set.
    e.dwSize = sizeof e;
    for (BOOL ok = Process32FirstW(snap, &e); ok; ok = Process32NextW(snap, &e))
        out.push_back({e.th32ProcessID, e.th32ParentProcessID, e.szExeFile});
    CloseHandle(snap);
    return out;
}

std::vector<ProcessEntry> childProcesses(DWORD parentId)
{
    // An entry that names itself as its parent is skipped, or terminateDescendants() would descend
    // into the same process again.
    std::vector<ProcessEntry> out;
    for (const ProcessEntry& e : processes())
        if (e.parentId == parentId && e.id != parentId) out.push_back(e);
    return out;
}

DWORD waitChildProcess(DWORD parentId, std::wstring_view name, DWORD timeoutMs)
{
    DWORD found = 0;
    // Each try takes a new snapshot, and the first child with the name wins. found stays 0 when
    // none appears.
    waitUntil(timeoutMs, [&] {
        for (const ProcessEntry& e : childProcesses(parentId))
            if (lstrcmpiW(e.exe.c_str(), std::wstring(name).c_str()) == 0) {
                found = e.id;
                return true;
            }
        return false;
    });
    if (!found) {
        std::string seen;
        // The children are listed again after the wait, so the message shows those present at the
        // end.
        for (const ProcessEntry& e : childProcesses(parentId)) seen += " " + utf8(e.exe);
        fail("no child process " + utf8(name) + " of " + std::to_string(parentId) + " within " +
             std::to_string(timeoutMs) + " ms; children:" + (seen.empty() ? " none" : seen));
    }
    return found;
}

}  // namespace ui
