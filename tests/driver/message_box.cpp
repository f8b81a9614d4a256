// Message boxes of another process: find, read and answer them.
#include "internal.h"

namespace ui {

namespace {

// Finds a message box of another process by polling its visible windows, reads its parts by
// enumerating the child windows, and answers it by posting the command of a button. Reading yields
// a MsgBox snapshot that is not updated later; answer() uses only its window handle to act and the
// rest for messages. BoxParts carries the snapshot through the enumeration callback.
struct BoxParts {
    MsgBox* box;
};

BOOL CALLBACK readPart(HWND w, LPARAM p)
{
    MsgBox* box = reinterpret_cast<BoxParts*>(p)->box;
    LONG id = LONG(GetWindowLongPtrW(w, GWLP_ID));
    std::wstring cls = className(w);
    if (lstrcmpiW(cls.c_str(), L"Static") == 0) {
        // The text and the icon are both Static controls. Id 65535 marks the text; another one
        // counts as the icon only if it has the icon style, is visible and really holds an icon.
        if (id == 0xFFFF) box->text = text(w);
        else if ((GetWindowLongPtrW(w, GWL_STYLE) & SS_TYPEMASK) == SS_ICON && IsWindowVisible(w) &&
                 sendBounded(w, STM_GETICON, 0, 0) != 0)
            box->hasIcon = true;
    } else if (lstrcmpiW(cls.c_str(), L"Button") == 0 && IsWindowVisible(w)) {
        box->buttons.push_back(int(id));
    }
    return TRUE;
}

MsgBox readBox(HWND w)
{
    MsgBox box;
    box.window = w;
    box.caption = text(w);
    BoxParts parts{&box};
    // EnumChildWindows returns only after the last callback, so passing pointers to these locals
    // is fine.
    EnumChildWindows(w, readPart, reinterpret_cast<LPARAM>(&parts));
    return box;
}

HWND visibleBox(DWORD pid)
{
    // "#32770" is the system's class for dialogs, so an ordinary dialog matches as well. Of
    // several, the topmost is taken.
    for (HWND w : topWindows(pid))
        if (className(w) == L"#32770") return w;
    return nullptr;
}

}  // namespace

MsgBox waitMessageBox(DWORD pid, DWORD timeoutMs)
{
    HWND w = nullptr;
    waitUntil(timeoutMs, [&] { return (w = visibleBox(pid)) != nullptr; });
    if (!w) {
        fail("no message box of process " + std::to_string(pid) + " within " + std::to_string(timeoutMs) +
             " ms; its windows:" + describeWindows(pid));
        return {};
    }
    // The box fills in its controls while it comes up.
    MsgBox box;
    // Reads the whole box anew on each try until a button is visible. After a second it returns
    // what it has, with window set.
    waitUntil(1000, [&] {
        box = readBox(w);
        return !box.buttons.empty();
    });
    return box;
}

bool noMessageBoxFor(DWORD pid, DWORD ms)
{
    HWND w = nullptr;
    // Here the time-out is the good outcome, so a passing call takes the full ms.
    if (!waitUntil(ms, [&] { return (w = visibleBox(pid)) != nullptr; })) return true;
    fail("unexpected message box: " + describe(readBox(w)));
    return false;
}

bool answer(const MsgBox& box, int buttonId, DWORD timeoutMs)
{
    HWND button = GetDlgItem(box.window, buttonId);
    if (!box.window || !button) {
        fail("the message box has no button " + std::to_string(buttonId) + ": " + describe(box));
        return false;
    }
    // Sends the box what a pressed button would send its parent: the id in the low word and
    // BN_CLICKED in the high one. Posting keeps the caller from blocking while the box closes.
    PostMessageW(box.window, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    if (waitUntil(timeoutMs, [&] { return !IsWindow(box.window) || !IsWindowVisible(box.window); })) return true;
    fail("the message box is still open " + std::to_string(timeoutMs) + " ms after button " +
         std::to_string(buttonId) + ": " + describe(box));
    return false;
}

std::string describe(const MsgBox& box)
{
    if (!box.window) return "(no message box)";
    std::string out = "caption \"" + utf8(box.caption) + "\", text \"" + utf8(box.text) + "\", " +
                      (box.hasIcon ? "icon" : "no icon") + ", buttons";
    for (int id : box.buttons) out += " " + std::to_string(id);
    return out;
}

}  // namespace ui
