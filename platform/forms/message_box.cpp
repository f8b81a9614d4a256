#include "internal.h"
#include "text/gbk.h"

namespace forms {

namespace {

HHOOK boxHook = nullptr;
HFONT boxFont = nullptr;

BOOL CALLBACK setFont(HWND child, LPARAM font)
{
    SendMessageW(child, WM_SETFONT, (WPARAM)font, TRUE);
    return TRUE;
}

struct Shift {
    int by;
    HWND box;
};

BOOL CALLBACK moveButton(HWND child, LPARAM lp)
{
    auto* s = reinterpret_cast<Shift*>(lp);
    wchar_t cls[16] = {};
    GetClassNameW(child, cls, 16);
    if (lstrcmpiW(cls, L"Button"))
        return TRUE;
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, s->box, (POINT*)&r, 2);
    SetWindowPos(child, nullptr, r.left, r.top + s->by, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

// The box was laid out for the system's font: with the other font its text
// may need more lines, so the box grows until the text fits.
void fitText(HWND box)
{
    struct Find {
        static BOOL CALLBACK proc(HWND child, LPARAM lp)
        {
            wchar_t cls[16] = {};
            GetClassNameW(child, cls, 16);
            if (lstrcmpiW(cls, L"Static") || !GetWindowTextLengthW(child))
                return TRUE;
            *reinterpret_cast<HWND*>(lp) = child;
            return FALSE;
        }
    };
    HWND label = nullptr;
    EnumChildWindows(box, Find::proc, (LPARAM)&label);
    if (!label)
        return;
    int n = GetWindowTextLengthW(label);
    std::wstring t(n + 1, L'\0');
    GetWindowTextW(label, &t[0], n + 1);
    t.resize(n);
    RECT r;
    GetWindowRect(label, &r);
    MapWindowPoints(nullptr, box, (POINT*)&r, 2);
    RECT need = {0, 0, r.right - r.left, 0};
    HDC dc = GetDC(label);
    HGDIOBJ old = SelectObject(dc, boxFont);
    DrawTextW(dc, t.c_str(), n, &need, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    int by = need.bottom - (r.bottom - r.top);
    if (by <= 0)
        return;
    SetWindowPos(label, nullptr, 0, 0, r.right - r.left, need.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Shift s = {by, box};
    EnumChildWindows(box, moveButton, (LPARAM)&s);
    RECT b;
    GetWindowRect(box, &b);
    SetWindowPos(box, nullptr, b.left, b.top - by / 2, b.right - b.left, b.bottom - b.top + by,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Under a Western code page the system's message font has no Chinese
// characters: the box's texts get a font of the Chinese character set.
LRESULT CALLBACK boxProc(int code, WPARAM wp, LPARAM lp)
{
    if (code == HCBT_ACTIVATE) {
        wchar_t cls[16] = {};
        GetClassNameW((HWND)wp, cls, 16);
        if (!lstrcmpW(cls, L"#32770")) {
            if (!boxFont) {
                NONCLIENTMETRICSW m = {};
                m.cbSize = sizeof m;
                SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0);
                m.lfMessageFont.lfCharSet = GB2312_CHARSET;
                m.lfMessageFont.lfFaceName[0] = 0;
                boxFont = CreateFontIndirectW(&m.lfMessageFont);
            }
            if (boxFont) {
                EnumChildWindows((HWND)wp, setFont, (LPARAM)boxFont);
                fitText((HWND)wp);
            }
        }
    }
    return CallNextHookEx(boxHook, code, wp, lp);
}

}  // namespace

int messageBox(const char* body, unsigned styleFlags, const char* caption)
{
    std::wstring t = text::wideFromGbk(body ? body : "");
    std::wstring c = text::wideFromGbk(caption ? caption : "信息：");
    HWND active = GetActiveWindow();
    bool hook = GetACP() != 936 && !boxHook;
    if (hook)
        boxHook = SetWindowsHookExW(WH_CBT, boxProc, nullptr, GetCurrentThreadId());
    int id = MessageBoxW(nullptr, t.c_str(), c.c_str(), styleFlags | MB_TASKMODAL);
    if (hook && boxHook) {
        UnhookWindowsHookEx(boxHook);
        boxHook = nullptr;
    }
    // A box without owner hands the activation to no one when it closes.
    if (active && IsWindow(active) && IsWindowVisible(active) && IsWindowEnabled(active))
        SetActiveWindow(active);
    return answerFromButtonId(id);
}

}  // namespace forms
