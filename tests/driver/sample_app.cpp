// A tiny window program for the driver's own test: one control of each kind
// the real programs use. "sample_app --child N" sleeps briefly and exits with N.
#include <windows.h>
#include <commctrl.h>

#include <cwchar>
#include <string>

namespace {

// Shows one window with fixed controls and writes the outcome of each user action into a status
// label, where the driver can read it. wWinMain builds the window and runs the message loop; keys
// are caught in the loop, while control notifications reach mainProc as WM_COMMAND. Started with
// "--child N", the program shows no window and serves as the short-lived child that spawnChild()
// creates.
enum : LONG {
    kFactor = 369164410,  // above 16 bits, like the real programs' ids
    kList = 1001,
    kStatus = 1002,
    kAsk = 1003,
    kProgress = 1004,
    kLabel = 1005,
    kHidden = 1006,
    kPanel = 1007,
    kInPanel = 1008,
    kSpawn = 1009,
    kFolder = 1010,
};

// Set once in wWinMain. gMain must exist before child() is called, as it is the default parent.
HWND gMain, gStatus;

void setStatus(const std::wstring& s) { SetWindowTextW(gStatus, s.c_str()); }

// Adds WS_VISIBLE to every control it makes, so a hidden one has to be hidden afterwards or made
// without this helper. For a child window the menu parameter carries the id.
HWND child(const wchar_t* cls, const wchar_t* textW, DWORD style, int x, int y, int w, int h, LONG id,
           HWND parent = nullptr)
{
    return CreateWindowExW(0, cls, textW, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent ? parent : gMain,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

void spawnChild()
{
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(exe) + L"\" --child 42";
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (CreateProcessW(exe, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        // Closing both handles does not end the child; it runs on by itself and exits with 42.
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

LRESULT CALLBACK mainProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_COMMAND: {
        HWND from = reinterpret_cast<HWND>(lp);
        // lp holds the control's handle and is null for menu commands, hence the test of from.
        // LOWORD(wp) carries just 16 bits of an id: kFactor, 369164410, would arrive as 122.
        if (from && from == GetDlgItem(w, kList) && HIWORD(wp) == CBN_SELCHANGE) {
            wchar_t item[64] = {};
            // By the time of CBN_SELCHANGE the window text of a drop-down list is the new pick.
            GetWindowTextW(from, item, 64);
            setStatus(L"picked " + std::wstring(item));
        } else if (from && HIWORD(wp) == BN_CLICKED && LOWORD(wp) == kAsk) {
            // Blocks in this handler until the box is answered, while the box pumps messages
            // itself. The status therefore changes only after the answer. Having no owner, the box
            // relies on MB_TASKMODAL to disable the main window.
            int r = MessageBoxW(nullptr, L"继续吗?", L"确定?", MB_OKCANCEL | MB_ICONQUESTION | MB_TASKMODAL);
            setStatus(r == IDOK ? L"ok" : L"cancel");
        } else if (from && HIWORD(wp) == BN_CLICKED && LOWORD(wp) == kSpawn) {
            spawnChild();
        } else if (from && HIWORD(wp) == STN_CLICKED && LOWORD(wp) == kLabel) {
            // STN_CLICKED and BN_CLICKED are both 0, so only the id tells a click on the label
            // from one on a button.
            setStatus(L"label");
        }
        return 0;
    }
    case WM_DESTROY:
        // The 5 travels in WM_QUIT to the end of wWinMain. WM_CLOSE and SC_CLOSE get here through
        // DefWindowProcW, which destroys the window.
        PostQuitMessage(5);
        return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, PWSTR cmd, int)
{
    if (const wchar_t* c = wcsstr(cmd, L"--child ")) {
        Sleep(300);
        // "--child " has 8 characters, so c + 8 points at the number: "--child 42" returns 42.
        return _wtoi(c + 8);
    }
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_PROGRESS_CLASS};
    // Registers the progress bar's class, which must happen before that control is created.
    InitCommonControlsEx(&icc);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = mainProc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"SampleAppWindow";
    RegisterClassW(&wc);
    // Created without WS_VISIBLE and shown only after the last control exists, so a driver waiting
    // for a visible window does not meet a half-built one.
    gMain = CreateWindowExW(0, wc.lpszClassName, L"样例窗口\r\n", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 100, 80,
                            320, 240, nullptr, nullptr, inst, nullptr);

    HWND factor = child(L"EDIT", L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 10, 60, 22, kFactor);
    SendMessageW(factor, EM_LIMITTEXT, 1, 0);
    HWND list = child(L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_TABSTOP, 80, 10, 120, 160, kList);
    for (const wchar_t* item : {L"飞轮", L"鎗(火枪)", L"剑"}) SendMessageW(list, CB_ADDSTRING, 0, LPARAM(item));
    gStatus = child(L"STATIC", L"", 0, 10, 40, 200, 18, kStatus);
    child(L"BUTTON", L"问", BS_PUSHBUTTON | WS_TABSTOP, 210, 10, 40, 24, kAsk);
    HWND bar = child(PROGRESS_CLASSW, L"", 0, 10, 64, 200, 16, kProgress);
    SendMessageW(bar, PBM_SETPOS, 42, 0);
    // Without SS_NOTIFY a static control reports no clicks.
    child(L"STATIC", L"点我", SS_NOTIFY, 10, 90, 50, 16, kLabel);
    HWND hidden = child(L"EDIT", L"hidden text", ES_MULTILINE, 10, 110, 80, 20, kHidden);
    ShowWindow(hidden, SW_HIDE);
    // Made directly, because child() would add WS_VISIBLE. The control inside gets that bit and
    // still stays unseen.
    HWND panel = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 100, 100, 150, 60, gMain,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPanel)), inst, nullptr);
    child(L"STATIC", L"inside", 0, 7, 9, 50, 16, kInPanel, panel);
    child(L"BUTTON", L"spawn", BS_PUSHBUTTON, 210, 40, 60, 24, kSpawn);
    wchar_t cwd[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, cwd);
    child(L"STATIC", cwd, 0, 10, 170, 300, 18, kFolder);
    ShowWindow(gMain, SW_SHOW);

    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        // Caught before dispatch, so Escape works whichever control has the focus. Destroying the
        // window posts WM_QUIT, which ends the loop at the next GetMessageW.
        if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
            DestroyWindow(gMain);
            continue;
        }
        if (m.message == WM_KEYDOWN && m.wParam == VK_RETURN) {
            setStatus(L"enter");
            continue;
        }
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    // m still holds WM_QUIT, whose wParam is the 5 given to PostQuitMessage.
    return int(m.wParam);
}
