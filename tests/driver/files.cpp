// Folders and files of a test, and the failure note shared by the driver.
#include "internal.h"

#include <cwctype>

namespace ui {

namespace {
// Holds the driver's single failure note and the path, folder and file helpers that tests build
// on. fail() overwrites the note and success does not clear it, so it is meaningful only right
// after a call that failed. freshFolder() ties the helpers together: it takes tempRoot(), adds a
// unique name with joinPath(), clears leftovers with removeTree() and creates the result with
// makeFolders().
std::string gFailure;
}

const std::string& lastFailure() { return gFailure; }

void fail(const std::string& why) { gFailure = why; }

std::string utf8(std::wstring_view text)
{
    // WideCharToMultiByte treats a length of 0 as an error, so empty text returns early. Otherwise
    // the first call measures and the second fills; with an explicit length, no terminating zero
    // is counted.
    if (text.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring windowsPath(std::wstring_view path)
{
    std::wstring out(path);
    // "/tmp/x" becomes "Z:\tmp\x". The loop below turns slashes in other paths too, so "C:/t"
    // becomes "C:\t".
    if (!out.empty() && out[0] == L'/') out = L"Z:" + out;
    for (wchar_t& c : out)
        if (c == L'/') c = L'\\';
    return out;
}

std::wstring tempRoot()
{
    wchar_t buf[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"UIDRIVER_TMP", buf, MAX_PATH);
    std::wstring root;
    // 0 means the variable is unset or empty. A value that does not fit returns the size it needs
    // and no usable text; both cases fall back to the system's folder.
    if (n > 0 && n < MAX_PATH) {
        root = windowsPath(buf);
    } else {
        n = GetTempPathW(MAX_PATH, buf);
        root.assign(buf, n);
    }
    while (!root.empty() && root.back() == L'\\') root.pop_back();
    return root;
}

std::wstring joinPath(std::wstring_view folder, std::wstring_view name)
{
    std::wstring out(folder);
    if (!out.empty() && out.back() != L'\\') out += L'\\';
    out += name;
    return out;
}

bool makeFolders(const std::wstring& path)
{
    if (fileExists(path)) return true;
    size_t slash = path.find_last_of(L'\\');
    // Parents are made first. For "Z:\a\b" the last backslash is at 4, so "Z:\a" is made by
    // recursion; there it is at 2, which ends the recursion before the bare drive. A failed parent
    // shows up as a failure of the CreateDirectoryW below.
    if (slash != std::wstring::npos && slash > 2) makeFolders(path.substr(0, slash));
    return CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool removeTree(const std::wstring& path)
{
    DWORD attrs = GetFileAttributesW(path.c_str());
    // A path that does not exist counts as removed, so freshFolder() can call this without
    // checking.
    if (attrs == INVALID_FILE_ATTRIBUTES) return true;
    if (!(attrs & FILE_ATTRIBUTE_DIRECTORY)) {
        // DeleteFileW refuses read-only files, so the attributes are reset first.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        return DeleteFileW(path.c_str());
    }
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(joinPath(path, L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") removeTree(joinPath(path, name));
        } while (FindNextFileW(search, &found));
        // The search must be closed before the folder is removed, since an open search handle
        // keeps it in use.
        FindClose(search);
    }
    // Results from inside the loop can be ignored: whatever could not be deleted leaves the folder
    // non-empty, and this call then fails.
    return RemoveDirectoryW(path.c_str());
}

std::wstring freshFolder(std::wstring_view name)
{
    static int counter = 0;
    std::wstring path = joinPath(tempRoot(), std::wstring(name) + L"-" + std::to_wstring(GetCurrentProcessId()) +
                                                 L"-" + std::to_wstring(++counter));
    // The process id and the counter make the name unique among running tests, as in
    // "sample-4321-1". Windows reuses process ids, though, so an earlier run may have left the
    // same name behind.
    removeTree(path);
    if (!makeFolders(path)) fail("cannot make the folder " + utf8(path));
    return path;
}

std::wstring ownFolder()
{
    wchar_t buf[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH);
    std::wstring path(buf, n);
    return path.substr(0, path.find_last_of(L'\\'));
}

bool copyFileTo(const std::wstring& from, const std::wstring& to)
{
    if (CopyFileW(from.c_str(), to.c_str(), FALSE)) return true;
    fail("cannot copy " + utf8(from) + " to " + utf8(to) + " (error " + std::to_string(GetLastError()) + ")");
    return false;
}

bool fileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool readFile(const std::wstring& path, std::string* bytes)
{
    bytes->clear();
    // The wide sharing flags allow reading a file that a program under test still holds open for
    // writing.
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        fail("cannot open " + utf8(path) + " (error " + std::to_string(GetLastError()) + ")");
        return false;
    }
    // Reads in pieces until a successful read returns 0 bytes, which marks the end of the file.
    char buf[65536];
    DWORD got = 0;
    bool ok = true;
    while ((ok = ReadFile(f, buf, sizeof buf, &got, nullptr)) && got > 0) bytes->append(buf, got);
    CloseHandle(f);
    return ok;
}

bool writeFile(const std::wstring& path, std::string_view bytes)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        fail("cannot create " + utf8(path) + " (error " + std::to_string(GetLastError()) + ")");
        return false;
    }
    DWORD done = 0;
    // A write that stores fewer bytes than asked counts as a failure too.
    bool ok = WriteFile(f, bytes.data(), DWORD(bytes.size()), &done, nullptr) && done == bytes.size();
    CloseHandle(f);
    if (!ok) fail("cannot write " + utf8(path));
    return ok;
}

}  // namespace ui
