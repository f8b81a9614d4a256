// The self-extracting stub: unpacks the archive appended to its own file into
// the folder it lies in. Every member is checked before anything is written,
// and each one is written under a new temporary name and renamed into place.
#include <windows.h>

#include <string>
#include <vector>

#include "archive.h"
#include "exit_codes.h"
#include "name_clash.h"
#include "replace_question.h"
#include "text/gbk.h"

namespace {

// Reads the running program's own file into memory, has readArchive verify it, and installs the
// members beside it. extract drives everything in a fixed order: the archive, then every name,
// then one question about existing files, and only then the first write. The members point into
// the buffer that readWhole filled, so that buffer has to live until the last install call.
// Messages are put together as GBK, like the member names, and become wide text in tell.
const char kCaption[] = "资料包安装";

void tell(const std::string& gbk, UINT icon = MB_ICONERROR)
{
    MessageBoxW(nullptr, text::wideFromGbk(gbk).c_str(), text::wideFromGbk(kCaption).c_str(),
                MB_OK | MB_TASKMODAL | icon);
}

// GetModuleFileNameW cuts a long path short and returns the full buffer size, so only a result
// below that size is complete. Otherwise the buffer doubles, 260 to 520 and on, and the call is
// repeated. An empty result means failure.
std::wstring ownPath()
{
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buf.data(), DWORD(buf.size()));
        if (n == 0)
            return std::wstring();
        if (n < buf.size())
            return std::wstring(buf.data(), n);
        buf.resize(buf.size() * 2);
    }
}

bool readWhole(const std::wstring& path, std::vector<unsigned char>& out)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    // The size limit keeps the remaining count within a DWORD for ReadFile.
    bool ok = GetFileSizeEx(h, &size) && size.QuadPart < 0x7FFFFFFF;
    if (ok) {
        out.resize(std::size_t(size.QuadPart));
        std::size_t done = 0;
        while (ok && done < out.size()) {
            DWORD got = 0;
            // A read may deliver less than was asked, hence the loop. Zero bytes before the
            // expected end means the file became shorter, and counts as failure instead of looping
            // for ever.
            ok = ReadFile(h, out.data() + done, DWORD(out.size() - done), &got, nullptr) && got > 0;
            done += got;
        }
    }
    CloseHandle(h);
    return ok;
}

bool writeAll(HANDLE h, const unsigned char* data, std::size_t size)
{
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < size) {
        DWORD put = 0;
        ok = WriteFile(h, data + done, DWORD(size - done), &put, nullptr) && put > 0;
        done += put;
    }
    return FlushFileBuffers(h) && ok;
}

// Writes a new file beside target and gives its name, or an empty name.
// Never opens what already stands under a name, file or link: that name is
// passed over.
std::wstring writeTemporary(const std::wstring& target, const unsigned char* data, std::size_t size)
{
    for (int n = 1; n <= 100; ++n) {
        const std::wstring temp = target + L"." + std::to_wstring(n) + L".part";
        HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS)
                continue;
            return std::wstring();
        }
        const bool ok = writeAll(h, data, size);
        if (CloseHandle(h) && ok)
            return temp;
        DeleteFileW(temp.c_str());
        return std::wstring();
    }
    return std::wstring();
}

