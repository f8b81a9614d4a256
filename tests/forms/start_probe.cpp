// A program on the run time whose start window cannot be made: arguments are
// the window class to refuse ("none" refuses nothing; the window then closes
// itself) and a file that the exit routine creates.
#include <windows.h>

#include <string>

#include "forms.h"

namespace {

std::wstring refused, marker;
HHOOK hook = nullptr;

LRESULT CALLBACK refuse(int code, WPARAM wp, LPARAM lp)
{
    if (code == HCBT_CREATEWND) {
        wchar_t cls[32] = {};
        GetClassNameW((HWND)wp, cls, 32);
        if (!lstrcmpiW(cls, refused.c_str()))
            return 1;
    }
    return CallNextHookEx(hook, code, wp, lp);
}

void exitRoutine()
{
    HANDLE f = CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f != INVALID_HANDLE_VALUE)
        CloseHandle(f);
}

extern const forms::WindowDesc kStart;
void closeAtOnce() { forms::closeWindow(kStart); }

const forms::ControlDesc kControls[] = {[] {
    forms::ControlDesc c{forms::Kind::Edit, "框", 1, nullptr, 10, 10, 80, 24};
    return c;
}()};
const forms::WindowDesc kStart = {30, "起始", 0, 0, 200, 100, forms::kCentred, 0, kControls, 1, closeAtOnce};

int startProgram()
{
    forms::initialise();
    forms::registerExitRoutine(exitRoutine);
    hook = SetWindowsHookExW(WH_CBT, refuse, nullptr, GetCurrentThreadId());
    forms::loadWindow(kStart);
    forms::runMessageLoop();
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3)
        return 2;
    refused = argv[1];
    marker = argv[2];
    return forms::run(startProgram);
}
