// The pure parts of the report: Base64, reading replies, the settings file and
// the report message. Compiled with GBK literals, as scaletool is.
#include <gtest/gtest.h>

#include <chrono>

#include "base64.h"
#include "message.h"
#include "reply.h"
#include "report_message.h"
#include "report_settings.h"

namespace {

TEST(Base64, Rfc4648VectorsAndHighBytes)
{
    // The last case passes its length because the bytes contain NULs: built from the bare literal,
    // the string would end at the first one and be empty. The 0xFF inputs catch an encoder that
    // shifts signed chars, since sign extension would spill into neighbouring sextets.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe\xfd", "//79"}, {"\xff", "/w=="},
        {std::string("\0a\0b", 4), "AGEAYg=="},
    };
    for (const auto& [in, want] : cases)
        EXPECT_EQ(smtp::base64(in), want) << "input of " << in.size() << " bytes";
}

struct ReplyCase {
    const char* name;
    // Fed one by one with a take after each, so the reply may become complete only at the last
    // chunk.
    std::vector<std::string> chunks;
    int code;  // -1: not complete
    // Expected firstWord and rest of each line; not compared when code is -1.
    std::vector<std::pair<std::string, std::string>> lines;
};

TEST(ReplyReader, CollectsUntilTheLastLine)
{
    // "cut anywhere" joins to "250-AUTH LOGIN\r\n250 OK\r\n" and is complete only when the lone
    // "\n" arrives. In "text before the code line" the first four characters are dropped as if
    // they were a code and its separator, so "hello" leaves "o"; the code comes from the line that
    // ends the reply.
    const ReplyCase cases[] = {
        {"one line", {"250 OK\r\n"}, 250, {{"OK", ""}}},
        {"words split", {"250-mail.example Hello there\r\n250 AUTH LOGIN PLAIN\r\n"}, 250,
         {{"mail.example", "Hello there"}, {"AUTH", "LOGIN PLAIN"}}},
        {"cut anywhere", {"25", "0-AUTH LO", "GIN\r\n250 O", "K\r", "\n"}, 250, {{"AUTH", "LOGIN"}, {"OK", ""}}},
        {"continuation only", {"250-one\r\n250-two\r\n"}, -1, {}},
        {"last line not ended", {"250 OK"}, -1, {}},
        {"bare code", {"250-x\r\n250\r\n"}, 250, {{"x", ""}, {"", ""}}},
        {"LF alone", {"220 hi\n"}, 220, {{"hi", ""}}},
        {"four digits are no code", {"2500 x\r\n"}, -1, {}},
        {"text before the code line", {"hello\r\n221 bye\r\n"}, 221, {{"o", ""}, {"bye", ""}}},
        {"AUTH=LOGIN is one word", {"250 AUTH=LOGIN PLAIN\r\n"}, 250, {{"AUTH=LOGIN", "PLAIN"}}},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        smtp::ReplyReader reader;
        smtp::Reply reply;
        bool complete = false;
        for (const std::string& chunk : c.chunks) {
            EXPECT_FALSE(complete) << "complete before the last chunk";
            reader.feed(chunk);
            complete = reader.take(reply);
        }
        EXPECT_EQ(complete ? reply.code : -1, c.code);
        if (!complete)
            continue;
        std::vector<std::pair<std::string, std::string>> got;
        for (const smtp::ReplyLine& l : reply.lines)
            got.emplace_back(l.firstWord, l.rest);
        EXPECT_EQ(got, c.lines);
    }
}

TEST(ReplyReader, BytesAfterAReplyWaitForTheNext)
{
    smtp::ReplyReader reader;
    smtp::Reply reply;
    // One feed holds a whole reply and the start of another. The first take must remove only its
    // own bytes and the failed take must lose none, so that "221 sec" and "ond\r\n" still join.
    reader.feed("250 first\r\n221 sec");
    ASSERT_TRUE(reader.take(reply));
    EXPECT_EQ(reply.code, 250);
    EXPECT_FALSE(reader.take(reply)) << "the second reply is not complete yet";
    reader.feed("ond\r\n");
    ASSERT_TRUE(reader.take(reply));
    EXPECT_EQ(reply.code, 221);
    // The same Reply object is reused, so finding "second" at index 0 also shows that take
    // replaces the old lines instead of appending to them.
    EXPECT_EQ(reply.lines.at(0).firstWord, "second");
}

