// A plain-text mail message (RFC 5322 with MIME): the body goes in Base64 in
// its declared charset, a subject that is not ASCII as an RFC 2047 word.
#pragma once
#include <ctime>
#include <string>

namespace smtp {

struct TextMessage {
    std::string from;     // address, also used for To when to is empty
    std::string to;
    std::string subject;  // in charset; short enough for one encoded word
    std::string charset;  // e.g. "GBK"
    std::string body;     // in charset, lines ending in CR LF
    std::time_t date = 0;
};

// Header and body, every line ending in CR LF, ready for smtpSendMail.
std::string buildTextMessage(const TextMessage& message);

// "Thu, 01 Jan 1970 00:00:00 +0000" for an RFC 5322 Date header, in UTC.
std::string rfc5322Date(std::time_t when);

}  // namespace smtp
