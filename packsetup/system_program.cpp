/*
 * Joins the system folder and the program name and reports whether the shell could start it.
 */
#include "system_program.h"

#include <windows.h>
#include <shellapi.h>

#include "text/gbk.h"

bool startSystemProgram(const wchar_t* exe, const std::string& parameters)
{
    wchar_t folder[MAX_PATH];
    const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return false;
    const std::wstring path = std::wstring(folder, n) + L"\\" + exe;
    // ShellExecuteW signals success by a value above 32.
    return (INT_PTR)ShellExecuteW(nullptr, nullptr, path.c_str(), text::wideFromGbk(parameters).c_str(), nullptr,
                                  SW_SHOWNORMAL) > 32;
}
