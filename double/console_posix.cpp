/*
 * Builds each message complete in memory, with line breaks turned into CR LF, then sends the bytes
 * straight to descriptor 1 or 2 without stdio buffering.
 */
#include <cerrno>
#include <string>
#include <unistd.h>

#include "console.h"

namespace {

void appendWithCrLf(std::string& out, std::string_view text)
{
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
}

void writeAll(Stream stream, const std::string& bytes)
{
    int fd = stream == Stream::Out ? 1 : 2;
    const char* data = bytes.data();
    size_t size = bytes.size();
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        // An interrupted call is repeated with the same bytes; a short write moves data on by n,
        // and any other failure drops the rest.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        size -= size_t(n);
    }
}

}  // namespace

void printText(Stream stream, std::string_view text)
{
    std::string out;
    appendWithCrLf(out, text);
    writeAll(stream, out);
}

void printNamed(Stream stream, std::string_view text, const PathText& name)
{
    std::string out;
    appendWithCrLf(out, text);
    // The name is added as it is, so a line feed inside it gets no CR.
    out += name;
    out += "\r\n";
    writeAll(stream, out);
}
