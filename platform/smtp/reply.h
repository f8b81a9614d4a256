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

// Far above any real reply; a longer one is refused rather than collected.
constexpr std::size_t kMaxReplyBytes = 64 * 1024;

// Meant to be fed and taken from in turn: take() after every feed().
class ReplyReader {
public:
    // Collects at most kMaxReplyBytes; what comes beyond is dropped.
    void feed(std::string_view bytes);
    // Takes the first complete reply off the collected bytes; false while its
    // last line has not arrived. Bytes after it stay for the next reply.
    bool take(Reply& reply);
    // After take() gave false: the reply has reached kMaxReplyBytes without
    // its last line, so it can never be taken.
    bool full() const { return pending_.size() >= kMaxReplyBytes; }
    void clear();

private:
    std::string pending_;
    std::size_t lineStart_ = 0;     // of the line not yet ended
    std::size_t searched_ = 0;      // for a line end, so far
    std::vector<ReplyLine> lines_;  // the ended lines of the reply being collected
};

// The blank-separated words of a text, empty ones skipped.
std::vector<std::string> words(std::string_view text);

}  // namespace smtp
