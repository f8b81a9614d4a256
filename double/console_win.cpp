/*
 * Widens GBK message text to UTF-16, puts in the CR LF breaks and joins file names in that form.
 * The finished text is converted back to GBK when the target is not a console.
 */
#include <windows.h>

#include "console.h"
#include "text/gbk.h"

namespace {

std::wstring wideWithCrLf(std::string_view gbk)
{
    std::wstring wide = text::wideFromGbk(gbk);
    std::wstring out;
    out.reserve(wide.size() + 8);
    for (wchar_t c : wide) {
        if (c == L'\n')
            out += L'\r';
        out += c;
    }
    return out;
}

// A console gets UTF-16, so the text reads right under any code page; a file or
// pipe gets the program's GBK bytes.
void writeWide(Stream stream, const std::wstring& wide)
{
    HANDLE handle = GetStdHandle(stream == Stream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    // The handle is null when the process has no such standard stream; the message is then
    // dropped.
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return;
    DWORD mode = 0;
    // GetConsoleMode fails for files and pipes, so its success is the test for a console; the mode
    // value goes unused.
    if (GetConsoleMode(handle, &mode)) {
        DWORD written = 0;
        WriteConsoleW(handle, wide.data(), DWORD(wide.size()), &written, nullptr);
        return;
    }
    std::string bytes = text::gbkFromWide(wide);
    const char* data = bytes.data();
    size_t size = bytes.size();
    while (size > 0) {
        DWORD written = 0;
        if (!WriteFile(handle, data, DWORD(size), &written, nullptr) || written == 0)
            return;
        data += written;
        size -= written;
    }
}

}  // namespace

void printText(Stream stream, std::string_view text)
{
    writeWide(stream, wideWithCrLf(text));
}

void printNamed(Stream stream, std::string_view text, const PathText& name)
{
    // The name is already UTF-16 and skips the GBK step, so a console can show characters that GBK
    // lacks.
    writeWide(stream, wideWithCrLf(text) + name + L"\r\n");
}
