/*
 * Hands out lines as views, into the chunk when a line lies whole inside it and into spanning_
 * when it crosses a chunk's end. next() looks for a line feed from position_ on and calls fill()
 * once the chunk is used up. A refill overwrites the chunk, so the unfinished part of a line is
 * saved first.
 */
#include "line_reader.h"

#include <cstring>

// A chunk of zero bytes would make every read look like the end of the input, so the least size is
// 1.
LineReader::LineReader(ByteSource& source, size_t chunkSize) : source_(source), chunk_(chunkSize ? chunkSize : 1)
{
}

bool LineReader::fill()
{
    std::ptrdiff_t n = source_.read(chunk_.data(), chunk_.size());
    if (n < 0) {
        failed_ = true;
        return false;
    }
    position_ = 0;
    length_ = size_t(n);
    if (n == 0)
        ended_ = true;
    // For the bytes "ab", 0x1A, "cd" length_ becomes 2: "ab" is still delivered, the rest is
    // dropped and the source is not read again.
    if (const void* eof = std::memchr(chunk_.data(), 0x1A, length_)) {
        length_ = size_t(static_cast<const char*>(eof) - chunk_.data());
        ended_ = true;
    }
    return true;
}

LineReader::Status LineReader::next(std::string_view& line)
{
    spanning_.clear();
    bool spans = false;
    for (;;) {
        if (failed_)
            return Status::ReadError;
        if (position_ == length_) {
            if (ended_) {
                // Text after the last break counts as a line, but nothing after it does not:
                // "a\nb" gives two lines, "a\n" gives one.
                if (!spans)
                    return Status::End;
                line = spanning_;  // the last line, without a break: a CR in it is data
                return Status::Line;
            }
            if (!fill())
                return Status::ReadError;
            continue;
        }
        const char* begin = chunk_.data() + position_;
        const char* lf = static_cast<const char*>(std::memchr(begin, '\n', length_ - position_));
        if (!lf) {
            spanning_.append(begin, length_ - position_);
            spans = true;
            position_ = length_;
            continue;
        }
        position_ = size_t(lf - chunk_.data()) + 1;
        if (spans) {
            spanning_.append(begin, size_t(lf - begin));
            line = spanning_;
        } else {
            line = std::string_view(begin, size_t(lf - begin));
        }
        // Done after the parts are joined, so a CR LF split between two chunks is still
        // recognised. One CR goes: "a\r\r\n" gives "a\r".
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return Status::Line;
    }
}
