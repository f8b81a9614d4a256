/*
 * Parses ini bytes in one pass: each line is cut off the front of the view, stripped of its line
 * end and outer blanks, then either sets the section state or is tried as key=value. inReport and
 * seen carry over between lines, so line order matters. Only an accepted value is copied into the
 * result.
 */
#include "report_settings.h"

#include "text/ascii.h"

namespace {

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool safeValue(std::string_view value)
{
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

}  // namespace

ReportSettings parseReportSettings(std::string_view bytes)
{
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    ReportSettings out;
    bool seen[3] = {};
    bool inReport = false;
    while (!bytes.empty()) {
        std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        // Without a last LF, end is npos and end + 1 would wrap to 0; nothing would be removed and
        // the loop would never finish.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = trimmed(line);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            std::size_t close = line.find(']');
            inReport = close != std::string_view::npos &&
                       text::equalsIgnoringAsciiCase(trimmed(line.substr(1, close - 1)), "report");
            continue;
        }
        std::size_t equals = line.find('=');
        if (!inReport || equals == std::string_view::npos)
            continue;
        std::string_view key = trimmed(line.substr(0, equals));
        std::string_view value = trimmed(line.substr(equals + 1));
        static const char* const kKeys[] = {"server", "account", "password"};
        std::string* fields[] = {&out.server, &out.account, &out.password};
        for (int i = 0; i < 3; ++i) {
            if (seen[i] || !text::equalsIgnoringAsciiCase(key, kKeys[i]))
                continue;
            // Marked before the value is checked, so a refused first value still blocks later
            // repeats and the field stays empty.
            seen[i] = true;
            if (safeValue(value))
                *fields[i] = std::string(value);
        }
    }
    return out;
}
