// Files, the registry, threads and processes; paths stay UTF-16 from the
// caller to the wide API.
#include <windows.h>
#include <shellapi.h>

#include "internal.h"
#include "text/gbk.h"

namespace forms {

namespace {

std::wstring w(const std::string& s) { return text::wideFromGbk(s); }

// Roots are picked by number. Any number outside 1, 2, 4 and 5, such as 3, gives nullptr, which
// registryText turns into its fallback.
HKEY rootKey(int root)
{
    switch (root) {
    case 1: return HKEY_CLASSES_ROOT;
    case 2: return HKEY_CURRENT_USER;
    case 4: return HKEY_LOCAL_MACHINE;
    case 5: return HKEY_USERS;
    default: return nullptr;
    }
}

}  // namespace

Path systemFolder()
{
    wchar_t folder[MAX_PATH];
    UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    return Path(n > 0 && n < MAX_PATH ? std::wstring(folder, n) : std::wstring());
}

bool fileExists(const Path& path)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(path.c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    FindClose(h);
    return true;
}

bool writeFile(const Path& path, const void* data, std::size_t size)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = WriteFile(h, data, (DWORD)size, &written, nullptr) && written == size;
    return CloseHandle(h) && ok;
}

bool copyFile(const Path& from, const Path& to)
{
    if (!CopyFileW(from.c_str(), to.c_str(), FALSE))
        return false;
    DWORD attrs = GetFileAttributesW(to.c_str());
    return attrs != INVALID_FILE_ATTRIBUTES &&
           (!(attrs & FILE_ATTRIBUTE_READONLY) || SetFileAttributesW(to.c_str(), attrs & ~FILE_ATTRIBUTE_READONLY));
}

bool replaceFile(const Path& from, const Path& to)
{
    const std::wstring& target = to.wide();
    std::size_t slash = target.find_last_of(L"\\/");
    std::wstring folder = slash == std::wstring::npos ? L"." : target.substr(0, slash);
    wchar_t temp[MAX_PATH + 16];
    if (!GetTempFileNameW(folder.c_str(), L"rep", 0, temp))
        return false;
    // A read-only target can't be replaced: it is made writable for the
    // rename, and the new file gets the old attributes back.
    DWORD attrs = GetFileAttributesW(target.c_str());
    bool readOnly = attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY);
    bool ok = CopyFileW(from.c_str(), temp, FALSE) &&
              (!readOnly || SetFileAttributesW(target.c_str(), attrs & ~FILE_ATTRIBUTE_READONLY)) &&
              MoveFileExW(temp, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (attrs != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesW(target.c_str(), attrs);
    if (!ok)
        DeleteFileW(temp);
    return ok;
}

bool deleteFile(const Path& path) { return DeleteFileW(path.c_str()) != FALSE; }

bool removeFile(const Path& path)
{
    DWORD attrs = GetFileAttributesW(path.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES)
        return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND;
    if (attrs & FILE_ATTRIBUTE_DIRECTORY)
        return false;
    if (attrs & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(path.c_str(), attrs & ~FILE_ATTRIBUTE_READONLY);
    return DeleteFileW(path.c_str()) || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

std::wstring registryText(int root, const std::string& path, const std::string& fallback)
{
    HKEY base = rootKey(root);
    std::size_t slash = path.find_last_of('\\');
    if (!base || slash == std::string::npos)
        return w(fallback);
    HKEY key;
    if (RegOpenKeyExW(base, w(path.substr(0, slash)).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return w(fallback);
    std::wstring name = w(path.substr(slash + 1));
    DWORD type = 0, bytes = 0;
    std::wstring out = w(fallback);
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
        std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
        bytes = DWORD(value.size() * sizeof(wchar_t));
        if (RegQueryValueExW(key, name.c_str(), nullptr, &type, (BYTE*)&value[0], &bytes) == ERROR_SUCCESS) {
            value.resize(bytes / sizeof(wchar_t));
            std::size_t zero = value.find(L'\0');
            if (zero != std::wstring::npos)
                value.resize(zero);
            if (type == REG_EXPAND_SZ) {
                DWORD n = ExpandEnvironmentStringsW(value.c_str(), nullptr, 0);
                std::wstring expanded(n, L'\0');
                n = ExpandEnvironmentStringsW(value.c_str(), &expanded[0], n);
                expanded.resize(n ? n - 1 : 0);
                value = expanded;
            }
            out = value;
        }
    }
    RegCloseKey(key);
    return out;
}

bool startThread(unsigned long(__attribute__((stdcall)) * routine)(void*))
{
    HANDLE h = CreateThread(nullptr, 0, routine, nullptr, 0, nullptr);
    if (!h)
        return false;
    // Closing the handle only gives up the reference; the thread runs on.
    CloseHandle(h);
    return true;
}

void sleep(unsigned milliseconds) { Sleep(milliseconds); }

bool runProgram(const Path& program, bool wait)
{
    // Quoted, so that a folder with blanks in its path starts this program and
    // not one named by the path's first word.
    std::wstring cmd = L"\"" + program.wide() + L"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    if (wait)
        while (MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, INFINITE, QS_PAINT | QS_SENDMESSAGE) != WAIT_OBJECT_0) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT))
                DispatchMessageW(&msg);
        }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

bool shellExecute(const Path& file, const std::string& parameters)
{
    return (INT_PTR)ShellExecuteW(nullptr, nullptr, file.c_str(), parameters.empty() ? nullptr : w(parameters).c_str(),
                                  nullptr, SW_SHOWNORMAL) > 32;
}

bool openDocument(const Path& file)
{
    return (INT_PTR)ShellExecuteW(nullptr, nullptr, file.c_str(), nullptr, nullptr, SW_SHOWNORMAL) > 32;
}

}  // namespace forms
