// Stands in for a program that packsetup starts (the game, a browser): each
// start appends one line, its command line in UTF-8, to the file named like
// the executable with ".log" in place of ".exe", beside it, and ends.
#include <windows.h>

#include <string>
#include <vector>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    std::vector<wchar_t> path(32768);
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    std::wstring log(path.data(), n);
    const std::size_t dot = log.rfind(L'.');
    log = (dot == std::wstring::npos ? log : log.substr(0, dot)) + L".log";

    const wchar_t* cmd = GetCommandLineW();
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, cmd, -1, nullptr, 0, nullptr, nullptr);
    std::string line(bytes > 0 ? bytes - 1 : 0, '\0');
    if (bytes > 1)
        WideCharToMultiByte(CP_UTF8, 0, cmd, -1, &line[0], bytes, nullptr, nullptr);
    line += "\r\n";

    HANDLE h = CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 1;
    DWORD put = 0;
    const bool ok = WriteFile(h, line.data(), DWORD(line.size()), &put, nullptr) && put == line.size();
    CloseHandle(h);
    return ok ? 0 : 1;
}
