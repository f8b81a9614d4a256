/*
 * Draws the controls with GDI, taking the scheme's colours from the Palette argument and the
 * state, caption, font or range from the control itself. paintButton and paintProgress take the
 * place of the control's own WM_PAINT handling, so they open and close the paint cycle themselves.
 * paintNonClientFrame and paintComboFrame only draw over a finished control and have to run after
 * its default procedure. Nothing is kept between calls; each GDI object created here is deleted
 * where it was used.
 */
#include "paint.h"

#include <commctrl.h>

#include <string>

namespace style {

namespace {

// Interpolates each channel by itself: num 0 gives a, num equal to den gives b, and den must not
// be 0. From 226 to 70 at 1 of 4: 226 + (-156) * 1 / 4 = 187.
COLORREF mix(COLORREF a, COLORREF b, int num, int den)
{
    auto m = [&](int x, int y) { return x + (y - x) * num / den; };
    return RGB(m(GetRValue(a), GetRValue(b)), m(GetGValue(a), GetGValue(b)), m(GetBValue(a), GetBValue(b)));
}

void frameRect(HDC dc, RECT r, COLORREF c)
{
    HBRUSH b = CreateSolidBrush(c);
    FrameRect(dc, &r, b);
    DeleteObject(b);
}

void fillVertical(HDC dc, const RECT& r, COLORREF top, COLORREF bottom)
{
    int h = r.bottom - r.top;
    for (int y = 0; y < h; ++y) {
        RECT line = {r.left, r.top + y, r.right, r.top + y + 1};
        // Dividing by h - 1 lets the last row reach bottom exactly; a single row divides by 1
        // instead of 0 and takes top.
        HBRUSH b = CreateSolidBrush(mix(top, bottom, y, h > 1 ? h - 1 : 1));
        FillRect(dc, &line, b);
        DeleteObject(b);
    }
}

std::wstring windowText(HWND hwnd)
{
    int n = GetWindowTextLengthW(hwnd);
    // One character more than the length, for the terminator GetWindowTextW writes; the resize
    // below cuts the string to what was really copied.
    std::wstring s(n + 1, L'\0');
    n = GetWindowTextW(hwnd, &s[0], n + 1);
    s.resize(n > 0 ? n : 0);
    return s;
}

}  // namespace

void paintButton(HWND hwnd, const Palette& p)
{
    PAINTSTRUCT ps;
    // BeginPaint also validates the update region; without it Windows would keep sending WM_PAINT.
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    LRESULT state = SendMessageW(hwnd, BM_GETSTATE, 0, 0);
    bool pushed = state & BST_PUSHED;
    bool focused = GetFocus() == hwnd;
    bool enabled = IsWindowEnabled(hwnd);
    bool isDefault = (GetWindowLongW(hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    FillRect(dc, &r, face);
    RECT body = r;
    InflateRect(&body, -1, -1);
    // Pushed runs from the darker frame colour down to light, which looks sunken; otherwise white
    // runs down to light, or to the plain face colour when disabled.
    if (pushed)
        fillVertical(dc, body, p.frame, p.light);
    else
        fillVertical(dc, body, RGB(255, 255, 255), enabled ? p.light : GetSysColor(COLOR_BTNFACE));
    frameRect(dc, r, enabled ? p.dark : GetSysColor(COLOR_GRAYTEXT));
    if (isDefault && enabled) {
        RECT inner = r;
        InflateRect(&inner, -1, -1);
        frameRect(dc, inner, p.frame);
    }
    std::wstring caption = windowText(hwnd);
    HFONT font = (HFONT)SendMessageW(hwnd, WM_GETFONT, 0, 0);
    HGDIOBJ old = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT));
    RECT text = r;
    InflateRect(&text, -4, -3);
    // DT_CALCRECT changes the rectangle it is given and draws nothing, so it works on a copy.
    // DT_VCENTER needs a single line, hence the wrapped caption is centred by hand: 18 pixels of
    // room and 12 of text give an offset of 3. A caption taller than the room stays at the top.
    RECT measure = text;
    DrawTextW(dc, caption.c_str(), (int)caption.size(), &measure, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
    int h = measure.bottom - measure.top;
    int offset = ((text.bottom - text.top) - h) / 2;
    if (offset > 0)
        text.top += offset;
    if (pushed)
        OffsetRect(&text, 1, 1);
    DrawTextW(dc, caption.c_str(), (int)caption.size(), &text, DT_CENTER | DT_WORDBREAK);
    SelectObject(dc, old);
    if (focused) {
        RECT f = r;
        InflateRect(&f, -3, -3);
        DrawFocusRect(dc, &f);
    }
    EndPaint(hwnd, &ps);
}

void paintNonClientFrame(HWND hwnd, const Palette& p)
{
    LONG ex = GetWindowLongW(hwnd, GWL_EXSTYLE);
    LONG st = GetWindowLongW(hwnd, GWL_STYLE);
    // The client edge wins when both styles are set. A control with neither has no border to draw
    // over.
    int width = (ex & WS_EX_CLIENTEDGE) ? 2 : (st & WS_BORDER) ? 1 : 0;
    if (!width)
        return;
    HDC dc = GetWindowDC(hwnd);
    RECT r;
    GetWindowRect(hwnd, &r);
    // A window DC has its origin at the window's own corner, so the screen rectangle is moved to
    // 0, 0.
    OffsetRect(&r, -r.left, -r.top);
    frameRect(dc, r, p.frame);
    if (width == 2) {
        InflateRect(&r, -1, -1);
        frameRect(dc, r, IsWindowEnabled(hwnd) ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE));
    }
    ReleaseDC(hwnd, dc);
}

void paintComboFrame(HWND hwnd, const Palette& p)
{
    // GetDC instead of BeginPaint, since this also runs after messages other than WM_PAINT and,
    // after WM_PAINT, the control has already validated itself.
    HDC dc = GetDC(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    frameRect(dc, r, p.frame);
    InflateRect(&r, -1, -1);
    frameRect(dc, r, IsWindowEnabled(hwnd) ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE));
    ReleaseDC(hwnd, dc);
}

void paintProgress(HWND hwnd, const Palette& p)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    int low = (int)SendMessageW(hwnd, PBM_GETRANGE, TRUE, 0);
    int high = (int)SendMessageW(hwnd, PBM_GETRANGE, FALSE, 0);
    int pos = (int)SendMessageW(hwnd, PBM_GETPOS, 0, 0);
    RECT inner = r;
    InflateRect(&inner, -1, -1);
    // An empty range counts as 1 to keep the division below defined.
    int span = high > low ? high - low : 1;
    // With 288 pixels inside, range 0 to 100 and position 50, filled is 144. An inner height of 30
    // makes blocks of 20 that start every 22 pixels; the last one starts at 132 and is cut to 12.
    int filled = (inner.right - inner.left) * (pos - low) / span;
    int block = (inner.bottom - inner.top) * 2 / 3;
    if (block < 4)
        block = 4;
    for (int x = 0; x < filled; x += block + 2) {
        int w = block < filled - x ? block : filled - x;
        RECT b = {inner.left + x, inner.top, inner.left + x + w, inner.bottom};
        fillVertical(dc, b, p.light, p.dark);
    }
    EndPaint(hwnd, &ps);
}

}  // namespace style
