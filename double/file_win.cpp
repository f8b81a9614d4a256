/*
 * Reads the input and writes the copy through Win32 handles, each owned by one object. Names pass
 * through longPathForm before they reach CreateFileW or DeleteFileW. openCopy keeps the old
 * contents, so isFile has to be asked before empty, and empty called before the first write.
 */
#include <windows.h>

#include "files.h"

namespace {

// Names whose full path is longer than MAX_PATH open only in their long
// form (\\?\ and the full path), however short the name itself.
std::wstring longPathForm(const std::wstring& name)
{
    if (name.compare(0, 4, L"\\\\?\\") == 0)
        return name;
    // With no buffer the call returns the size needed, terminating null included; the second call
    // returns the length without it, so n >= size means the path no longer fitted.
    DWORD size = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return name;
    std::wstring full(size, L'\0');
    DWORD n = GetFullPathNameW(name.c_str(), size, &full[0], nullptr);
    if (n == 0 || n >= size)
        return name;
    full.resize(n);
    // MAX_PATH is 260, so a full path of 247 characters keeps its name as given and one of 248
    // gets the prefix.
    if (full.size() < MAX_PATH - 12)
        return name;
    // A network path needs its own prefix in place of its two leading backslashes:
    // \\server\share\x becomes \\?\UNC\server\share\x.
    if (full.compare(0, 2, L"\\\\") == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

class WinInput : public ByteSource {
public:
    explicit WinInput(HANDLE file) : file_(file) {}
    ~WinInput() override { CloseHandle(file_); }

    std::ptrdiff_t read(char* buffer, size_t capacity) override
    {
        // ReadFile counts in 32 bits; the cap keeps a larger capacity from being cut to its low
        // bits, and a short read is allowed.
        DWORD want = capacity > (1u << 30) ? (1u << 30) : DWORD(capacity);
        DWORD got = 0;
        // A pipe whose writer has closed its end reports this error, which here is the normal end
        // of input.
        if (!ReadFile(file_, buffer, want, &got, nullptr))
            return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
        return std::ptrdiff_t(got);
    }

private:
    HANDLE file_;
};

class WinCopy : public CopyOutput {
public:
    explicit WinCopy(HANDLE file) : file_(file) {}
    ~WinCopy() override { close(); }

    bool write(const char* data, size_t size) override
    {
        while (size > 0) {
            DWORD chunk = size > (1u << 30) ? (1u << 30) : DWORD(size);
            DWORD written = 0;
            if (!WriteFile(file_, data, chunk, &written, nullptr) || written == 0)
                return false;
            data += written;
            size -= written;
        }
        return true;
    }

    bool isFile(const PathText& name) override
    {
        // Asks for no access rights, since file information is enough to compare identity; the
        // backup flag lets a folder be opened too.
        HANDLE other = CreateFileW(longPathForm(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (other == INVALID_HANDLE_VALUE)
            return false;
        BY_HANDLE_FILE_INFORMATION a, b;
        bool same = GetFileInformationByHandle(file_, &a) && GetFileInformationByHandle(other, &b) &&
                    a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
                    a.nFileIndexLow == b.nFileIndexLow;
        CloseHandle(other);
        return same;
    }

    // SetEndOfFile cuts at the current position, which is the start only until the first write.
    bool empty() override
    {
        // A device has nothing to empty.
        return GetFileType(file_) != FILE_TYPE_DISK || SetEndOfFile(file_) != 0;
    }

    bool close() override
    {
        if (file_ == INVALID_HANDLE_VALUE)
            return true;
        HANDLE file = file_;
        // Marks the object closed first, so the destructor does not close the handle twice.
        file_ = INVALID_HANDLE_VALUE;
        return CloseHandle(file) != 0;
    }

private:
    HANDLE file_;
};

}  // namespace

std::unique_ptr<ByteSource> openInput(const PathText& name)
{
    // Sharing for writing lets openCopy open this same file while the input is held, so that
    // isFile can recognise it.
    HANDLE file = CreateFileW(longPathForm(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    return std::make_unique<WinInput>(file);
}

std::unique_ptr<CopyOutput> openCopy(const PathText& name)
{
    HANDLE file = CreateFileW(longPathForm(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    return std::make_unique<WinCopy>(file);
}

void removeFile(const PathText& name)
{
    DeleteFileW(longPathForm(name).c_str());
}
