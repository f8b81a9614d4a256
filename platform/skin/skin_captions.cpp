// Caption bars and frames of top-level windows drawn with the skin, with
// caption buttons of its own.
#include <windows.h>
#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <string>

#include "internal.h"

namespace skin {
namespace detail {

namespace {

// Takes over the frame of captioned top-level windows through a window subclass. windowProc
// answers the paint, activation, hit-test and mouse messages, and passes the rest on. geometry
// works out the caption bar and its buttons afresh from the window's current size, and both
// paintFrame and buttonAt rely on it, so a button is clickable exactly where it is drawn. A press
// runs in trackCaptionButton's own message loop and ends as a WM_SYSCOMMAND, which leaves closing
// and resizing to the window. The active and pressed flags live in a WindowSkinState made by
// attachWindow and freed at WM_NCDESTROY.
const UINT kThemedCaption = 0xAE, kThemedFrame = 0xAF;  // sent by a themed system to redraw the frame itself

struct WindowSkinState {
    bool active = false;
    int pressed = 0;  // HTCLOSE, HTMINBUTTON or HTMAXBUTTON while held
};

struct CaptionGeometry {
    RECT window;   // the whole window, in window coordinates
    RECT client;   // the client area, in window coordinates
    RECT caption;  // the caption bar
    RECT close, minimise, maximise;  // empty when the window has no such button
};

// Everything is relative to the window's top left corner, the origin that GetWindowDC draws with.
// The border width is read from the left gap between window and client area, and the caption bar
// fills the space from that border down to the client area.
CaptionGeometry geometry(HWND hwnd)
{
    CaptionGeometry g = {};
    RECT wr;
    GetWindowRect(hwnd, &wr);
    g.window = {0, 0, wr.right - wr.left, wr.bottom - wr.top};
    RECT cr;
    GetClientRect(hwnd, &cr);
    POINT at = {0, 0};
    ClientToScreen(hwnd, &at);
    g.client = {at.x - wr.left, at.y - wr.top, at.x - wr.left + cr.right, at.y - wr.top + cr.bottom};
    int border = g.client.left;
    g.caption = {border, border, g.window.right - border, g.client.top};
    int h = g.caption.bottom - g.caption.top;
    int side = std::max(0, h - 6);
    LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    int right = g.caption.right - 3;
    // Places buttons from right to left, so one that is missing leaves no gap. In a window 400
    // wide with a border of 8 and a caption from 8 to 30, each side is 16: close spans 373 to 389,
    // maximise 355 to 371 and minimise 337 to 353.
    auto place = [&](RECT& r) {
        r = {right - side, g.caption.top + (h - side) / 2, right, g.caption.top + (h - side) / 2 + side};
        right -= side + 2;
    };
    // Without a system menu there are no buttons at all, whatever the other style bits say.
    if (style & WS_SYSMENU) {
        place(g.close);
        if (style & WS_MAXIMIZEBOX)
            place(g.maximise);
        if (style & WS_MINIMIZEBOX)
            place(g.minimise);
    }
    return g;
}

COLORREF ref(const Rgb& c) { return RGB(c.r, c.g, c.b); }

void fillRect(HDC dc, const RECT& r, COLORREF c)
{
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

// Draws one caption button, or nothing for the empty rectangle of a button the window lacks. A
// kind other than close or minimise gets the maximise square.
void drawGlyph(HDC dc, const RECT& r, int kind, bool pressed, const CaptionLook& look)
{
    if (IsRectEmpty(&r))
        return;
    HPEN framePen = CreatePen(PS_SOLID, 1, ref(look.frame));
    HBRUSH face = CreateSolidBrush(ref(pressed ? look.activeBottom : look.activeTop));
    HGDIOBJ oldPen = SelectObject(dc, framePen), oldBrush = SelectObject(dc, face);
    RoundRect(dc, r.left, r.top, r.right, r.bottom, 4, 4);
    // A brush has to leave the device context before it can be deleted. The frame pen is replaced
    // by the glyph pen in the same way below, so both can go at the end.
    SelectObject(dc, oldBrush);
    DeleteObject(face);
    HPEN glyph = CreatePen(PS_SOLID, 2, ref(look.glyph));
    SelectObject(dc, glyph);
    // The glyph keeps a quarter of the width free on each side, but at least 3 pixels: 4 for a
    // button of 16. While pressed it moves one pixel right and down.
    int w = r.right - r.left, pad = std::max(3, w / 4), off = pressed ? 1 : 0;
    int l = r.left + pad + off, t = r.top + pad + off, rr = r.right - pad - 1 + off, b = r.bottom - pad - 1 + off;
    if (kind == HTCLOSE) {
        MoveToEx(dc, l, t, nullptr);
        LineTo(dc, rr, b);
        MoveToEx(dc, rr, t, nullptr);
        LineTo(dc, l, b);
    } else if (kind == HTMINBUTTON) {
        MoveToEx(dc, l, b, nullptr);
        LineTo(dc, rr, b);
    } else {
        HGDIOBJ hollow = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, l, t, rr + 1, b + 1);
        SelectObject(dc, hollow);
    }
    SelectObject(dc, oldPen);
    DeleteObject(glyph);
    DeleteObject(framePen);
}

// The caption strip is composed off screen and copied in one step, which avoids flicker; the
// narrow side and bottom edges are drawn on the window directly. A minimised window, or one
// without room for a caption, is left alone.
void paintFrame(HWND hwnd, const WindowSkinState& st)
{
    if (!currentSkin() || IsIconic(hwnd))
        return;
    const CaptionLook& look = currentSkin()->caption;
    CaptionGeometry g = geometry(hwnd);
    int w = g.window.right, h = g.window.bottom;
    if (w <= 0 || h <= 0 || g.caption.bottom <= g.caption.top)
        return;
    HDC target = GetWindowDC(hwnd);
    if (!target)
        return;
    HDC dc = CreateCompatibleDC(target);
    // The bitmap is only as high as the space above the client area, since nothing lower is copied
    // from it.
    HBITMAP bmp = CreateCompatibleBitmap(target, w, g.client.top);
    HGDIOBJ oldBmp = SelectObject(dc, bmp);

    // Frame: an outer line in the frame colour, the rest in the caption's dark end.
    fillRect(dc, RECT{0, 0, w, g.client.top}, ref(st.active ? look.activeBottom : look.inactiveBottom));
    Rgb top = st.active ? look.activeTop : look.inactiveTop, bottom = st.active ? look.activeBottom : look.inactiveBottom;
    int ch = g.caption.bottom - g.caption.top;
    // One filled line per row runs from the top colour to the bottom colour; the test on ch avoids
    // dividing by zero for a single row.
    for (int y = 0; y < ch; ++y) {
        RECT line = {g.caption.left, g.caption.top + y, g.caption.right, g.caption.top + y + 1};
        fillRect(dc, line, ref(mix(top, bottom, ch > 1 ? double(y) / (ch - 1) : 0)));
    }
    int x = g.caption.left + 4;
    HICON icon = (HICON)SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0);
    // A window may have set no icon of its own, so the small one, the large one and the class's
    // small icon are tried in turn.
    if (!icon)
        icon = (HICON)SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0);
    if (!icon)
        icon = (HICON)GetClassLongPtrW(hwnd, GCLP_HICONSM);
    int iconSide = std::min(GetSystemMetrics(SM_CXSMICON), ch - 2);
    if (icon && iconSide > 0) {
        DrawIconEx(dc, x, g.caption.top + (ch - iconSide) / 2, icon, iconSide, iconSide, 0, nullptr, DI_NORMAL);
        x += iconSide + 4;
    }
    int n = GetWindowTextLengthW(hwnd);
    std::wstring title(std::size_t(n) + 1, L'\0');
    title.resize(std::size_t(GetWindowTextW(hwnd, &title[0], n + 1)));
    NONCLIENTMETRICSW ncm = {};
    ncm.cbSize = sizeof ncm;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
    HFONT font = CreateFontIndirectW(&ncm.lfCaptionFont);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ref(st.active ? look.activeText : look.inactiveText));
    int right = g.caption.right - 4;
    // The title ends 4 pixels before the leftmost button that exists; longer text is cut with an
    // ellipsis. With minimise starting at 337 it stops at 333.
    for (const RECT* r : {&g.close, &g.maximise, &g.minimise})
        if (!IsRectEmpty(r))
            right = std::min<int>(right, r->left - 4);
    RECT text = {x, g.caption.top, right, g.caption.bottom};
    DrawTextW(dc, title.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    drawGlyph(dc, g.minimise, HTMINBUTTON, st.pressed == HTMINBUTTON, look);
    drawGlyph(dc, g.maximise, HTMAXBUTTON, st.pressed == HTMAXBUTTON, look);
    drawGlyph(dc, g.close, HTCLOSE, st.pressed == HTCLOSE, look);
    HPEN edge = CreatePen(PS_SOLID, 1, ref(look.frame));
    HGDIOBJ oldPen = SelectObject(dc, edge);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // The rectangle has the full window height, so its bottom line falls outside the bitmap and
    // draws no line above the client area.
    Rectangle(dc, 0, 0, w, h);
    SelectObject(dc, oldBrush);

    // The caption part at once; the side and bottom edges straight onto the window.
    BitBlt(target, 0, 0, w, g.client.top, dc, 0, 0, SRCCOPY);
    // The pen is taken out of the memory context here because oldPen is used again for the
    // window's own context just below.
    SelectObject(dc, oldPen);
    HPEN targetEdge = CreatePen(PS_SOLID, 1, ref(look.frame));
    oldPen = SelectObject(target, targetEdge);
    oldBrush = SelectObject(target, GetStockObject(NULL_BRUSH));
    // Clips away the client area, so that neither the fills nor the outline can touch what the
    // window has drawn there.
    ExcludeClipRect(target, g.client.left, g.client.top, g.client.right, g.client.bottom);
    RECT sides[] = {{0, g.client.top, g.client.left, h}, {g.client.right, g.client.top, w, h},
                    {0, g.client.bottom, w, h}};
    for (const RECT& r : sides)
        fillRect(target, r, ref(st.active ? look.activeBottom : look.inactiveBottom));
    Rectangle(target, 0, 0, w, h);
    SelectObject(target, oldBrush);
    SelectObject(target, oldPen);
    DeleteObject(targetEdge);
    DeleteObject(edge);

    SelectObject(dc, oldBmp);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(hwnd, target);
}

// Takes screen coordinates, as both the hit-test message and GetCursorPos deliver them, and
// returns 0 when no caption button is there.
int buttonAt(HWND hwnd, POINT screen)
{
    CaptionGeometry g = geometry(hwnd);
    RECT wr;
    GetWindowRect(hwnd, &wr);
    POINT p = {screen.x - wr.left, screen.y - wr.top};
    if (PtInRect(&g.close, p))
        return HTCLOSE;
    if (PtInRect(&g.minimise, p))
        return HTMINBUTTON;
    if (PtInRect(&g.maximise, p))
        return HTMAXBUTTON;
    return 0;
}

// Holds a caption button down until the mouse button is let go; true when
// it was let go over the same caption button.
bool trackCaptionButton(HWND hwnd, WindowSkinState& st, int which)
{
    SetCapture(hwnd);
    st.pressed = which;
    paintFrame(hwnd, st);
    bool over = true;
    MSG msg;
    // Runs until the capture ends, and dispatches other messages meanwhile so that timers and
    // painting in the program go on.
    while (GetCapture() == hwnd) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // WM_QUIT was meant for the program's main loop; it is posted again so that loop still
            // sees it.
            if (got == 0)
                PostQuitMessage(int(msg.wParam));
            break;
        }
        if (msg.message == WM_LBUTTONUP)
            break;
        if (msg.message == WM_MOUSEMOVE) {
            POINT p;
            GetCursorPos(&p);
            bool now = buttonAt(hwnd, p) == which;
            // Repaints only on crossing the button's edge. Moving off shows it released, and
            // moving back shows it pressed again.
            if (now != over) {
                over = now;
                st.pressed = over ? which : 0;
                paintFrame(hwnd, st);
            }
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (GetCapture() == hwnd)
        ReleaseCapture();
    st.pressed = 0;
    if (IsWindow(hwnd))
        paintFrame(hwnd, st);
    return over;
}

// From the system folder only: an elevated program must not pick up a DLL
// lying in its own or the current folder. Windows without the search flags
// (before KB2533623) refuse them as an invalid parameter.
HMODULE loadSystemLibrary(const wchar_t* name)
{
    if (HMODULE m = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32))
        return m;
    if (GetLastError() != ERROR_INVALID_PARAMETER)
        return nullptr;
    wchar_t folder[MAX_PATH];
    const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return nullptr;
    return LoadLibraryW((std::wstring(folder, n) + L"\\" + name).c_str());
}