// Replies at the size cap and past it, fed a byte at a time or in 512-byte
// reads, as the client does; taking after every feed costs time linear in
// the reply's size.
TEST(ReplyReader, LongRepliesUpToTheCap)
{
    const std::string line = "250-AUTH LOGIN PLAIN\r\n";
    std::string atCap;
    std::size_t lines = 2;  // the 250- lines, one without a code, the last
    // The 10 bytes held back are the closing "\r\n250 OK\r\n". The loop stops when another 22-byte
    // line no longer fits, which leaves 0 to 21 bytes for the x padding and keeps the subtraction
    // below from wrapping.
    for (; atCap.size() + line.size() + 10 <= smtp::kMaxReplyBytes; ++lines)
        atCap += line;
    atCap += std::string(smtp::kMaxReplyBytes - atCap.size() - 10, 'x') + "\r\n250 OK\r\n";
    ASSERT_EQ(atCap.size(), smtp::kMaxReplyBytes);
    std::string overCap = atCap;
    // The extra byte pushes the final LF one past the cap, so the reply is still unfinished when
    // kMaxReplyBytes bytes have been read.
    overCap.insert(0, "x");
    const struct {
        const char* name;
        std::string bytes;
        std::size_t read;
        bool taken;
    } cases[] = {
        {"a reply of exactly the cap, a byte a read", atCap, 1, true},
        {"a reply of exactly the cap, 512 bytes a read", atCap, 512, true},
        {"a byte more, a byte a read", overCap, 1, false},
        {"8 MiB without a line end", std::string(8 << 20, 'x'), 512, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        smtp::ReplyReader reader;
        smtp::Reply reply;
        bool taken = false, full = false;
        std::size_t at = 0;
        auto start = std::chrono::steady_clock::now();
        // The position grows by the full read size even when the last piece is shorter, so it can
        // end past the data; the bound checked below allows one read beyond the cap for this.
        for (; at < c.bytes.size() && !taken && !full; at += c.read) {
            reader.feed(std::string_view(c.bytes).substr(at, c.read));
            taken = reader.take(reply);
            // A taken reply wins over a full buffer: one of exactly the cap counts as taken,
            // whatever full() would say.
            full = !taken && reader.full();
        }
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(full, !c.taken) << "refused once past the cap";
        EXPECT_LE(at, smtp::kMaxReplyBytes + c.read) << "fed on after the cap";
        EXPECT_LT(ms.count(), 1000) << "reading took " << ms.count() << " ms";
        if (taken) {
            EXPECT_EQ(reply.code, 250);
            EXPECT_EQ(reply.lines.size(), lines);
        }
    }
}

struct SettingsCase {
    const char* name;
    std::string file;
    // In the order server, account, password; {} expects all three to be empty.
    ReportSettings want;
};

TEST(ReportSettings, ReadFromTheReportSection)
{
    // A line with a lone CR or a NUL is dropped whole, not cut short: "server=mail\rRSET" leaves
    // the server empty, not "mail", and the account on the next line is still read. A value runs
    // from the first equals sign, so "password=a=b" gives "a=b". Keys before a section header or
    // under another one don't count.
    const SettingsCase cases[] = {
        {"plain", "[report]\r\nserver=mail.example.com\r\naccount=a@example.com\r\npassword=secret\r\n",
         {"mail.example.com", "a@example.com", "secret"}},
        {"empty file", "", {}},
        {"LF line ends, no final line end", "[report]\nserver=10.0.0.1\npassword=x", {"10.0.0.1", "", "x"}},
        {"case and blanks", " [ Report ] \r\n  SERVER =  m.example \t\r\nAccount= a \r\n", {"m.example", "a", ""}},
        {"other sections ignored",
         "server=top\r\n[other]\r\nserver=other\r\n[report]\r\naccount=me\r\n[more]\r\npassword=no\r\n",
         {"", "me", ""}},
        {"comments", "[report]\r\n;server=commented\r\n# password=commented\r\naccount=x\r\n", {"", "x", ""}},
        {"first key holds", "[report]\r\nserver=one\r\nserver=two\r\n", {"one", "", ""}},
        {"lone CR refused", "[report]\r\nserver=mail\rRSET\r\naccount=a\r\n", {"", "a", ""}},
        {"NUL refused", std::string("[report]\r\npassword=se") + '\0' + "cret\r\naccount=a\r\n", {"", "a", ""}},
        {"equals sign in the value", "[report]\r\npassword=a=b\r\n", {"", "", "a=b"}},
        {"GBK bytes kept", "[report]\r\naccount=报告\r\n", {"", "报告", ""}},
        {"UTF-8 BOM", "\xEF\xBB\xBF[report]\r\nserver=s\r\n", {"s", "", ""}},
        {"no equals sign", "[report]\r\nserver\r\n", {}},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReportSettings got = parseReportSettings(c.file);
        EXPECT_EQ(got.server, c.want.server);
        EXPECT_EQ(got.account, c.want.account);
        // Compared as a bool because EXPECT_EQ on the two strings would print both when they
        // differ.
        EXPECT_EQ(got.password == c.want.password, true) << "password differs (not printed)";
    }
}

TEST(MailMessage, DatesInUtc)
{
    // 1700000000 is 19675 days and 80000 seconds, hence 22:13:20; 19675 leaves 5 when divided by
    // 7, and five days after Thursday is Tuesday. The other cases cover the leap day of a century
    // year and a time before 1970.
    const std::pair<std::time_t, std::string> cases[] = {
        {0, "Thu, 01 Jan 1970 00:00:00 +0000"},
        {951782400, "Tue, 29 Feb 2000 00:00:00 +0000"},
        {1700000000, "Tue, 14 Nov 2023 22:13:20 +0000"},
        {-86400, "Wed, 31 Dec 1969 00:00:00 +0000"},
    };
    for (const auto& [when, want] : cases)
        EXPECT_EQ(smtp::rfc5322Date(when), want) << "for " << (long long)when;
}

TEST(ReportMessage, UserTextStaysInTheBody)
{
    // The line breaks would start a new header field if the text reached the head, and a lone "."
    // would end the SMTP data if it were sent as it stands.
    ReportTexts texts{"建议\r\nBcc: victim@example.com\r\n.\r\nRSET", " 7", "剑\r\n普通 (绿色练化石)"};
    std::string message = reportMessage("me@example.com", texts, 0);
    std::size_t headerEnd = message.find("\r\n\r\n");
    ASSERT_NE(headerEnd, std::string::npos);
    // Keeps the CRLF of the last field, while the body starts after the blank line.
    std::string head = message.substr(0, headerEnd + 2);
    std::string body = message.substr(headerEnd + 4);
    const char* wantHead =
        "From: <me@example.com>\r\nTo: <me@example.com>\r\nSubject: =?GBK?B?c2NhbGV0b29sIM7KzOKxqLjm?=\r\n"
        "Date: Thu, 01 Jan 1970 00:00:00 +0000\r\nMIME-Version: 1.0\r\n"
        "Content-Type: text/plain; charset=GBK\r\nContent-Transfer-Encoding: base64\r\n";
    // An exact match, so a single added field such as Bcc fails the test.
    EXPECT_EQ(head, wantHead);
    for (std::size_t at = 0; at < body.size();) {
        std::size_t end = body.find("\r\n", at);
        // Must stop the test: with npos, end + 2 would wrap to 1 and the loop would run over the
        // body again.
        ASSERT_NE(end, std::string::npos) << "body line not ended";
        std::string line = body.substr(at, end - at);
        EXPECT_LE(line.size(), 76u) << line;
        // The dot is not in this alphabet, so no body line can be the "." that ends the data.
        EXPECT_EQ(line.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos) << "not Base64: " << line;
        at = end + 2;
    }
}

TEST(ReportMessage, FailedRunTextsOnlyAfterAFailedRun)
{
    EXPECT_EQ(reportBody({"很好", "", ""}), "建议:\r\n很好\r\n");
    // An empty suggestion keeps its heading and an empty line; a blank line then separates the
    // part on the failed run, which is left out above where the other two texts are empty.
    EXPECT_EQ(reportBody({"", "3", "剑\r\n普通 (绿色练化石)"}),
              "建议:\r\n\r\n\r\n倍化失败\r\n倍数:\r\n3\r\n武器和炼化属性:\r\n剑\r\n普通 (绿色练化石)\r\n");
}

}  // namespace
