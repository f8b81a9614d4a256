// Top-level windows and controls of another process, and input to them.
#include "internal.h"

#include <commctrl.h>

namespace ui {

// Finds windows and controls of another process by process id, title or control id, reads their
// state and drives them with messages. Most questions go through sendBounded, which waits at most
// 2000 ms and gives 0 on failure, so a hung target cannot block the caller for good. Typed
// characters are sent the same way, but key presses, clicks and closes are posted: those calls
// return before the target has reacted, so the caller must wait for the effect, for instance with
// waitWindow or waitWindowGone.
LRESULT sendBounded(HWND window, UINT msg, WPARAM w, LPARAM l)
{
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, msg, w, l, SMTO_NORMAL, 2000, &result)) return 0;
    return LRESULT(result);
}

std::wstring className(HWND window)
{
    wchar_t buf[256] = {};
    int n = GetClassNameW(window, buf, 256);
    return std::wstring(buf, n > 0 ? n : 0);
}

namespace {

// The drop-down list of a combo box and the input method windows are top-level windows created by
// the system. They carry the process id of the program, so without this check they would turn up
// among its own windows.
bool isHelper(HWND w)
{
    std::wstring cls = className(w);
    return cls == L"ComboLBox" || cls == L"IME" || cls == L"MSCTFIME UI";
}

struct TopSearch {
    DWORD pid;
    bool includeHidden;
    std::vector<HWND> found;
};

BOOL CALLBACK collectTop(HWND w, LPARAM p)
{
    auto* s = reinterpret_cast<TopSearch*>(p);
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner == s->pid && !isHelper(w) && (s->includeHidden || IsWindowVisible(w))) s->found.push_back(w);
    return TRUE;
}

struct ChildSearch {
    LONG id;
    HWND found;
};

