// A start window that cannot be made: the run time's own message, the exit
// routine, and exit code -1 (start_probe.exe, run as a child process).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "text/gbk.h"

namespace {

// Runs start_probe.exe once for each refused window class, answers the message box it may show,
// and checks the exit code, the message and the marker file that the probe's exit routine leaves.
// While the child process lives, the test polls the desktop with findBox, which picks out the
// child's box by process id. besideMe builds paths next to the test's own executable, so the probe
// must lie in that folder.
std::wstring besideMe(const wchar_t* name)
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring s = path;
    return s.substr(0, s.find_last_of(L"\\/") + 1) + name;
}

struct Found {
    DWORD pid;
    HWND box;
};

// Returning FALSE ends EnumWindows at the first match, and TRUE goes on to the next window. #32770
// is the system's class for dialogs, message boxes included; the process id keeps out boxes of
// other programs.
BOOL CALLBACK findBox(HWND w, LPARAM lp)
{
    auto* f = reinterpret_cast<Found*>(lp);
    wchar_t cls[16] = {};
    GetClassNameW(w, cls, 16);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != f->pid || lstrcmpW(cls, L"#32770") || !IsWindowVisible(w))
        return TRUE;
    f->box = w;
    return FALSE;
}

TEST(StartWindow, ThatCannotBeMadeEndsWithMinusOneAfterTheExitRoutine)
{
    struct Case {
        const wchar_t* refused;  // window class the probe refuses to create
        bool message;
        DWORD code;
    } cases[] = {
        {L"none", false, 0},            // loads, closes itself, ends normally
        {L"FormsWindow", true, DWORD(-1)},  // the window itself
        {L"Edit", true, DWORD(-1)},     // one of its controls
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text::gbkFromWide(c.refused));
        std::wstring marker = besideMe(L"start_probe.exited");
        // A marker left by an earlier run would satisfy the last check even if the exit routine
        // never ran.
        DeleteFileW(marker.c_str());
        std::wstring cmd = L"\"" + besideMe(L"start_probe.exe") + L"\" " + c.refused + L" \"" + marker + L"\"";
        STARTUPINFOW si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        ASSERT_TRUE(CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            << "cannot start the probe, error " << GetLastError();
        std::wstring caption, body;
        DWORD start = GetTickCount();
        // Looks every 50 ms for at most 10 s. The unsigned difference of ticks stays right when
        // GetTickCount wraps to 0.
        while (WaitForSingleObject(pi.hProcess, 50) == WAIT_TIMEOUT && GetTickCount() - start < 10000) {
            Found f{pi.dwProcessId, nullptr};
            EnumWindows(findBox, reinterpret_cast<LPARAM>(&f));
            if (!f.box)
                continue;
            wchar_t buf[128] = {};
            GetWindowTextW(f.box, buf, 128);
            caption = buf;
            // 0xFFFF is the control id of a message box's text.
            GetDlgItemTextW(f.box, 0xFFFF, buf, 128);
            body = buf;
            // Posted, not sent, so a busy probe cannot block this loop.
            PostMessageW(f.box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(f.box, IDOK));
        }
        bool ended = WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0;
        if (!ended)
            TerminateProcess(pi.hProcess, 99);
        // A value that no case expects, so a failed query cannot pass for a real exit code.
        DWORD code = 12345;
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        ASSERT_TRUE(ended) << "the probe did not end within 10 s";
        EXPECT_EQ(code, c.code) << "exit code: expected " << long(c.code) << ", actual " << long(code);
        EXPECT_EQ(!body.empty(), c.message) << "message \"" << text::gbkFromWide(body) << "\"";
        if (c.message) {
            EXPECT_EQ(text::gbkFromWide(caption), "错误");
            EXPECT_NE(body.find(L"\x8D77\x59CB"), std::wstring::npos)  // the window's title, 起始
                << "message \"" << text::gbkFromWide(body) << "\" does not name the window";
        }
        EXPECT_NE(GetFileAttributesW(marker.c_str()), INVALID_FILE_ATTRIBUTES) << "the exit routine did not run";
        DeleteFileW(marker.c_str());
    }
}

}  // namespace
