// Stands in for double.exe in the scaling-run tests. Started as
// "double weapon F M" in C:\, it does what STAND_IN_DOUBLE says:
//   hang   never ends;
//   stale  (or unset) writes "倍化" + M with a text no real double writes, and ends with 0.
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv)
{
    wchar_t mode[16] = {};
    GetEnvironmentVariableW(L"STAND_IN_DOUBLE", mode, 16);
    if (lstrcmpW(mode, L"hang") == 0)
        for (;;) Sleep(1000);
    if (argc < 4) return 2;
    std::wstring copy = std::wstring(L"\u500d\u5316") + argv[3];
    HANDLE f = CreateFileW(copy.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return 1;
    const char text[] = "written by a stale double\r\n";
    DWORD written = 0;
    WriteFile(f, text, sizeof text - 1, &written, nullptr);
    CloseHandle(f);
    return 0;
}
