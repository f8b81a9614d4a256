// Program life: start and exit routines, the loaded windows, the message loop
// and the keyboard rules applied in it.
#include <windows.h>
#include <commctrl.h>

#include <cstring>

#include "internal.h"
#include "text/gbk.h"

namespace forms {
namespace detail {

namespace {

const UINT kCallMessage = WM_APP + 1;
Handler exitRoutine = nullptr;
Path programFolder;
DWORD mainThread = 0;
HWND helper = nullptr;

LRESULT CALLBACK helperProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // lp is the address of the caller's function object. It stays valid because SendMessageW holds
    // the caller until this returns.
    if (msg == kCallMessage) {
        (*reinterpret_cast<const std::function<void()>*>(lp))();
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// Read-only is taken from the live window style, not from the description. In a read-only box
// Enter goes to the default button instead.
bool wantsEnter(const ControlState& c)
{
    return c.desc->kind == Kind::Edit && (c.desc->flags & kMultiline) &&
           !(GetWindowLongW(c.hwnd, GWL_STYLE) & ES_READONLY);
}

bool takesTab(const ControlState& c)
{
    switch (c.desc->kind) {
    case Kind::Edit:
    case Kind::DropDown:
    case Kind::Button:
        // IsWindowVisible is also false when a parent is hidden, so the controls of a hidden group
        // box are passed over.
        return !(c.desc->flags & kNoTabStop) && IsWindowVisible(c.hwnd) && IsWindowEnabled(c.hwnd);
    default:
        return false;
    }
}

// The control of w that holds focus, also when the focus sits in a child of it.
ControlState* focusedControl(WindowState& w, HWND focus)
{
    for (; focus && focus != w.hwnd; focus = GetParent(focus))
        for (auto& c : w.controls)
            if (c.hwnd == focus)
                return &c;
    return nullptr;
}

void moveFocus(WindowState& w, HWND from, bool backwards)
{
    int n = (int)w.controls.size();
    if (n == 0)
        return;
    ControlState* cur = focusedControl(w, from);
    // With no current control the start is chosen so that the first step lands on an end: of 5
    // controls, forwards starts at 4 and tries 0, backwards starts at 0 and tries 4.
    int start = cur ? int(cur - &w.controls[0]) : (backwards ? 0 : n - 1);
    for (int step = 1; step <= n; ++step) {
        // Adding n keeps the index from going negative: backwards from 0 with 5 controls gives (-1
        // % 5 + 5) % 5 = 4.
        int i = ((start + (backwards ? -step : step)) % n + n) % n;
        if (takesTab(w.controls[i])) {
            SetFocus(w.controls[i].hwnd);
            // Tabbing into an edit box selects its whole text.
            if (w.controls[i].desc->kind == Kind::Edit)
                SendMessageW(w.controls[i].hwnd, EM_SETSEL, 0, -1);
            return;
        }
    }
}

bool dropDownOpen(HWND hwnd)
{
    for (; hwnd; hwnd = GetParent(hwnd)) {
        wchar_t cls[16] = {};
        GetClassNameW(hwnd, cls, 16);
        if (!lstrcmpiW(cls, L"ComboBox"))
            return SendMessageW(hwnd, CB_GETDROPPEDSTATE, 0, 0) != 0;
    }
    return false;
}

}  // namespace

std::vector<WindowState*>& loadedWindows()
{
    static std::vector<WindowState*> all;
    return all;
}

// Windows are told apart by the address of their description, so a copy of a WindowDesc finds
// nothing.
WindowState* stateOf(const WindowDesc& desc)
{
    for (auto* w : loadedWindows())
        if (w->desc == &desc)
            return w;
    return nullptr;
}

WindowState* stateOfWindow(HWND window)
{
    for (auto* w : loadedWindows())
        if (w->hwnd == window)
            return w;
    return nullptr;
}

ControlState* controlOf(HWND control)
{
    if (!control)
        return nullptr;
    for (auto* w : loadedWindows())
        for (auto& c : w->controls)
            if (c.hwnd == control)
                return &c;
    return nullptr;
}

ControlState* controlNamed(const WindowDesc& desc, const char* name)
{
    WindowState* w = stateOf(desc);
    if (!w || !name)
        return nullptr;
    for (auto& c : w->controls)
        if (!std::strcmp(c.desc->name, name))
            return &c;
    return nullptr;
}

HINSTANCE instance() { return GetModuleHandleW(nullptr); }
HWND helperWindow() { return helper; }
bool isMainThread() { return GetCurrentThreadId() == mainThread; }

void onMainThread(const std::function<void()>& fn)
{
    // Until the helper window exists, the call runs directly on whichever thread makes it.
    if (isMainThread() || !helper)
        fn();
    else
        SendMessageW(helper, kCallMessage, 0, reinterpret_cast<LPARAM>(&fn));
}

void clickControl(ControlState& c)
{
    if (c.desc->onClick)
        c.desc->onClick();
}

bool preTranslate(const MSG& msg)
{
    if (msg.message != WM_KEYDOWN || !msg.hwnd)
        return false;
    WindowState* w = stateOfWindow(GetAncestor(msg.hwnd, GA_ROOT));
    if (!w)
        return false;
    switch (msg.wParam) {
    case VK_TAB:
        if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0)
            return false;
        moveFocus(*w, msg.hwnd, GetKeyState(VK_SHIFT) < 0);
        return true;
    case VK_ESCAPE:
        // An open list needs Escape and Enter itself, to close or to accept the row.
        if (dropDownOpen(msg.hwnd))
            return false;
        if (w->desc->flags & kEscCloses)
            closeWindow(*w->desc);
        // Escape is used up even when the window does not close on it.
        return true;
    case VK_RETURN: {
        if (dropDownOpen(msg.hwnd))
            return false;
        ControlState* c = focusedControl(*w, msg.hwnd);
        if (c && wantsEnter(*c))
            return false;
        if (c && c->desc->kind == Kind::Button && (c->desc->flags & kDefaultButton)) {
            clickControl(*c);
            return true;
        }
        // When the focus is elsewhere, even on a plain button, the first enabled default button in
        // description order is clicked.
        for (auto& d : w->controls)
            if (d.desc->kind == Kind::Button && (d.desc->flags & kDefaultButton) && IsWindowEnabled(d.hwnd)) {
                clickControl(d);
                break;
            }
        return true;
    }
    default:
        return false;
    }
}

bool pumpOne()
{
    MSG msg;
    // Zero (WM_QUIT) and -1 (an error) both end the loop.
    if (GetMessageW(&msg, nullptr, 0, 0) <= 0)
        return false;
    // A key used up here is not translated either, so no WM_CHAR follows it into the control.
    if (!preTranslate(msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

[[noreturn]] void startWindowFailed(const WindowDesc& desc)
{
    std::string body = std::string("无法创建窗口 ") + (desc.title ? desc.title : "") + "\r\n程序将结束";
    MessageBoxW(nullptr, text::wideFromGbk(body).c_str(), text::wideFromGbk("错误").c_str(),
                MB_OK | MB_ICONERROR | MB_TASKMODAL);
    if (exitRoutine) {
        Handler r = exitRoutine;
        // Cleared before the call, so the routine cannot be started a second time from here or
        // from run.
        exitRoutine = nullptr;
        r();
    }
    ExitProcess(UINT(-1));
}

}  // namespace detail

using namespace detail;

int run(int (*startProgram)())
{
    int code = startProgram ? startProgram() : 0;
    if (exitRoutine) {
        Handler r = exitRoutine;
        exitRoutine = nullptr;
        r();
    }
    return code;
}

void initialise()
{
    mainThread = GetCurrentThreadId();
    wchar_t path[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
    std::wstring folder(path, n);
    std::size_t slash = folder.find_last_of(L"\\/");
    folder = slash == std::wstring::npos ? L"." : folder.substr(0, slash);
    SetCurrentDirectoryW(folder.size() == 2 && folder[1] == L':' ? (folder + L"\\").c_str() : folder.c_str());
    programFolder = Path(folder);

    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    registerClasses();
    if (!helper) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = helperProc;
        wc.hInstance = instance();
        wc.lpszClassName = L"FormsHelper";
        RegisterClassW(&wc);
        helper = CreateWindowExW(0, L"FormsHelper", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance(), nullptr);
    }
}

void registerExitRoutine(Handler routine) { exitRoutine = routine; }

Path runDirectory() { return programFolder; }

void runMessageLoop()
{
    // Checked before each wait, so the loop ends once the last window is gone, without needing
    // WM_QUIT.
    while (!loadedWindows().empty())
        if (!pumpOne())
            break;
}

void pumpPaint(unsigned milliseconds)
{
    DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        // The filter takes paint messages only; keys and clicks stay in the queue for the normal
        // loop.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT))
            DispatchMessageW(&msg);
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms.
        DWORD gone = GetTickCount() - start;
        if (gone >= milliseconds)
            return;
        // Waits only for the time left, and wakes early for a paint or a sent message.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - gone, QS_PAINT | QS_SENDMESSAGE);
    }
}

}  // namespace forms