bool isLink(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The first folder above the member, below base, that is a junction or
// another reparse point: writing below it would land wherever it leads.
std::wstring linkedFolder(const std::wstring& base, const std::wstring& relative)
{
    for (std::size_t sep = relative.find(L'\\'); sep != std::wstring::npos;
         sep = relative.find(L'\\', sep + 1)) {
        const DWORD attrs = GetFileAttributesW((base + L"\\" + relative.substr(0, sep)).c_str());
        if (attrs == INVALID_FILE_ATTRIBUTES)
            break;
        if (isLink(attrs))
            return relative.substr(0, sep);
    }
    return std::wstring();
}

// Creates every folder above the member, below base; one that stands there
// already must be a plain folder.
bool makeFolders(const std::wstring& base, const std::wstring& relative)
{
    for (std::size_t sep = relative.find(L'\\'); sep != std::wstring::npos;
         sep = relative.find(L'\\', sep + 1)) {
        const std::wstring folder = base + L"\\" + relative.substr(0, sep);
        if (!CreateDirectoryW(folder.c_str(), nullptr)) {
            const DWORD attrs = GetFileAttributesW(folder.c_str());
            if (attrs == INVALID_FILE_ATTRIBUTES || !(attrs & FILE_ATTRIBUTE_DIRECTORY) || isLink(attrs))
                return false;
        }
    }
    return true;
}

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool install(const std::wstring& base, const std::wstring& relative, const sfx::MemberView& m)
{
    if (!makeFolders(base, relative))
        return false;
    const std::wstring target = base + L"\\" + relative;
    const std::wstring temp = writeTemporary(target, m.data, m.size);
    if (temp.empty())
        return false;
    if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temp.c_str());
        return false;
    }
    return true;
}

int extract()
{
    const std::wstring self = ownPath();
    std::vector<unsigned char> file;
    if (self.empty() || !readWhole(self, file)) {
        tell("无法读取安装程序文件，安装没有进行。");
        return sfx::kDamaged;
    }
    const std::wstring base = self.substr(0, self.rfind(L'\\'));

    const sfx::ReadResult archive = sfx::readArchive(file.data(), file.size());
    if (archive.error != sfx::ReadError::None) {
        tell("安装程序已损坏，无法安装。请重新下载安装程序。\r\n没有写入任何文件。");
        return sfx::kDamaged;
    }

    std::vector<std::wstring> relatives;
    for (const sfx::MemberView& m : archive.members) {
        if (sfx::checkMemberName(m.name) != sfx::NameProblem::None) {
            tell("安装程序中有不安全的文件名，它会写到安装文件夹之外，已拒绝安装：\r\n" + m.name +
                 "\r\n没有写入任何文件。");
            return sfx::kUnsafeName;
        }
        std::wstring relative = text::wideFromGbk(m.name);
        for (wchar_t& c : relative)
            if (c == L'/')
                c = L'\\';
        relatives.push_back(relative);
    }

    const auto clash = sfx::findNameClash(relatives, [](const std::wstring& a, const std::wstring& b) {
        return CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) - CSTR_EQUAL;
    });
    if (clash) {
        tell("安装程序中有两个文件名在 Windows 上指向同一个位置（字母大小写不同也算同名），已拒绝安装：\r\n" +
             archive.members[clash->first].name + "\r\n" + archive.members[clash->second].name +
             "\r\n没有写入任何文件。");
        return sfx::kUnsafeName;
    }

    for (const std::wstring& r : relatives) {
        const std::wstring link = linkedFolder(base, r);
        if (!link.empty()) {
            tell("安装文件夹中的这个文件夹是一个链接，会把文件写到别处，已拒绝安装：\r\n" + text::gbkFromWide(link) +
                 "\r\n没有写入任何文件。");
            return sfx::kUnsafeName;
        }
    }

    std::vector<std::string> replaced;
    for (std::size_t i = 0; i < relatives.size(); ++i)
        if (exists(base + L"\\" + relatives[i]))
            replaced.push_back(archive.members[i].name);
    if (!replaced.empty()) {
        const int answer =
            MessageBoxW(nullptr, text::wideFromGbk(sfx::replaceQuestion(replaced)).c_str(),
                        text::wideFromGbk(kCaption).c_str(), MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL);
        if (answer != IDYES)
            return sfx::kDeclined;
    }

    for (std::size_t i = 0; i < relatives.size(); ++i) {
        if (!install(base, relatives[i], archive.members[i])) {
            tell("无法写入文件：\r\n" + archive.members[i].name + "\r\n安装没有完成。");
            return sfx::kWriteFailed;
        }
    }
    return sfx::kInstalled;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return extract();
}
