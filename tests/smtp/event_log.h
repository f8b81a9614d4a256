// The event log that server.js writes, read back by the tests (natively and
// under Wine): one event a line, tab-separated, texts JSON-quoted.
#pragma once
#include <sstream>
#include <string>
#include <vector>

struct ServerEvent {
    std::string kind;                 // connect, cmd, auth, message, close
    std::string session;
    // For cmd the first one is the command line; for auth they are method, account and password.
    std::vector<std::string> fields;  // the rest, unquoted
};

namespace event_log {

// Takes code points up to 0xFFFF; unquote() encodes larger ones itself. 0x5EFA goes through the
// last branch and gives E5 BB BA.
inline void appendUtf8(std::string& out, unsigned cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | cp >> 6);
        out += char(0x80 | (cp & 63));
    } else {
        out += char(0xE0 | cp >> 12);
        out += char(0x80 | (cp >> 6 & 63));
        out += char(0x80 | (cp & 63));
    }
}

// Just enough of JSON's string syntax for what server.js writes.
inline std::string unquote(const std::string& q)
{
    // Text without a leading quote is handed back as it is.
    if (q.size() < 2 || q.front() != '"')
        return q;
    std::string out;
    for (std::size_t i = 1; i + 1 < q.size(); ++i) {
        char c = q[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        char e = q[++i];
        switch (e) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
            unsigned cp = unsigned(std::stoul(q.substr(i + 1, 4), nullptr, 16));
            i += 4;
            if (cp >= 0xD800 && cp < 0xDC00 && q.compare(i + 1, 2, "\\u") == 0) {
                unsigned low = unsigned(std::stoul(q.substr(i + 3, 4), nullptr, 16));
                // Leaves i on the last hex digit of the second escape; the loop's ++i then moves
                // past it.
                i += 6;
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                out += char(0xF0 | cp >> 18);
                out += char(0x80 | (cp >> 12 & 63));
                out += char(0x80 | (cp >> 6 & 63));
                out += char(0x80 | (cp & 63));
            } else {
                appendUtf8(out, cp);
            }
            break;
        }
        // Covers the escaped quote, backslash and slash, which stand for themselves.
        default: out += e;
        }
    }
    return out;
}

}  // namespace event_log

// Splitting at raw tabs before unquoting works because a tab inside a JSON-quoted text is written
// as \t. The other way round, such texts would be cut apart.
inline std::vector<ServerEvent> parseEvents(const std::string& log)
{
    std::vector<ServerEvent> out;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> parts;
        std::stringstream split(line);
        std::string part;
        while (std::getline(split, part, '\t'))
            parts.push_back(event_log::unquote(part));
        // Kind and session are both needed below, so a line short of either is skipped.
        if (parts.size() < 2)
            continue;
        out.push_back({parts[0], parts[1], std::vector<std::string>(parts.begin() + 2, parts.end())});
    }
    return out;
}

inline std::vector<ServerEvent> ofKind(const std::vector<ServerEvent>& events, const std::string& kind)
{
    std::vector<ServerEvent> out;
    for (const ServerEvent& e : events)
        if (e.kind == kind)
            out.push_back(e);
    return out;
}

inline bool hasEvent(const std::vector<ServerEvent>& events, const std::string& kind)
{
    return !ofKind(events, kind).empty();
}
