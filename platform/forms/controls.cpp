// Controls: created from their descriptions, with the run time's own drawing
// of labels and group boxes and the byte limit of edit boxes.
#include <windows.h>
#include <commctrl.h>

#include <cstring>

#include "internal.h"
#include "text/gbk.h"

namespace forms {
namespace detail {

namespace {

// Turns the control descriptions of a window into child windows and subclasses labels, group boxes
// and edit boxes with a byte limit. createControls sizes the state vector once, and createOne then
// fills each entry and passes its address to the subclass procedure, so the vector must not be
// resized while the controls live. A subclass procedure answers the messages it cares about and
// hands the rest to DefSubclassProc. Fonts and brushes made here stay with the ControlState until
// destroyControls frees them.
const UINT_PTR kSubclassId = 0x464F524D;  // "FORM"

COLORREF orDefault(Colour c, int sysColour) { return c == kDefault ? GetSysColor(sysColour) : COLORREF(c); }

std::wstring windowText(HWND hwnd)
{
    int n = GetWindowTextLengthW(hwnd);
    // One place more than the text, for the terminator that GetWindowTextW writes; the resize
    // below cuts the string to what was really copied.
    std::wstring s(n + 1, L'\0');
    n = GetWindowTextW(hwnd, &s[0], n + 1);
    s.resize(n > 0 ? n : 0);
    return s;
}

void paintLabel(ControlState& c, HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    std::wstring s = windowText(hwnd);
    std::wstring line;
    // The label is drawn as a single line, so line breaks are dropped: "a\r\nb" shows as "ab".
    for (wchar_t ch : s)
        if (ch != L'\r' && ch != L'\n')
            line += ch;
    HGDIOBJ old = SelectObject(dc, c.font ? (HGDIOBJ)c.font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    // The white copy is drawn first so that the coloured text lies on top of it.
    if (c.desc->flags & kWhiteRelief) {
        RECT shifted = r;
        OffsetRect(&shifted, 1, 1);
        SetTextColor(dc, RGB(255, 255, 255));
        DrawTextW(dc, line.c_str(), (int)line.size(), &shifted, format);
    }
    SetTextColor(dc, IsWindowEnabled(hwnd) ? orDefault(c.textColour, COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(dc, line.c_str(), (int)line.size(), &r, format);
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK labelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref)
{
    auto& c = *reinterpret_cast<ControlState*>(ref);
    switch (msg) {
    case WM_PAINT:
        paintLabel(c, hwnd);
        return 0;
    case WM_ERASEBKGND:
        // paintLabel fills the whole rectangle itself; erasing beforehand would only add flicker.
        return 1;
    case WM_SETTEXT:
    case WM_ENABLE: {
        // The default handling comes first so that the repaint already finds the new text or
        // enabled state.
        LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_SETCURSOR:
        if (c.desc->flags & kHandCursor) {
            SetCursor(LoadCursorW(nullptr, (LPCWSTR)IDC_HAND));
            return TRUE;
        }
        break;
    case WM_LBUTTONUP:
        if (c.desc->onMouseUp)
            c.desc->onMouseUp();
        return 0;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

LRESULT CALLBACK groupProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR)
{
    switch (msg) {
    case WM_NCHITTEST:
        return HTCLIENT;  // a group box lets clicks through; this one covers what lies below it
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
        // Controls inside a group box send these to it as their parent. Passing them to the
        // top-level window lets one window procedure serve nested and direct controls alike, and
        // its result, such as a colour brush, goes back to the sender.
        return SendMessageW(GetAncestor(hwnd, GA_ROOT), msg, wp, lp);
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

// Bytes the edit box would hold after typing `typed` over its selection.
std::size_t bytesAfterTyping(HWND hwnd, const std::wstring& typed)
{
    std::wstring s = windowText(hwnd);
    DWORD start = 0, end = 0;
    SendMessageW(hwnd, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    if (start > end)
        std::swap(start, end);
    // The selection is cut to the text just read, because replace throws when its start lies
    // beyond the end of the string.
    if (end > s.size())
        end = (DWORD)s.size();
    if (start > end)
        start = end;
    // With "ab" in the box, b selected and one Chinese character typed, the result is a plus that
    // character: 3 bytes in GBK, though only 2 UTF-16 units.
    s.replace(start, end - start, typed);
    return gbkLength(s);
}

LRESULT CALLBACK editProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref)
{
    auto& c = *reinterpret_cast<ControlState*>(ref);
    // createOne installs this procedure only for a positive maxBytes, so the cast cannot turn a
    // negative number into a huge limit.
    std::size_t limit = (std::size_t)c.desc->maxBytes;
    switch (msg) {
    case WM_CHAR:
    case WM_IME_CHAR: {
        wchar_t ch = (wchar_t)wp;
        // Control characters such as Backspace skip the limit, so a full box can still be edited.
        if (ch < 0x20 || ch == 0x7F)
            break;
        // A lone surrogate stands for a character outside GBK: refused.
        if ((ch >= 0xD800 && ch <= 0xDFFF) || bytesAfterTyping(hwnd, std::wstring(1, ch)) > limit) {
            return 0;
        }
        if (msg == WM_IME_CHAR)
            return DefWindowProcW(hwnd, msg, wp, lp);  // comes back as WM_CHAR
        break;
    }
    case WM_IME_COMPOSITION:
        if (lp & GCS_RESULTSTR)
            return DefWindowProcW(hwnd, msg, wp, lp);  // the result arrives as WM_IME_CHAR
        break;
    case WM_PASTE: {
        std::wstring clip;
        if (OpenClipboard(hwnd)) {
            if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
                if (auto* p = static_cast<const wchar_t*>(GlobalLock(h))) {
                    clip = p;
                    GlobalUnlock(h);
                }
            }
            CloseClipboard();
        }
        // Shortens the pasted text from its end until it fits. With a limit of 5 and an empty box,
        // three two-byte characters make 6 bytes, so the last is dropped and 4 bytes go in.
        while (!clip.empty() && bytesAfterTyping(hwnd, clip) > limit)
            clip.pop_back();
        // TRUE lets the user undo the paste.
        if (!clip.empty())
            SendMessageW(hwnd, EM_REPLACESEL, TRUE, (LPARAM)clip.c_str());
        return 0;
    }
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

// Asks GDI to enumerate the fonts that match the face and character set of lf. The callback gets
// the address of found through lp, sets it at the first match and returns 0 to end the
// enumeration.
bool fontExists(const LOGFONTW& lf)
{
    struct Found {
        static int CALLBACK proc(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM lp)
        {
            *reinterpret_cast<bool*>(lp) = true;
            return 0;
        }
    };
    bool found = false;
    LOGFONTW q = lf;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(dc, &q, Found::proc, (LPARAM)&found, 0);
    ReleaseDC(nullptr, dc);
    return found;
}

// In GBK a two-byte character starts with a byte above 0x80, so one high byte in the caption or in
// a list item settles the question. The items count too, since a drop-down list shows them in the
// same font.
bool hasWideText(const ControlDesc& d)
{
    for (const char* p = d.text; p && *p; ++p)
        if ((unsigned char)*p >= 0x80)
            return true;
    for (int i = 0; d.items && i < d.itemCount; ++i)
        for (const char* p = d.items[i]; *p; ++p)
            if ((unsigned char)*p >= 0x80)
                return true;
    return false;
}

// A Chinese text in a face that the system lacks would fall back to a Western
// font: ask for a Chinese character set then and leave the face to the mapper.
void makeFont(ControlState& c)
{
    const ControlDesc& d = *c.desc;
    // Without a face c.font stays null, and createOne and paintLabel use the stock GUI font, which
    // is not ours to delete.
    if (!d.font.face)
        return;
    LOGFONTW lf = {};
    // A negative height means character height, as Font::height promises; a positive one would be
    // taken as cell height, with the internal leading included.
    lf.lfHeight = -d.font.height;
    lf.lfWeight = d.font.weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = PROOF_QUALITY;
    std::wstring face = text::wideFromGbk(d.font.face);
    lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
    if (hasWideText(d) && !fontExists(lf)) {
        lf.lfCharSet = GB2312_CHARSET;
        lf.lfFaceName[0] = 0;
    }
    c.font = CreateFontIndirectW(&lf);
    c.ownFont = c.font != nullptr;
}

HWND createOne(WindowState& w, ControlState& c, HWND parent)
{
    const ControlDesc& d = *c.desc;
    // Clipping siblings keeps overlapping controls from painting over one another, which the
    // stacking order set in createControls relies on.
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    DWORD ex = 0;
    const wchar_t* cls = L"Static";
    int height = d.height;
    bool tab = !(d.flags & kNoTabStop);
    switch (d.kind) {
    case Kind::Label:
        style |= SS_LEFT | SS_NOPREFIX;
        // Without SS_NOTIFY a static control is transparent to the mouse, and labelProc would get
        // neither the button release nor the cursor request.
        if (d.onMouseUp || (d.flags & kHandCursor))
            style |= SS_NOTIFY;
        break;
    case Kind::Button:
        cls = L"Button";
        style |= ((d.flags & kDefaultButton) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | BS_MULTILINE | BS_CENTER | BS_VCENTER;
        if (tab)
            style |= WS_TABSTOP;
        break;
    case Kind::DropDown:
        cls = L"ComboBox";
        style |= CBS_DROPDOWNLIST | WS_VSCROLL;
        if (tab)
            style |= WS_TABSTOP;
        // The creation height of a combo box includes its dropped list, so the described height is
        // not used here.
        height = 160;
        break;
    case Kind::Edit:
        cls = L"Edit";
        ex = WS_EX_CLIENTEDGE;
        style |= ES_LEFT | ((d.flags & kMultiline) ? ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL : ES_AUTOHSCROLL);
        if (tab)
            style |= WS_TABSTOP;
        break;
    case Kind::GroupBox:
        cls = L"Button";
        // groupProc fills the whole rectangle; clipping children keeps that fill off the controls
        // inside.
        style |= BS_GROUPBOX | WS_CLIPCHILDREN;
        break;
    case Kind::ProgressBar:
        cls = PROGRESS_CLASSW;
        ex = WS_EX_CLIENTEDGE;
        break;
    }
    std::wstring caption = d.kind == Kind::DropDown ? L"" : text::wideFromGbk(d.text ? d.text : "");
    int top = d.top;
    if (d.flags & kOutOfView) {
        RECT client;
        GetClientRect(parent, &client);
        // Measured on the real client area: with a client height of 450, a control described at
        // 400 moves to 450, while one at 500 stays there.
        if (top < client.bottom)
            top = client.bottom;
    }
    HWND hwnd = CreateWindowExW(ex, cls, caption.c_str(), style, d.left, top, d.width, height, parent,
                                (HMENU)(UINT_PTR)d.id, instance(), nullptr);
    if (!hwnd)
        return nullptr;
    c.hwnd = hwnd;
    c.window = &w;
    SetWindowLongPtrW(hwnd, GWLP_ID, (LONG_PTR)d.id);
    makeFont(c);
    // Set before the row height is read below, because a list takes its row height from its font.
    SendMessageW(hwnd, WM_SETFONT, (WPARAM)(c.font ? c.font : (HFONT)GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    // The description is const, so the colours that can change at run time are copied into the
    // state.
    c.textColour = d.textColour;
    c.backColour = d.backColour;
    if (c.backColour != kDefault)
        c.backBrush = CreateSolidBrush(c.backColour);
    switch (d.kind) {
    case Kind::Label:
        SetWindowSubclass(hwnd, labelProc, kSubclassId, (DWORD_PTR)&c);
        break;
    case Kind::GroupBox:
        SetWindowSubclass(hwnd, groupProc, kSubclassId, (DWORD_PTR)&c);
        break;
    case Kind::Edit:
        // This limit counts characters, so it is only a coarse bound; editProc checks the bytes.
        // Zero asks for the platform's largest limit instead of its default one.
        SendMessageW(hwnd, EM_SETLIMITTEXT, d.maxBytes > 0 ? d.maxBytes : 0, 0);
        if (d.maxBytes > 0)
            SetWindowSubclass(hwnd, editProc, kSubclassId, (DWORD_PTR)&c);
        break;
    case Kind::DropDown: {
        for (int i = 0; d.items && i < d.itemCount; ++i)
            SendMessageW(hwnd, CB_ADDSTRING, 0, (LPARAM)text::wideFromGbk(d.items[i]).c_str());
        LRESULT h = SendMessageW(hwnd, CB_GETITEMHEIGHT, 0, 0);
        if (h > 0) {
            // Index 0 stands for the rows of the list. They get one pixel more, so 16 becomes 17.
            SendMessageW(hwnd, CB_SETITEMHEIGHT, 0, h + 1);
            // Some systems set the rows of owner-drawn lists only: then the
            // list itself is told.
            COMBOBOXINFO info = {};
            info.cbSize = sizeof info;
            if (SendMessageW(hwnd, CB_GETITEMHEIGHT, 0, 0) != h + 1 && GetComboBoxInfo(hwnd, &info) && info.hwndList)
                SendMessageW(info.hwndList, LB_SETITEMHEIGHT, 0, h + 1);
        }
        break;
    }
    case Kind::ProgressBar:
        SendMessageW(hwnd, PBM_SETRANGE32, 0, 100);
        SendMessageW(hwnd, PBM_SETPOS, 0, 0);
        break;
    default:
        break;
    }
    return hwnd;
}

}  // namespace

bool createControls(WindowState& w)
{
    const WindowDesc& desc = *w.desc;
    w.controls.resize(desc.controlCount);
    // Every desc is set before the first control is created, because controlNamed reads desc->name
    // of entries that have no window yet.
    for (int i = 0; i < desc.controlCount; ++i)
        w.controls[i].desc = &desc.controls[i];
    // Containers first, so that what they hold has its parent.
    bool ok = true;
    for (int pass = 0; pass < 2; ++pass)
        for (auto& c : w.controls) {
            // Pass 0 makes the group boxes and pass 1 the rest. Within a pass the description's
            // order holds, so a group box nested in another must be listed after it. A parent name
            // that is not found leaves the window as parent.
            bool container = c.desc->kind == Kind::GroupBox;
            if ((pass == 0) != container)
                continue;
            HWND parent = w.hwnd;
            if (c.desc->parent)
                if (ControlState* p = controlNamed(desc, c.desc->parent))
                    parent = p->hwnd;
            // createOne stands before && so that the remaining controls are still created after
            // one has failed.
            ok = createOne(w, c, parent) && ok;
        }
    // The description's order is the stacking order, first on top.
    for (auto& c : w.controls)
        if (c.hwnd)
            SetWindowPos(c.hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
    return ok;
}

void destroyControls(WindowState& w)
{
    for (auto& c : w.controls) {
        if (c.ownFont && c.font)
            DeleteObject(c.font);
        if (c.backBrush)
            DeleteObject(c.backBrush);
        // The handles are cleared so that a second call does not delete them again.
        c.font = nullptr;
        c.backBrush = nullptr;
    }
}

HBRUSH controlColours(ControlState& c, HDC dc, bool editable)
{
    if (c.desc->kind != Kind::Edit || (c.textColour == kDefault && c.backColour == kDefault))
        return nullptr;
    SetTextColor(dc, orDefault(c.textColour, COLOR_WINDOWTEXT));
    SetBkColor(dc, orDefault(c.backColour, editable ? COLOR_WINDOW : COLOR_BTNFACE));
    // The brush fills the area around the text and must match the colour given to SetBkColor, or
    // the text would stand on differently coloured strips. System colour brushes belong to the
    // platform and are not deleted.
    return c.backBrush ? c.backBrush : GetSysColorBrush(editable ? COLOR_WINDOW : COLOR_BTNFACE);
}

}  // namespace detail
}  // namespace forms
