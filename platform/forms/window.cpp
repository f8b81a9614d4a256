// Top-level windows: creation from a description, the window procedure,
// modal showing and closing.
#include <algorithm>

#include "background.h"
#include "internal.h"
#include "text/gbk.h"

namespace forms {
namespace detail {

const wchar_t kWindowClass[] = L"FormsWindow";

namespace {

// Posted when a list has closed: the check runs after the closing has run its
// course, selection notice included.
const UINT kCheckPick = WM_APP + 2;

// Callers check that onSelect is set. The row is recorded before the handler runs, so a kCheckPick
// handled meanwhile doesn't raise the same row again.
void raisePick(ControlState& c)
{
    c.raisedPick = SendMessageW(c.hwnd, CB_GETCURSEL, 0, 0);
    c.desc->onSelect();
}

// A closing list may send CBN_CLOSEUP before CBN_SELCHANGE, so the close notice only posts
// kCheckPick. Say row 2 was raised last and the list closes on row 4: if CBN_SELCHANGE came,
// raisedPick is 4 by then and the check does nothing; if not, it finds 4 against 2 and raises the
// event.
void dispatchCommand(HWND from, WORD code)
{
    ControlState* c = controlOf(from);
    if (!c)
        return;
    if (c->desc->kind == Kind::Button && code == BN_CLICKED)
        clickControl(*c);
    else if (c->desc->kind == Kind::DropDown && code == CBN_SELCHANGE && c->desc->onSelect)
        raisePick(*c);
    else if (c->desc->kind == Kind::DropDown && code == CBN_CLOSEUP && c->desc->onSelect)
        PostMessageW(c->window->hwnd, kCheckPick, 0, (LPARAM)from);
}

// The first in the order of w.controls that can take the focus now. The result is null when there
// is none, and the caller then leaves the focus alone.
HWND firstTabStop(WindowState& w)
{
    for (auto& c : w.controls) {
        bool kind = c.desc->kind == Kind::Edit || c.desc->kind == Kind::DropDown || c.desc->kind == Kind::Button;
        if (kind && !(c.desc->flags & kNoTabStop) && IsWindowVisible(c.hwnd) && IsWindowEnabled(c.hwnd))
            return c.hwnd;
    }
    return nullptr;
}

void setIcons(HWND hwnd, int resource)
{
    if (!resource)
        return;
    // LR_SHARED leaves the icons to the system, so nothing here has to destroy them.
    HICON big = (HICON)LoadImageW(instance(), MAKEINTRESOURCEW(resource), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                  GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR | LR_SHARED);
    HICON small = (HICON)LoadImageW(instance(), MAKEINTRESOURCEW(resource), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                    GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR | LR_SHARED);
    if (big)
        SendMessageW(hwnd, WM_SETICON, ICON_BIG, (LPARAM)big);
    if (small)
        SendMessageW(hwnd, WM_SETICON, ICON_SMALL, (LPARAM)small);
}

// Ties each window to its WindowState, from WM_NCCREATE to WM_NCDESTROY, which deletes it.
// Messages outside that span, such as the WM_GETMINMAXINFO sent before WM_NCCREATE, find no state
// and get the default handling.
LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        auto* w = static_cast<WindowState*>(cs->lpCreateParams);
        // Set here because CreateWindowExW has not returned yet, while messages that need the
        // handle already arrive.
        w->hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)w);
    }
    auto* w = reinterpret_cast<WindowState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!w)
        return DefWindowProcW(hwnd, msg, wp, lp);
    switch (msg) {
    case WM_COMMAND:
        // Controls send their handle in lp; menus and accelerators send 0 and are ignored.
        if (lp)
            dispatchCommand((HWND)lp, HIWORD(wp));
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX: {
        ControlState* c = controlOf((HWND)lp);
        if (c) {
            HBRUSH b = controlColours(*c, (HDC)wp, msg != WM_CTLCOLORSTATIC);
            if (b)
                return (LRESULT)b;
        }
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    case WM_ERASEBKGND: {
        HDC dc = (HDC)wp;
        // Without a background, or when painting it fails, the client area gets the plain button
        // colour. Returning 1 tells Windows that nothing is left to erase.
        if (w->desc->background && paintBackground(hwnd, dc, *w->desc))
            return 1;
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    case WM_NCHITTEST: {
        LRESULT hit = DefWindowProcW(hwnd, msg, wp, lp);
        // Calling the client area a caption lets Windows move the window when it is dragged there.
        // Child controls get their own hit test and still take clicks.
        if (hit == HTCLIENT && (w->desc->flags & kDragByBackground))
            return HTCAPTION;
        return hit;
    }
    case WM_ACTIVATE:
        // Remembers the focused control when the window loses activation and gives the focus back
        // on return. A control that is gone, hidden or disabled by then is passed over for the
        // first tab stop. The default handling would put the focus on the window itself, hence the
        // return without it.
        if (LOWORD(wp) == WA_INACTIVE) {
            HWND f = GetFocus();
            if (f && IsChild(hwnd, f))
                w->lastFocus = f;
        } else {
            HWND f = w->lastFocus && IsWindow(w->lastFocus) && IsWindowVisible(w->lastFocus) &&
                             IsWindowEnabled(w->lastFocus)
                         ? w->lastFocus
                         : firstTabStop(*w);
            if (f)
                SetFocus(f);
        }
        return 0;
    case kCheckPick: {
        // A list closed on the row the pointer rested on keeps that row
        // without a selection notice; its item-selected event is raised here.
        ControlState* c = controlOf((HWND)lp);
        if (c && c->desc->onSelect && SendMessageW(c->hwnd, CB_GETCURSEL, 0, 0) != c->raisedPick)
            raisePick(*c);
        return 0;
    }
    case WM_HELP:
        // The default handling would pass the help request on to the owner window.
        return TRUE;
    case WM_CLOSE:
        // The other windows must be enabled before this one goes, or Windows finds none of them to
        // activate and may turn to another program.
        if (w->modal)
            restoreOthers(*w);
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY: {
        // The child controls still exist during WM_DESTROY, so the handler can still read them.
        if (w->desc->onDestroying)
            w->desc->onDestroying();
        // Reached without WM_CLOSE when DestroyWindow is called directly. After a normal close,
        // othersRestored makes this second call do nothing.
        if (w->modal)
            restoreOthers(*w);
        if (w->desc->background)
            releaseBackground(hwnd);
        return 0;
    }
    // The last message a window gets, so the state can go. It leaves the list and the window's
    // user data before the delete, and from then on stateOfWindow no longer matches it, which ends
    // the modal loop in loadWindow. Only hwnd may be used after the delete.
    case WM_NCDESTROY: {
        auto& all = loadedWindows();
        all.erase(std::remove(all.begin(), all.end(), w), all.end());
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        destroyControls(*w);
        delete w;
        // Wakes a message loop that waits for the last window to go.
        PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

// Undoes the disabling done by loadWindow, once per window. Each window gets back the state it
// had, which keeps nested modal windows right: if B was opened over A and C over B, closing C
// enables B but leaves A disabled until B closes.
void restoreOthers(WindowState& w)
{
    if (w.othersRestored)
        return;
    w.othersRestored = true;
    HWND next = nullptr;
    // Windows closed in the meantime are skipped. The list follows the loading order, so next ends
    // up as the latest loaded window that is enabled and visible.
    for (auto& [hwnd, enabled] : w.others)
        if (IsWindow(hwnd)) {
            EnableWindow(hwnd, enabled);
            if (enabled && IsWindowVisible(hwnd))
                next = hwnd;
        }
    // The modal window's owner is hidden, so Windows would activate nothing.
    if (next && GetActiveWindow() == w.hwnd)
        SetActiveWindow(next);
}

void registerClasses()
{
    // A class name can be registered only once in a process, so later calls return at once.
    static bool done = false;
    if (done)
        return;
    done = true;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance();
    wc.hCursor = LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = kWindowClass;
    RegisterClassExW(&wc);
}

}  // namespace detail

using namespace detail;

// Refuses a description that is already loaded. A modal call returns only once the window is gone
// or pumpOne ends the loop, other calls as soon as the window is shown. The state keeps a pointer
// to desc, which must outlive the window.
bool loadWindow(const WindowDesc& desc, bool modal)
{
    if (stateOf(desc))
        return false;
    // Must be read before w joins the list, which is never empty after that.
    bool startWindow = !modal && loadedWindows().empty();
    auto* w = new WindowState;
    w->desc = &desc;
    w->modal = modal;
    if (modal) {
        w->othersRestored = false;
        // Runs before w joins the list, so the new window doesn't disable itself. The old state is
        // noted because some windows may already be disabled by an earlier modal one.
        for (auto* o : loadedWindows()) {
            w->others.push_back({o->hwnd, IsWindowEnabled(o->hwnd) != FALSE});
            EnableWindow(o->hwnd, FALSE);
        }
    }
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    if (desc.flags & kMinimiseBox)
        style |= WS_MINIMIZEBOX;
    DWORD exStyle = (desc.flags & kTaskbarButton) ? WS_EX_APPWINDOW : 0;
    // A window with an owner gets no taskbar button of its own, so windows without kTaskbarButton
    // are owned by the helper window.
    HWND owner = (desc.flags & kTaskbarButton) ? nullptr : helperWindow();
    int left = desc.left, top = desc.top;
    if (desc.flags & kCentred) {
        left = centredOrigin(GetSystemMetrics(SM_CXSCREEN), desc.width);
        top = centredOrigin(GetSystemMetrics(SM_CYSCREEN), desc.height);
    }
    loadedWindows().push_back(w);
    HWND hwnd = CreateWindowExW(exStyle, kWindowClass, text::wideFromGbk(desc.title ? desc.title : "").c_str(), style,
                                left, top, desc.width, desc.height, owner, nullptr, instance(), w);
    if (!hwnd) {
        auto& all = loadedWindows();
        all.erase(std::remove(all.begin(), all.end(), w), all.end());
        // Without this, the windows disabled for a modal one would stay disabled.
        restoreOthers(*w);
        delete w;
        if (startWindow)
            startWindowFailed(desc);
        return false;
    }
    setIcons(hwnd, desc.iconResource);
    if (!createControls(*w) && startWindow) {
        DestroyWindow(hwnd);
        startWindowFailed(desc);
    }
    if (desc.onCreated)
        desc.onCreated();
    // onCreated may already have destroyed the window and with it w. The pointer is therefore only
    // compared, not followed.
    if (stateOfWindow(hwnd) == w) {
        ShowWindow(hwnd, SW_SHOWNORMAL);
        UpdateWindow(hwnd);
    }
    if (modal)
        while (stateOfWindow(hwnd) == w)
            if (!pumpOne())
                break;
    return true;
}

// Posts the request and returns before the window is gone, so a handler of that same window can
// call it and still finish. Nothing happens when the window isn't loaded.
void closeWindow(const WindowDesc& desc)
{
    onMainThread([&] {
        if (WindowState* w = stateOf(desc))
            PostMessageW(w->hwnd, WM_CLOSE, 0, 0);
    });
}

bool isLoaded(const WindowDesc& desc)
{
    bool loaded = false;
    // The lambda writes to a local, so this relies on onMainThread finishing it before returning.
    onMainThread([&] { loaded = stateOf(desc) != nullptr; });
    return loaded;
}

void minimiseWindow(const WindowDesc& desc)
{
    if (WindowState* w = stateOf(desc))
        ShowWindow(w->hwnd, SW_MINIMIZE);
}

}  // namespace forms
