// Loading a skin and handing the thread's windows to the drawing code.
#include <windows.h>

#include <memory>
#include <vector>

#include "internal.h"
#include "skin.h"

namespace skin {
namespace detail {

namespace {

// 1 MiB; readFile checks it before it allocates the buffer.
const DWORD kMaxFileSize = 1u << 20;

const Skin* current = nullptr;
HHOOK hook = nullptr;

bool readFile(const files::Path& path, std::vector<unsigned char>& bytes)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    bool ok = GetFileSizeEx(f, &size) && size.QuadPart <= kMaxFileSize;
    if (ok) {
        bytes.resize(std::size_t(size.QuadPart));
        DWORD got = 0;
        ok = bytes.empty() || (ReadFile(f, bytes.data(), DWORD(bytes.size()), &got, nullptr) && got == bytes.size());
    }
    CloseHandle(f);
    return ok;
}

BOOL CALLBACK eachChild(HWND hwnd, LPARAM)
{
    if (isPushButton(hwnd, GetWindowLongW(hwnd, GWL_STYLE)))
        attachButton(hwnd);
    // TRUE keeps the enumeration going.
    return TRUE;
}

BOOL CALLBACK eachTopLevel(HWND hwnd, LPARAM)
{
    if (current && current->hasCaption &&
        hasSkinnedCaption(GetWindowLongW(hwnd, GWL_STYLE), GetWindowLongW(hwnd, GWL_EXSTYLE)))
        attachWindow(hwnd, true);
    // EnumChildWindows also visits children of children, so buttons nested in panels are reached
    // from the top-level window.
    EnumChildWindows(hwnd, eachChild, 0);
    return TRUE;
}

LRESULT CALLBACK cbtProc(int code, WPARAM wp, LPARAM lp)
{
    // Catches windows created after load. Their styles are taken from the creation data that comes
    // with the hook call.
    if (code == HCBT_CREATEWND && current) {
        HWND hwnd = (HWND)wp;
        auto* cbt = reinterpret_cast<CBT_CREATEWNDW*>(lp);
        if (cbt && cbt->lpcs && isPushButton(hwnd, cbt->lpcs->style))
            attachButton(hwnd);
        else if (cbt && cbt->lpcs && current->hasCaption && hasSkinnedCaption(cbt->lpcs->style, cbt->lpcs->dwExStyle))
            attachWindow(hwnd, false);
    }
    // The result goes back to Windows, where a nonzero value would stop the window from being
    // created.
    return CallNextHookEx(hook, code, wp, lp);
}

}  // namespace

const Skin* currentSkin() { return current; }

}  // namespace detail

using namespace detail;

bool load(const files::Path& path, const char*)
{
    std::vector<unsigned char> bytes;
    if (path.empty() || !readFile(path, bytes))
        return false;
    auto s = std::make_unique<Skin>();
    if (!parse(bytes.data(), bytes.size(), *s))
        return false;
    // A skin loaded earlier stays valid for buttons that are painting now.
    static std::vector<std::unique_ptr<Skin>> kept;
    current = s.get();
    kept.push_back(std::move(s));
    if (!hook)
        hook = SetWindowsHookExW(WH_CBT, cbtProc, nullptr, GetCurrentThreadId());
    EnumThreadWindows(GetCurrentThreadId(), eachTopLevel, 0);
    return true;
}

}  // namespace skin
