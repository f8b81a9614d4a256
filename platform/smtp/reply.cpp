#include "reply.h"

#include <algorithm>

namespace smtp {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool startsWithCode(std::string_view line)
{
    return line.size() >= 3 && isDigit(line[0]) && isDigit(line[1]) && isDigit(line[2]);
}

bool isLastLine(std::string_view line)
{
    // "250-SIZE" announces more lines, while "250 OK" or a bare "250" ends the reply.
    return startsWithCode(line) && (line.size() == 3 || line[3] == ' ');
}

ReplyLine split(std::string_view line)
{
    ReplyLine out;
    // Skips the code and its separator: "250-AUTH LOGIN" gives "AUTH" and "LOGIN".
    std::string_view text = line.size() > 4 ? line.substr(4) : std::string_view();
    std::size_t blank = text.find(' ');
    out.firstWord = std::string(text.substr(0, blank));
    if (blank != std::string_view::npos)
        out.rest = std::string(text.substr(blank + 1));
    return out;
}

}  // namespace

void ReplyReader::feed(std::string_view bytes)
{
    std::size_t room = kMaxReplyBytes - std::min(pending_.size(), kMaxReplyBytes);
    pending_.append(bytes.data(), std::min(bytes.size(), room));
}

// Each byte is looked at once: the search goes on where the last one stopped.
bool ReplyReader::take(Reply& reply)
{
    for (;;) {
        std::size_t end = pending_.find('\n', searched_);
        if (end == std::string::npos) {
            searched_ = pending_.size();
            return false;
        }
        std::string_view line(pending_.data() + lineStart_, end - lineStart_);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines_.push_back(split(line));
        lineStart_ = searched_ = end + 1;
        if (isLastLine(line)) {
            reply.code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
            reply.lines = std::move(lines_);
            lines_.clear();
            pending_.erase(0, lineStart_);
            lineStart_ = searched_ = 0;
            return true;
        }
    }
}

void ReplyReader::clear()
{
    pending_.clear();
    lineStart_ = searched_ = 0;
    lines_.clear();
}

std::vector<std::string> words(std::string_view text)
{
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t blank = text.find(' ', i);
        if (blank == std::string_view::npos)
            blank = text.size();
        // Skips the empty pieces between repeated blanks.
        if (blank > i)
            out.emplace_back(text.substr(i, blank - i));
        i = blank + 1;
    }
    return out;
}


}  // namespace smtp
