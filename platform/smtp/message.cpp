/*
 * Composes a complete mail message as one string. buildTextMessage writes the headers, a blank
 * line and the body, using the helpers to encode the subject where needed, format the date and
 * wrap the Base64 body. No state is kept between calls.
 */
#include "message.h"

#include <cstdio>

#include "base64.h"

namespace smtp {

namespace {

// Control characters fail the test too, so a subject containing a line break is encoded and cannot
// start a new header.
bool isPrintableAscii(const std::string& text)
{
    for (unsigned char c : text)
        if (c < ' ' || c > '~')
            return false;
    return true;
}

std::string headerText(const std::string& text, const std::string& charset)
{
    if (isPrintableAscii(text))
        return text;
    return "=?" + charset + "?B?" + base64(text) + "?=";
}

std::string base64Lines(const std::string& bytes)
{
    std::string encoded = base64(bytes);
    std::string out;
    // MIME allows 76 characters to an encoded line: 100 characters give lines of 76 and 24. An
    // empty body gives none.
    for (std::size_t i = 0; i < encoded.size(); i += 76)
        out += encoded.substr(i, 76) + "\r\n";
    return out;
}

}  // namespace

std::string rfc5322Date(std::time_t when)
{
    // Starts with Thursday because day 0, 1 January 1970, was one.
    static const char* const kDays[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    long long seconds = (long long)when;
    long long days = seconds / 86400;
    long long inDay = seconds % 86400;
    // Division rounds towards zero, so times before 1970 need a correction: -1 becomes day -1,
    // second 86399, which is 23:59:59 on 31 December 1969.
    if (inDay < 0) {
        inDay += 86400;
        --days;
    }
    int weekday = int(((days % 7) + 7) % 7);
    // Civil date from a day count (Howard Hinnant's algorithm).
    long long z = days + 719468;
    // An era is 400 years or 146097 days, with years counted from March so the leap day comes
    // last. Day 0 gives era 4, yoe 369, doy 306 and mp 10: 1 January.
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long doe = z - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    int day = int(doy - (153 * mp + 2) / 5 + 1);
    int month = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March year before, hence the extra one: 369 + 1600 + 1 =
    // 1970.
    long long year = yoe + era * 400 + (month <= 2);
    char out[64];
    std::snprintf(out, sizeof out, "%s, %02d %s %lld %02d:%02d:%02d +0000", kDays[weekday], day,
                  kMonths[month - 1], year, int(inDay / 3600), int(inDay / 60 % 60), int(inDay % 60));
    return out;
}

std::string buildTextMessage(const TextMessage& message)
{
    const std::string& to = message.to.empty() ? message.from : message.to;
    std::string out;
    out += "From: <" + message.from + ">\r\n";
    out += "To: <" + to + ">\r\n";
    out += "Subject: " + headerText(message.subject, message.charset) + "\r\n";
    out += "Date: " + rfc5322Date(message.date) + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: text/plain; charset=" + message.charset + "\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "\r\n";
    out += base64Lines(message.body);
    return out;
}

}  // namespace smtp
