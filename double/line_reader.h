// Splits a byte stream into lines the way a text-mode read does: CR LF reads as
// LF, a lone CR is data, a byte 0x1A ends the input. Lines of any length come
// out whole; the buffers grow to the longest line and are reused.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "byte_stream.h"

class LineReader {
public:
    enum class Status { Line, End, ReadError };

    explicit LineReader(ByteSource& source, size_t chunkSize = 64 * 1024);

    // On Line, line holds the line without its break, valid until the next call.
    Status next(std::string_view& line);

private:
    bool fill();  // false on a read error

    ByteSource& source_;
    std::vector<char> chunk_;
    size_t position_ = 0;
    size_t length_ = 0;
    bool ended_ = false;
    bool failed_ = false;
    std::string spanning_;  // a line that runs over the end of a chunk
};
