// Control properties, read and written by name; callable from any thread.
#include <windows.h>
#include <commctrl.h>

#include "internal.h"
#include "text/gbk.h"

namespace forms {

using namespace detail;

namespace {

// Finds a control by window description and name and works on it on the main thread. withControl
// hands its lambda to onMainThread, which returns only after it has run, so the lambdas may
// capture arguments and locals by reference. If the window is not loaded, the name is unknown or
// the control has no handle, the lambda is skipped: setters do nothing and text returns an empty
// string.
std::wstring wideText(HWND hwnd)
{
    int n = GetWindowTextLengthW(hwnd);
    std::wstring s(n + 1, L'\0');
    n = GetWindowTextW(hwnd, &s[0], n + 1);
    s.resize(n > 0 ? n : 0);
    return s;
}

template <class F>
void withControl(const WindowDesc& window, const char* control, F f)
{
    onMainThread([&] {
        if (ControlState* c = controlNamed(window, control))
            if (c->hwnd)
                f(*c);
    });
}

}  // namespace

std::string text(const WindowDesc& window, const char* control)
{
    std::string out;
    withControl(window, control, [&](ControlState& c) {
        if (c.desc->kind == Kind::DropDown) {
            LRESULT i = SendMessageW(c.hwnd, CB_GETCURSEL, 0, 0);
            // With no row selected the result stays empty.
            if (i == CB_ERR)
                return;
            LRESULT n = SendMessageW(c.hwnd, CB_GETLBTEXTLEN, i, 0);
            if (n <= 0)
                return;
            // CB_GETLBTEXT also writes a terminator, which the reported length leaves out.
            std::wstring s(n + 1, L'\0');
            n = SendMessageW(c.hwnd, CB_GETLBTEXT, i, (LPARAM)&s[0]);
            s.resize(n > 0 ? n : 0);
            out = text::gbkFromWide(s);
        } else {
            out = text::gbkFromWide(wideText(c.hwnd));
        }
    });
    return out;
}

void setText(const WindowDesc& window, const char* control, const std::string& value)
{
    withControl(window, control, [&](ControlState& c) {
        SendMessageW(c.hwnd, WM_SETTEXT, 0, (LPARAM)text::wideFromGbk(value).c_str());
    });
}

void appendText(const WindowDesc& window, const char* control, const std::string& value)
{
    withControl(window, control, [&](ControlState& c) {
        LRESULT end = SendMessageW(c.hwnd, WM_GETTEXTLENGTH, 0, 0);
        // EM_REPLACESEL replaces the selection, so an empty selection at the end turns it into an
        // append.
        SendMessageW(c.hwnd, EM_SETSEL, end, end);
        SendMessageW(c.hwnd, EM_SCROLLCARET, 0, 0);
        SendMessageW(c.hwnd, EM_REPLACESEL, FALSE, (LPARAM)text::wideFromGbk(value).c_str());
    });
}

void setEnabled(const WindowDesc& window, const char* control, bool enabled)
{
    withControl(window, control, [&](ControlState& c) { EnableWindow(c.hwnd, enabled); });
}

void setVisible(const WindowDesc& window, const char* control, bool visible)
{
    withControl(window, control, [&](ControlState& c) {
        // A hidden control would keep the keyboard focus, so the window takes it first. IsChild
        // covers focus inside a part of the control.
        if (!visible && (GetFocus() == c.hwnd || IsChild(c.hwnd, GetFocus())))
            SetFocus(c.window->hwnd);
        ShowWindow(c.hwnd, visible ? SW_SHOWNA : SW_HIDE);
    });
}

void setTextColour(const WindowDesc& window, const char* control, Colour colour)
{
    withControl(window, control, [&](ControlState& c) {
        // Only the state changes here; the repaint picks the colour up through paintLabel or
        // controlColours.
        c.textColour = colour;
        InvalidateRect(c.hwnd, nullptr, TRUE);
    });
}

void setProgress(const WindowDesc& window, const char* control, int position)
{
    withControl(window, control, [&](ControlState& c) {
        SendMessageW(c.hwnd, PBM_SETPOS, position, 0);
        // Paints at once, so the bar moves even while a long handler keeps the message loop
        // waiting.
        UpdateWindow(c.hwnd);
    });
}

}  // namespace forms
