// Push buttons drawn with the skin: face, frame, the states, caption and focus.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "internal.h"

namespace skin {
namespace detail {

namespace {

// Replaces the painting of push buttons through a window subclass. attachButton gives a button its
// ButtonState, buttonProc watches its messages, and drawButton composes the picture in a memory
// bitmap before copying it to the screen. The layers go on in order: the parent's background, the
// face blended over it, the caption, then the focus line. Pressed, disabled and focused are asked
// from the window at each drawing, so the hot flag is the only state kept here. It is freed when
// the window goes away.
struct ButtonState {
    bool hot = false;
};

// Signed distance from the pixel centre (x, y) to the edge of a rounded
// rectangle of w by h with corner radius r; negative inside.
double edgeDistance(int x, int y, int w, int h, double r)
{
    // With w 100, h 30 and r 5, pixel (0, 15) gives qx 4.5 and qy -9.5, so the distance is 4.5 - 5
    // = -0.5, just inside. Pixel (0, 0) gives 4.5 for both, so it is about 6.36 - 5 = 1.36,
    // outside the rounded corner.
    double qx = std::fabs(x + 0.5 - w / 2.0) - (w / 2.0 - r);
    double qy = std::fabs(y + 0.5 - h / 2.0) - (h / 2.0 - r);
    double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - r;
}

// Writes straight into the 32-bit rows of the bitmap, top row first. The pixels must already hold
// the background, because the edge is blended with it.
void paintFace(unsigned char* bits, int w, int h, const Skin& s, const ButtonLook& look)
{
    // A radius over half the shorter side would make the corners overlap.
    double r = std::min<double>(s.radius, std::min(w, h) / 2.0);
    const Texture& t = s.texture;
    for (int y = 0; y < h; ++y) {
        Rgb face = mix(look.faceTop, look.faceBottom, h > 1 ? double(y) / (h - 1) : 0);
        for (int x = 0; x < w; ++x) {
            double d = edgeDistance(x, y, w, h, r);
            // Coverage of the pixel: a centre half a pixel inside counts fully, one on the edge
            // counts half, and half a pixel outside not at all. This smooths the corners.
            double outer = clamp01(0.5 - d);
            if (outer <= 0)
                continue;
            Rgb c = face;
            if (t.strength > 0) {
                // The texture repeats across the face, so its width and height must not be zero
                // when it has strength. A shade of 128 changes nothing; 192 at strength 128 adds
                // 64 * 128 / 255, about 32, to each channel, and the sum is held within 0 to 255.
                int shade = t.shades[std::size_t((y % t.height) * t.width + x % t.width)] - 128;
                double k = shade * t.strength / 255.0;
                c.r = mix(0, 255, clamp01((c.r + k) / 255.0));
                c.g = mix(0, 255, clamp01((c.g + k) / 255.0));
                c.b = mix(0, 255, clamp01((c.b + k) / 255.0));
            }
            double depth = -d;  // how far inside the edge
            // A one-pixel light line just inside the border, in the upper half only. With a border
            // of 1 that is the pixel row at depth 1.5.
            if (depth >= s.borderWidth && depth < s.borderWidth + 1 && y < h / 2)
                c = mix(c, look.highlight, 0.7);
            // With a border of 1, depth 0.5 gives weight 0, pure border, and depth 1.5 gives
            // weight 1, pure face.
            c = mix(look.border, c, clamp01(depth - s.borderWidth + 0.5));
            unsigned char* p = bits + (std::size_t(y) * w + x) * 4;  // B G R x
            p[0] = mix(p[0], c.b, outer);
            p[1] = mix(p[1], c.g, outer);
            p[2] = mix(p[2], c.r, outer);
        }
    }
}

// What the parent shows behind the button, so that the rounded corners show it.
void paintParentBackground(HWND button, HDC dc, int w, int h)
{
    RECT all = {0, 0, w, h};
    // A plain fill comes first, in case there is no parent or it does not erase.
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    HWND parent = GetParent(button);
    if (!parent)
        return;
    POINT at = {0, 0};
    MapWindowPoints(button, parent, &at, 1);
    POINT old;
    // Shifts the origin so that the parent can draw in its own coordinates: for a button at (20,
    // 30), the parent's point (20, 30) lands on the bitmap's (0, 0). The old origin is put back
    // for the drawing that follows.
    SetWindowOrgEx(dc, at.x, at.y, &old);
    SendMessageW(parent, WM_ERASEBKGND, (WPARAM)dc, 0);
    SetWindowOrgEx(dc, old.x, old.y, nullptr);
}

void drawCaption(HWND hwnd, HDC dc, RECT box, const ButtonLook& look, bool pressed)
{
    int n = GetWindowTextLengthW(hwnd);
    std::wstring caption(std::size_t(n) + 1, L'\0');
    caption.resize(std::size_t(GetWindowTextW(hwnd, &caption[0], n + 1)));
    if (caption.empty())
        return;
    HFONT font = (HFONT)SendMessageW(hwnd, WM_GETFONT, 0, 0);
    HGDIOBJ oldFont = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    UINT flags = DT_CENTER | DT_NOCLIP;
    if (SendMessageW(hwnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL)
        flags |= DT_HIDEPREFIX;
    InflateRect(&box, -4, -2);
    if (pressed)
        OffsetRect(&box, 1, 1);
    if (style & BS_MULTILINE) {
        // DrawText centres vertically only for a single line, so wrapped text is measured first.
        // Text 26 high in a box of 40 moves down by 7; text taller than the box starts at its top.
        RECT need = box;
        DrawTextW(dc, caption.c_str(), -1, &need, flags | DT_WORDBREAK | DT_CALCRECT);
        int textHeight = need.bottom - need.top;
        int space = box.bottom - box.top;
        if (textHeight < space)
            box.top += (space - textHeight) / 2;
        flags |= DT_WORDBREAK;
    } else {
        flags |= DT_SINGLELINE | DT_VCENTER;
    }
    RECT shadow = box;
    OffsetRect(&shadow, 1, 1);
    SetTextColor(dc, RGB(look.textShadow.r, look.textShadow.g, look.textShadow.b));
    DrawTextW(dc, caption.c_str(), -1, &shadow, flags);
    SetTextColor(dc, RGB(look.text.r, look.text.g, look.text.b));
    DrawTextW(dc, caption.c_str(), -1, &box, flags);
    SelectObject(dc, oldFont);
}

void drawFocus(HDC dc, int w, int h, const Skin& s)
{
    // Keeps the outline from turning inside out on small buttons: at a height of 10 the inset is
    // at most 4, and a side of 1 pixel gives -1 and no outline.
    int inset = std::min(s.focusInset, std::min(w, h) / 2 - 1);
    if (inset < 0)
        return;
    HPEN pen = CreatePen(PS_DOT, 1, RGB(s.focus.r, s.focus.g, s.focus.b));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    SetBkMode(dc, TRANSPARENT);
    // RoundRect takes the corner's full width and height, hence twice the radius. Taking off the
    // inset keeps the curve parallel to the button's edge.
    int r = std::max(0, s.radius - inset) * 2;
    RoundRect(dc, inset, inset, w - inset, h - inset, r, r);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void drawButton(HWND hwnd, HDC target, const ButtonState& st)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    int w = rc.right, h = rc.bottom;
    if (w <= 0 || h <= 0 || !currentSkin())
        return;
    const Skin& s = *currentSkin();
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // A negative height stores the top row first, which is the order paintFace expects.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(target);
    HBITMAP bmp = CreateDIBSection(target, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dc || !bmp) {
        if (bmp)
            DeleteObject(bmp);
        if (dc)
            DeleteDC(dc);
        return;
    }
    HGDIOBJ oldBmp = SelectObject(dc, bmp);
    paintParentBackground(hwnd, dc, w, h);
    // GDI may still hold the background drawing in its batch; it has to reach the bitmap before
    // paintFace reads and writes the bits directly.
    GdiFlush();

    LRESULT state = SendMessageW(hwnd, BM_GETSTATE, 0, 0);
    bool pressed = (state & BST_PUSHED) != 0;
    // The first match wins: a disabled button never looks pressed, and a pressed one does not look
    // hot.
    State which = !IsWindowEnabled(hwnd) ? kDisabled : pressed ? kPressed : st.hot ? kHot : kNormal;
    ButtonLook look = s.button[which];
    LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    // A default button at rest borrows the hot border to stand out; in its other states it looks
    // like any button.
    if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && which == kNormal)
        look.border = s.button[kHot].border;
    paintFace(static_cast<unsigned char*>(bits), w, h, s, look);

    drawCaption(hwnd, dc, rc, look, pressed);
    if (GetFocus() == hwnd && !(SendMessageW(hwnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS))
        drawFocus(dc, w, h, s);
    BitBlt(target, 0, 0, w, h, dc, 0, 0, SRCCOPY);
    SelectObject(dc, oldBmp);
    DeleteObject(bmp);
    DeleteDC(dc);
}

LRESULT CALLBACK buttonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data)
{
    auto* st = reinterpret_cast<ButtonState*>(data);
    // The type is tested on each message because a style change can turn the button into another
    // kind, which then draws itself. WM_NCDESTROY goes on regardless, or the state would leak.
    if (!isPushButton(hwnd, GetWindowLongW(hwnd, GWL_STYLE)) && msg != WM_NCDESTROY)
        return DefSubclassProc(hwnd, msg, wp, lp);
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        drawButton(hwnd, dc, *st);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        drawButton(hwnd, (HDC)wp, *st);
        return 0;
    case WM_ERASEBKGND:
        // drawButton covers the whole client area, so erasing first would only flicker.
        return 1;
    case WM_MOUSEMOVE:
        // A leave request is good for one notice, so it is made again on each entry and not on
        // every move.
        if (!st->hot) {
            st->hot = true;
            TRACKMOUSEEVENT t = {sizeof t, TME_LEAVE, hwnd, 0};
            TrackMouseEvent(&t);
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return DefSubclassProc(hwnd, msg, wp, lp);
    case WM_MOUSELEAVE:
        st->hot = false;
        InvalidateRect(hwnd, nullptr, FALSE);
        return DefSubclassProc(hwnd, msg, wp, lp);
    // The button's own procedure draws at once on these; draw over it.
    case BM_SETSTATE:
    case BM_SETSTYLE:
    case BM_SETCHECK:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_SETTEXT:
    case WM_UPDATEUISTATE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_CAPTURECHANGED:
    case WM_KEYDOWN:
    case WM_KEYUP: {
        LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
        // The default handling may run the click's handler, which can destroy the button.
        if (IsWindow(hwnd))
            RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOERASE);
        return r;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(hwnd, buttonProc, kSubclassId);
        delete st;
        return DefSubclassProc(hwnd, msg, wp, lp);
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace

// Rounds to the nearest value: 10 and 20 at 0.25 give 12.5, stored as 13. A t outside 0 to 1 is
// held at 0 or 255.
unsigned char mix(unsigned char a, unsigned char b, double t)
{
    double v = a + (b - a) * t;
    return (unsigned char)(v < 0 ? 0 : v > 255 ? 255 : v + 0.5);
}

Rgb mix(const Rgb& a, const Rgb& b, double t) { return Rgb{mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t)}; }

double clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

bool isPushButton(HWND hwnd, LONG style)
{
    // A class name too long for the buffer is cut, but still has more letters than "Button" and so
    // fails the comparison.
    wchar_t cls[16];
    if (!GetClassNameW(hwnd, cls, 16) || lstrcmpiW(cls, L"Button") != 0)
        return false;
    LONG type = style & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// Calling this again for an attached button only repaints it, so a newly loaded skin shows without
// a second state. Once the subclass is set it owns the state, until WM_NCDESTROY.
void attachButton(HWND hwnd)
{
    DWORD_PTR old = 0;
    if (GetWindowSubclass(hwnd, buttonProc, kSubclassId, &old)) {
        InvalidateRect(hwnd, nullptr, FALSE);
        return;
    }
    auto* st = new ButtonState;
    if (!SetWindowSubclass(hwnd, buttonProc, kSubclassId, (DWORD_PTR)st)) {
        delete st;
        return;
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

}  // namespace detail
}  // namespace skin
