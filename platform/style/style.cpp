// Installs the style: a thread CBT hook catches controls as they are made,
// and every control of the thread's windows gets a subclass that draws it.
#include <windows.h>
#include <commctrl.h>

#include "paint.h"
#include "style.h"

namespace style {

namespace {

// Windows tells subclasses apart by procedure and this number, so attaching to a control again
// replaces its reference data and does not stack a second subclass.
const UINT_PTR kSubclassId = 0x5354594C;  // "STYL"

struct Scheme {
    COLORREF frame, light, dark;
};

const Scheme kSchemes[3] = {
    {RGB(123, 158, 189), RGB(226, 236, 246), RGB(70, 104, 140)},
    {RGB(164, 185, 127), RGB(236, 242, 222), RGB(104, 126, 66)},
    {RGB(198, 197, 215), RGB(244, 244, 250), RGB(120, 118, 150)},
};

// Counted from 1; 0 until the first valid apply, and styledProc passes messages through unchanged
// while it is 0.
int current = 0;
HHOOK hook = nullptr;

// Needs current in 1 to 3. It is looked up anew for each message, so a scheme switch reaches
// subclassed controls with their next painting.
Palette palette()
{
    const Scheme& s = kSchemes[current - 1];
    return {s.frame, s.light, s.dark};
}

// Check boxes, radio buttons and group boxes are of class Button too, so the type bits of the
// style pick out the push buttons. ComboLBox is the drop-down list of a combo box.
Kind kindOf(HWND hwnd)
{
    wchar_t cls[32] = {};
    GetClassNameW(hwnd, cls, 32);
    if (!lstrcmpiW(cls, L"Button")) {
        LONG type = GetWindowLongW(hwnd, GWL_STYLE) & BS_TYPEMASK;
        return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON ? Kind::PushButton : Kind::None;
    }
    if (!lstrcmpiW(cls, L"Edit") || !lstrcmpiW(cls, L"ListBox") || !lstrcmpiW(cls, L"ComboLBox"))
        return Kind::Framed;
    if (!lstrcmpiW(cls, L"ComboBox"))
        return Kind::Combo;
    if (!lstrcmpiW(cls, PROGRESS_CLASSW))
        return Kind::Progress;
    return Kind::None;
}

// ref carries the Kind that attach found, so the class name is not looked up for each message.
LRESULT CALLBACK styledProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref)
{
    Kind kind = Kind(ref);
    // The last message a window gets: the subclass has to come off here, whatever the scheme, and
    // the message still has to go on to the control.
    if (msg == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, styledProc, kSubclassId);
        return DefSubclassProc(hwnd, msg, wp, lp);
    }
    if (current < 1)
        return DefSubclassProc(hwnd, msg, wp, lp);
    Palette p = palette();
    switch (kind) {
    case Kind::PushButton:
        if (msg == WM_PAINT) {
            paintButton(hwnd, p);
            return 0;
        }
        // The painter fills the whole client area, so erasing first would only make it flicker.
        if (msg == WM_ERASEBKGND)
            return 1;
        // On these messages the button may draw its stock look directly, outside WM_PAINT. It
        // handles the message first, then the styled look is painted over it at once.
        if (msg == BM_SETSTATE || msg == BM_SETSTYLE || msg == WM_ENABLE || msg == WM_SETTEXT ||
            msg == WM_SETFOCUS || msg == WM_KILLFOCUS || msg == WM_UPDATEUISTATE || msg == BM_SETCHECK) {
            LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
            InvalidateRect(hwnd, nullptr, FALSE);
            UpdateWindow(hwnd);
            return r;
        }
        break;
    case Kind::Framed:
        // The default drawing comes first because it also paints the scroll bars; only the border
        // is then replaced.
        if (msg == WM_NCPAINT) {
            LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
            paintNonClientFrame(hwnd, p);
            return r;
        }
        break;
    case Kind::Combo:
        if (msg == WM_PAINT || msg == WM_ENABLE || msg == WM_SETFOCUS || msg == WM_KILLFOCUS ||
            msg == CB_SETCURSEL) {
            LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
            paintComboFrame(hwnd, p);
            return r;
        }
        break;
    case Kind::Progress:
        if (msg == WM_PAINT) {
            paintProgress(hwnd, p);
            return 0;
        }
        if (msg == WM_ERASEBKGND)
            return 1;
        // The control takes the new position or range first, since paintProgress asks for both
        // while UpdateWindow runs.
        if (msg == PBM_SETPOS || msg == PBM_DELTAPOS || msg == PBM_STEPIT || msg == PBM_SETRANGE ||
            msg == PBM_SETRANGE32) {
            LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
            InvalidateRect(hwnd, nullptr, FALSE);
            UpdateWindow(hwnd);
            return r;
        }
        break;
    case Kind::None:
        break;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

void attach(HWND hwnd)
{
    Kind kind = kindOf(hwnd);
    if (kind != Kind::None)
        SetWindowSubclass(hwnd, styledProc, kSubclassId, DWORD_PTR(kind));
}

// At HCBT_CREATEWND wp is the new window, whose class and style can already be read. The next
// hook's result is returned because a nonzero one stops the creation.
LRESULT CALLBACK cbtProc(int code, WPARAM wp, LPARAM lp)
{
    if (code == HCBT_CREATEWND)
        attach((HWND)wp);
    return CallNextHookEx(hook, code, wp, lp);
}

BOOL CALLBACK childProc(HWND hwnd, LPARAM)
{
    attach(hwnd);
    // RDW_FRAME is needed for Framed controls, whose border is drawn in WM_NCPAINT; this also
    // repaints already subclassed controls after a scheme switch.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
    return TRUE;
}

BOOL CALLBACK topProc(HWND hwnd, LPARAM)
{
    attach(hwnd);
    // Reaches children of children too, such as controls inside a group box.
    EnumChildWindows(hwnd, childProc, 0);
    return TRUE;
}

}  // namespace

void apply(int scheme)
{
    if (scheme < 1 || scheme > 3)
        return;
    // Set before the hook and the enumeration, so that whatever they repaint finds the new scheme.
    // The hook is installed once and stays for later switches.
    current = scheme;
    if (!hook)
        hook = SetWindowsHookExW(WH_CBT, cbtProc, nullptr, GetCurrentThreadId());
    EnumThreadWindows(GetCurrentThreadId(), topProc, 0);
}

unsigned long frameColour(int scheme) { return scheme >= 1 && scheme <= 3 ? kSchemes[scheme - 1].frame : 0; }

}  // namespace style