// A composing desktop draws frames itself unless told not to.
void ownFrame(HWND hwnd)
{
    if (HMODULE dwm = loadSystemLibrary(L"dwmapi.dll")) {
        using SetAttribute = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
        auto set = reinterpret_cast<SetAttribute>(reinterpret_cast<void*>(GetProcAddress(dwm, "DwmSetWindowAttribute")));
        if (set) {
            DWORD disabled = 1;  // DWMWA_NCRENDERING_POLICY (2) = DWMNCRP_DISABLED
            set(hwnd, 2, &disabled, sizeof disabled);
        }
        FreeLibrary(dwm);
    }
}

LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data)
{
    auto* st = reinterpret_cast<WindowSkinState*>(data);
    // Worked out anew for each message, because the style, the minimised state and the loaded skin
    // can all change during the window's life.
    bool skinned = currentSkin() && currentSkin()->hasCaption && !IsIconic(hwnd) &&
                   hasSkinnedCaption(GetWindowLongW(hwnd, GWL_STYLE), GetWindowLongW(hwnd, GWL_EXSTYLE));
    // Comes before the test on skinned, so the state is freed even for a window that is not drawn
    // with the skin at that moment.
    if (msg == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, windowProc, kSubclassId);
        delete st;
        return DefSubclassProc(hwnd, msg, wp, lp);
    }
    if (!skinned)
        return DefSubclassProc(hwnd, msg, wp, lp);
    switch (msg) {
    case WM_NCPAINT:
        paintFrame(hwnd, *st);
        return 0;
    case WM_NCACTIVATE: {
        st->active = wp != FALSE;
        // The default handling may draw the standard caption, so the skin has to be painted after
        // it. The flag is set beforehand, so that any painting in between already uses the right
        // colours.
        LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
        paintFrame(hwnd, *st);
        return r;
    }
    case WM_CREATE: {
        LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
        // Serves windows attached before their creation; attachWindow does the same for those that
        // already exist.
        ownFrame(hwnd);
        return r;
    }
    case kThemedCaption:
    case kThemedFrame:
        // Swallowed, since the default handling would draw the themed frame over the skin.
        return 0;
    case WM_SETTEXT:
    case WM_SETICON:
    case WM_SIZE: {
        // These change the title, the icon or the width, and the default handling may redraw the
        // standard caption, so the skin is painted again afterwards.
        LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
        paintFrame(hwnd, *st);
        return r;
    }
    case WM_NCHITTEST: {
        LRESULT hit = DefSubclassProc(hwnd, msg, wp, lp);
        if (hit == HTCLOSE || hit == HTMINBUTTON || hit == HTMAXBUTTON || hit == HTCAPTION) {
            int ours = buttonAt(hwnd, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            // The system's buttons may lie elsewhere than the skin's. A point on its close button
            // where the skin has none becomes plain caption, good for dragging, while borders and
            // other areas keep the system's answer.
            return ours ? ours : HTCAPTION;
        }
        return hit;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        // wp is the hit code from WM_NCHITTEST. A double click on a caption button is swallowed
        // without a command, and presses elsewhere go on to the default handling, which moves and
        // sizes the window.
        if (wp == HTCLOSE || wp == HTMINBUTTON || wp == HTMAXBUTTON) {
            if (msg == WM_NCLBUTTONDOWN && trackCaptionButton(hwnd, *st, int(wp)) && IsWindow(hwnd))
                SendMessageW(hwnd, WM_SYSCOMMAND,
                             wp == HTCLOSE ? SC_CLOSE : wp == HTMINBUTTON ? SC_MINIMIZE
                                                      : IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE,
                             0);
            return 0;
        }
        break;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace

bool hasSkinnedCaption(LONG style, LONG exStyle)
{
    // WS_CAPTION consists of two bits, one of them WS_BORDER, so both must be set; testing for
    // non-zero would also accept a window with a mere border.
    return (style & WS_CAPTION) == WS_CAPTION && !(style & WS_CHILD) && !(exStyle & WS_EX_TOOLWINDOW);
}

void attachWindow(HWND hwnd, bool existing)
{
    DWORD_PTR old = 0;
    // A window attached earlier keeps its state and its subclass, so after another load it only
    // goes through the refresh below.
    if (!GetWindowSubclass(hwnd, windowProc, kSubclassId, &old)) {
        auto* st = new WindowSkinState;
        // A window still being created starts as inactive and learns its state from WM_NCACTIVATE.
        st->active = existing && GetActiveWindow() == hwnd;
        if (!SetWindowSubclass(hwnd, windowProc, kSubclassId, (DWORD_PTR)st)) {
            delete st;
            return;
        }
    }
    if (existing) {
        ownFrame(hwnd);
        // Changes neither size nor position; SWP_FRAMECHANGED makes the system recalculate the
        // frame and redraw it, which brings the skin onto a window already on screen.
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
}

}  // namespace detail
}  // namespace skin