BOOL CALLBACK findChild(HWND w, LPARAM p)
{
    auto* s = reinterpret_cast<ChildSearch*>(p);
    // EnumChildWindows also visits children of children, so a control nested in another one is
    // found. All 32 bits of the id are compared, and the first match ends the search.
    if (LONG(GetWindowLongPtrW(w, GWLP_ID)) == s->id) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

// The right and bottom of a RECT lie just outside it, so plain differences give the size: {10, 20,
// 110, 50} becomes 100 wide and 30 high.
Rect fromRECT(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

}  // namespace

std::vector<HWND> topWindows(DWORD pid, bool includeHidden)
{
    TopSearch s{pid, includeHidden, {}};
    EnumWindows(collectTop, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// Hidden windows are searched too, and the title must match in full. With equal titles the first
// one in enumeration order wins; null means no match.
HWND findWindow(DWORD pid, std::wstring_view title)
{
    for (HWND w : topWindows(pid, true))
        if (text(w) == title) return w;
    return nullptr;
}

std::string describeWindows(DWORD pid)
{
    std::string out;
    for (HWND w : topWindows(pid, true))
        out += "\n  [" + utf8(className(w)) + "] \"" + utf8(text(w)) + "\"" + (IsWindowVisible(w) ? " visible" : " hidden");
    return out.empty() ? " (no windows)" : out;
}

HWND waitWindow(DWORD pid, std::wstring_view title, DWORD timeoutMs, bool mustBeVisible)
{
    HWND found = nullptr;
    waitUntil(timeoutMs, [&] {
        found = findWindow(pid, title);
        return found && (!mustBeVisible || IsWindowVisible(found));
    });
    // The result is judged from found, which holds the last lookup, and visibility is asked once
    // more because it may have changed since.
    if (found && (!mustBeVisible || IsWindowVisible(found))) return found;
    fail("no " + std::string(mustBeVisible ? "visible " : "") + "window titled \"" + utf8(title) + "\" of process " +
         std::to_string(pid) + " within " + std::to_string(timeoutMs) + " ms; its windows:" + describeWindows(pid));
    return nullptr;
}

bool waitWindowGone(HWND window, DWORD timeoutMs)
{
    // A window that is merely hidden counts as gone, as does a destroyed handle.
    if (waitUntil(timeoutMs, [&] { return !IsWindow(window) || !IsWindowVisible(window); })) return true;
    fail("window \"" + utf8(text(window)) + "\" still shown after " + std::to_string(timeoutMs) + " ms");
    return false;
}

bool operator==(const Rect& a, const Rect& b)
{
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

std::string toString(const Rect& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ") " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

std::wstring text(HWND window)
{
    int n = int(sendBounded(window, WM_GETTEXTLENGTH, 0, 0));
    std::wstring buf(size_t(n) + 1, L'\0');
    // WM_GETTEXT counts the terminator in its size but not in its result: for "abc" n is 3, the
    // buffer holds 4 and got is 3. The system copies the text between the processes, so a local
    // buffer works. A timeout of this message gives an empty string.
    int got = int(sendBounded(window, WM_GETTEXT, WPARAM(n + 1), reinterpret_cast<LPARAM>(buf.data())));
    buf.resize(size_t(got < 0 ? 0 : got));
    return buf;
}

Rect outerRect(HWND window)
{
    RECT r = {};
    GetWindowRect(window, &r);
    return fromRECT(r);
}

Rect clientRect(HWND window)
{
    RECT r = {};
    GetClientRect(window, &r);
    // A RECT is passed as two points, hence the count of 2; the null target window means screen
    // coordinates.
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return fromRECT(r);
}

Rect placeInParent(HWND control)
{
    RECT r = {};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return fromRECT(r);
}

Rect placeIn(HWND control, HWND reference)
{
    RECT r = {};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, reference, reinterpret_cast<POINT*>(&r), 2);
    return fromRECT(r);
}

std::vector<HWND> childrenInZOrder(HWND window)
{
    std::vector<HWND> out;
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
    return out;
}

// Looks at the window's own style bit, which stays set while a parent is hidden; visible() below
// also needs every ancestor to be shown.
bool ownVisible(HWND window) { return (GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0; }
bool visible(HWND window) { return IsWindowVisible(window) != FALSE; }
bool enabled(HWND window) { return IsWindowEnabled(window) != FALSE; }

HWND focusOf(HWND window)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    // GetFocus only knows the calling thread's focus, so the thread that owns the window is asked.
    // If it has no focus window, the window itself stands in.
    if (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) && info.hwndFocus) return info.hwndFocus;
    return window;
}

HWND control(HWND window, LONG id)
{
    ChildSearch s{id, nullptr};
    // With a null parent EnumChildWindows would walk the top-level windows of the desktop, so a
    // null window skips the search and ends in the failure below.
    if (window) EnumChildWindows(window, findChild, reinterpret_cast<LPARAM>(&s));
    if (!s.found) fail("no control with id " + std::to_string(id) + " in window \"" + utf8(text(window)) + "\"");
    return s.found;
}

int progressPos(HWND progressBar) { return int(sendBounded(progressBar, PBM_GETPOS, 0, 0)); }

std::vector<std::wstring> listItems(HWND combo)
{
    std::vector<std::wstring> items;
    int count = int(sendBounded(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        int n = int(sendBounded(combo, CB_GETLBTEXTLEN, WPARAM(i), 0));
        std::wstring buf(size_t(n < 0 ? 0 : n) + 1, L'\0');
        int got = int(sendBounded(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buf.data())));
        buf.resize(size_t(got < 0 ? 0 : got));
        items.push_back(buf);
    }
    return items;
}

int listSelection(HWND combo)
{
    DWORD_PTR result = 0;
    // Not sent through sendBounded, whose 0 on timeout would read as the first row. Here -1 means
    // either no answer or nothing selected.
    if (!SendMessageTimeoutW(combo, CB_GETCURSEL, 0, 0, SMTO_NORMAL, 2000, &result)) return -1;
    return int(LRESULT(result));
}

bool pick(HWND combo, int index)
{
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(combo, CB_SETCURSEL, WPARAM(index), 0, SMTO_NORMAL, 2000, &result) ||
        int(LRESULT(result)) != index) {
        fail("cannot select item " + std::to_string(index) + " of the list");
        return false;
    }
    HWND parent = GetParent(combo);
    WORD id = WORD(GetWindowLongPtrW(combo, GWLP_ID));
    // CB_SETCURSEL raises no notification, so the parent is told by hand, in the order a user's
    // pick produces. WM_COMMAND has room for only 16 bits of the id; the combo's handle goes along
    // as the sender.
    sendBounded(parent, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo));
    sendBounded(parent, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    return true;
}

void type(HWND control, std::wstring_view chars)
{
    for (wchar_t c : chars) sendBounded(control, WM_CHAR, WPARAM(c), 1);
}

void pressKey(HWND control, UINT vk)
{
    UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    // Bits 0 to 15 hold the repeat count and the scan code starts at bit 16; bits 30 and 31 mark a
    // key that was down and is now released. Scan code 0x1C gives 0x001C0001 for down and
    // 0xC01C0001 for up.
    PostMessageW(control, WM_KEYDOWN, vk, LPARAM(1 | (scan << 16)));
    PostMessageW(control, WM_KEYUP, vk, LPARAM(1 | (scan << 16) | (1u << 30) | (1u << 31)));
}

// Posted, because a sent click would not return while its handler keeps a modal window open.
void click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

void clickLabel(HWND label)
{
    RECT r = {};
    GetClientRect(label, &r);
    LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
    PostMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(label, WM_LBUTTONUP, 0, at);
}

void close(HWND window) { PostMessageW(window, WM_CLOSE, 0, 0); }
// Takes the route of the title bar's close button, where default handling turns SC_CLOSE into
// WM_CLOSE.
void sysClose(HWND window) { PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); }

}  // namespace ui
