// Reading SMTP replies out of the bytes that arrive (RFC 5321, 4.2): a reply
// is complete with its last line, the one whose three-digit code is followed
// by a blank (or by nothing). Pure; the socket side lives in the client.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace smtp {

struct ReplyLine {
    std::string firstWord;  // after the code and its separator, up to the next blank
    std::string rest;       // what follows that blank
};

struct Reply {
    int code = -1;                 // -1: no reply (time-out or connection error)
    std::vector<ReplyLine> lines;  // every line of the reply, in order
};

class ReplyReader {
public:
    void feed(std::string_view bytes) { pending_.append(bytes.data(), bytes.size()); }
    // Takes the first complete reply off the collected bytes; false while its
    // last line has not arrived. Bytes after it stay for the next reply.
    bool take(Reply& reply);
    void clear() { pending_.clear(); }

private:
    std::string pending_;
};

// The blank-separated words of a text, empty ones skipped.
std::vector<std::string> words(std::string_view text);

}  // namespace smtp
