// The SMTP client against a scripted peer: the exact lines it sends, replies
// no real server gives, the reply time-out, and hostile peers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "base64.h"
#include "heap_peak.h"
#include "scripted_peer.h"
#include "smtp.h"

namespace {

using Lines = std::vector<std::string>;
using Script = std::vector<PeerStep>;
using Clock = std::chrono::steady_clock;

const char kGreeting[] = "220 peer ready\r\n";

// The name the client is expected to announce in EHLO and HELO. The buffer is zeroed and one byte
// longer than the size passed, so a name cut at 100 bytes still ends in a zero.
std::string hostName()
{
    char name[101] = {};
    gethostname(name, 100);
    return name;
}

// Brackets make empty lines visible in a failure message: "DATA" and an empty line become "[DATA]
// [] ".
std::string join(const Lines& lines)
{
    std::string out;
    for (const std::string& l : lines)
        out += "[" + l + "] ";
    return out;
}

Script concat(std::initializer_list<Script> parts)
{
    Script out;
    for (const Script& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

long long msSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

const std::string kUser = "report@example.com";
const std::string kPassword = "p\xC3\xA4ss word";
const std::string kEhlo = "EHLO " + hostName();
const std::string kHelo = "HELO " + hostName();
const std::string kUser64 = smtp::base64(kUser);
const std::string kPassword64 = smtp::base64(kPassword);
// Three parts separated by zero bytes, the first left empty. The leading zero needs the count form
// of std::string, because a literal "\0" would be read as an empty C string.
const std::string kPlain64 = smtp::base64(std::string(1, '\0') + kUser + '\0' + kPassword);

// Each line() holds the next reply back until the client has sent its part: the command, then the
// account, then the password.
Script loginExchange() { return {line(), send("334 VXNlcm5hbWU6\r\n"), line(), send("334 UGFzc3dvcmQ6\r\n"), line(), send("235 ok\r\n")}; }
Script plainExchange() { return {line(), send("334 \r\n"), line(), send("235 ok\r\n")}; }

// The login path a server's EHLO reply leads to.
struct MechanismCase {
    const char* name;
    const char* ehloReply;
    // Steps after the EHLO reply; empty where the client should not try to log in.
    Script exchange;
    Lines expected;  // after EHLO, before the closing QUIT
};

// The cases pin down these rules: LOGIN is taken before PLAIN even when listed after it,
// AUTH=LOGIN counts only when there is no AUTH line, and a reply with no usable mechanism still
// gives true, with the connection open and no login attempted.
TEST(SmtpDialogue, MechanismChosenFromTheEhloReply)
{
    const Lines login = {"AUTH LOGIN", kUser64, kPassword64};
    const Lines plain = {"AUTH PLAIN", kPlain64};
    const MechanismCase cases[] = {
        {"AUTH=LOGIN alone", "250-peer\r\n250-AUTH=LOGIN\r\n250 OK\r\n", loginExchange(), login},
        {"lower case, PLAIN first", "250-peer\r\n250-auth plain login\r\n250 OK\r\n", loginExchange(), login},
        {"AUTH line wins over AUTH=LOGIN", "250-peer\r\n250-AUTH PLAIN\r\n250-AUTH=LOGIN\r\n250 OK\r\n", plainExchange(), plain},
        {"AUTH in the last line", "250-peer\r\n250-SIZE 100\r\n250 AUTH LOGIN\r\n", loginExchange(), login},
        {"last line a bare code", "250-peer\r\n250-AUTH PLAIN\r\n250\r\n", plainExchange(), plain},
        {"only other mechanisms", "250-peer\r\n250-AUTH CRAM-MD5 XOAUTH2\r\n250 OK\r\n", {}, {}},
        {"AUTH=LOGIN beside an AUTH line without it", "250-peer\r\n250-AUTH CRAM-MD5\r\n250-AUTH=LOGIN\r\n250 OK\r\n", {}, {}},
    };
    for (const MechanismCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPeer peer({concat({{send(kGreeting), line(), send(c.ehloReply)}, c.exchange})});
        bool result = smtpConnectAndLogin("127.0.0.1", peer.port(), kUser, kPassword, 1000);
        EXPECT_TRUE(result) << "expected true, got false";
        EXPECT_TRUE(smtpIsConnected()) << "the connection should stay open after true";
        // Must come before finish(), which waits for the peer's thread. That thread reads until
        // the client closes, so an open connection would cost 5 s and the QUIT would be missing
        // from the lines.
        smtpDisconnect();
        Lines expected = {kEhlo};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        expected.push_back("QUIT");
        auto got = peer.finish();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], expected) << "expected " << join(expected) << "\ngot      " << join(got[0]);
    }
}

// How the server answers the steps of AUTH LOGIN.
struct AuthReplyCase {
    const char* name;
    // Where this ends early the peer stays silent but goes on recording lines, unless the last
    // step is hangUp(); then even a QUIT goes unrecorded.
    Script exchange;
    bool result;
    Lines expected;  // after EHLO
};

// The text behind 334 must not matter: "334 a" and "334 b" still have to bring the account and
// then the password. A 235 straight after the command completes the login with neither of them
// sent.
TEST(SmtpDialogue, AuthRepliesDecide)
{
    const AuthReplyCase cases[] = {
        {"235 at once", {line(), send("235 ok\r\n")}, true, {"AUTH LOGIN", "QUIT"}},
        {"535 after the password",
         {line(), send("334 a\r\n"), line(), send("334 b\r\n"), line(), send("535 no\r\n")},
         false, {"AUTH LOGIN", kUser64, kPassword64, "QUIT"}},
        {"504 after the account", {line(), send("334 a\r\n"), line(), send("504 no\r\n")}, false,
         {"AUTH LOGIN", kUser64, "QUIT"}},
        {"silence after AUTH LOGIN", {line()}, false, {"AUTH LOGIN", "QUIT"}},
        {"hang-up after AUTH LOGIN", {line(), hangUp()}, false, {"AUTH LOGIN"}},
    };
    for (const AuthReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPeer peer({concat({{send(kGreeting), line(), send("250-peer\r\n250 AUTH LOGIN\r\n")}, c.exchange})});
        // 300 ms keeps the silent case short and well inside the 5 s the peer waits for a further
        // line, so the QUIT sent after the time-out is still recorded.
        bool result = smtpConnectAndLogin("127.0.0.1", peer.port(), kUser, kPassword, 300);
        EXPECT_EQ(result, c.result) << "expected " << c.result << ", got " << result;
        EXPECT_EQ(smtpIsConnected(), c.result) << "open after true, closed after false";
        smtpDisconnect();
        Lines expected = {kEhlo};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        auto got = peer.finish();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], expected) << "expected " << join(expected) << "\ngot      " << join(got[0]);
    }
}

// Greeting and HELO, without an account: what arrives and when.
struct GreetingCase {
    const char* name;
    Script script;
    bool result;
    Lines expected;
    int minMs, maxMs;  // how long the call may take, with a time-out of 300 ms
};

// The greeting in the first case has 16 bytes and takes about 16 x 60 = 960 ms, over three times
// the time-out, yet must succeed: the 300 ms limit the wait for more data, not the whole reply. An
// unfinished multi-line reply or a line without a code must run into the time-out, whereas a
// hang-up has to be noticed sooner, within 250 ms.
TEST(SmtpDialogue, GreetingAndHelo)
{
    const GreetingCase cases[] = {
        {"greeting in 1-byte packets, 60 ms apart",
         concat({trickle(kGreeting, 60), {line(), send("250 hi\r\n")}}), true, {kHelo, "QUIT"}, 800, 3000},
        {"multi-line greeting", {send("220-one\r\n220-two\r\n220 three\r\n"), line(), send("250 hi\r\n")}, true,
         {kHelo, "QUIT"}, 0, 1000},
        {"silent in mid-greeting", {send("220-first line\r\n")}, false, {"QUIT"}, 300, 1200},
        {"silent before the greeting", {}, false, {"QUIT"}, 300, 1200},
        {"greeting 554", {send("554 go away\r\n")}, false, {"QUIT"}, 0, 1000},
        {"hang-up before the greeting", {hangUp()}, false, {}, 0, 250},
        {"HELO refused", {send(kGreeting), line(), send("550 no\r\n")}, false, {kHelo, "QUIT"}, 0, 1000},
        {"garbage line, then silence", {send("hello there\r\n")}, false, {"QUIT"}, 300, 1200},
    };
    for (const GreetingCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPeer peer({c.script});
        // The peer already listens at this point, so its set-up is not part of the time measured.
        auto start = Clock::now();
        bool result = smtpConnectAndLogin("127.0.0.1", peer.port(), "", "", 300);
        long long ms = msSince(start);
        EXPECT_EQ(result, c.result) << "expected " << c.result << ", got " << result;
        EXPECT_TRUE(ms >= c.minMs && ms <= c.maxMs)
            << "took " << ms << " ms, expected " << c.minMs << " to " << c.maxMs;
        smtpDisconnect();
        auto got = peer.finish();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], c.expected) << "expected " << join(c.expected) << "\ngot      " << join(got[0]);
    }
}

// An account is given, but after the fallback to HELO no mechanism has been offered, so the call
// must give true without sending an AUTH line.
TEST(SmtpDialogue, EhloRefusedFallsBackToHelo)
{
    for (const char* refusal : {"500 what\r\n", "502 not here\r\n"}) {
        SCOPED_TRACE(refusal);
        ScriptedPeer peer({{send(kGreeting), line(), send(refusal), line(), send("250 hi\r\n")}});
        EXPECT_TRUE(smtpConnectAndLogin("127.0.0.1", peer.port(), kUser, kPassword, 300));
        smtpDisconnect();
        Lines expected = {kEhlo, kHelo, "QUIT"};
        auto got = peer.finish();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], expected) << "expected " << join(expected) << "\ngot      " << join(got[0]);
    }
}

TEST(SmtpDialogue, NextCallEndsTheOpenConnectionFirst)
{
    Script helo = {send(kGreeting), line(), send("250 hi\r\n")};
    // The two connections are served one after the other. If the client kept the first one open,
    // the second would get no greeting until the peer stopped waiting for lines after 5 s.
    ScriptedPeer peer({helo, helo});
    EXPECT_TRUE(smtpConnectAndLogin("127.0.0.1", peer.port()));
    EXPECT_TRUE(smtpConnectAndLogin("127.0.0.1", peer.port()));
    // An empty server still ends the open connection, then gives false.
    EXPECT_FALSE(smtpConnectAndLogin(""));
    EXPECT_FALSE(smtpIsConnected());
    auto got = peer.finish();
    ASSERT_EQ(got.size(), 2u);
    // Holds for both connections: the first QUIT comes from the second call, the second from the
    // call with the empty server name.
    Lines expected = {kHelo, "QUIT"};
    EXPECT_EQ(got[0], expected) << "first:  " << join(got[0]);
    EXPECT_EQ(got[1], expected) << "second: " << join(got[1]);
}

TEST(SmtpDialogue, UnreachableServerGivesFalse)
{
    int port;
    {
        // With no scripts its thread ends at once. The destructor closes the listener at the end
        // of the block, which leaves a port number where connections are refused.
        ScriptedPeer closed({});
        port = closed.port();
    }
    auto start = Clock::now();
    EXPECT_FALSE(smtpConnectAndLogin("127.0.0.1", port, "", "", 300)) << "refused connection";
    EXPECT_LT(msSince(start), 1000);
    EXPECT_FALSE(smtpIsConnected());
}

TEST(SmtpDialogue, SendMailDotStuffsAndWaitsForTheFinal250)
{
    // The last five line() steps take the header, the empty line, two body lines and the final
    // dot; the 250 goes out after the dot.
    Script session = {send(kGreeting), line(), send("250 hi\r\n"),  // HELO
                      line(), send("250 ok\r\n"),                    // MAIL
                      line(), send("250 ok\r\n"),                    // RCPT
                      line(), send("354 go\r\n"),                    // DATA
                      line(), line(), line(), line(), line(), send("250 queued\r\n")};
    ScriptedPeer peer({session});
    ASSERT_TRUE(smtpConnectAndLogin("127.0.0.1", peer.port(), "", "", 500));
    // ".hidden" has to arrive as "..hidden", and "last", which has no CR LF, must be ended first
    // so that the final dot stands on a line of its own.
    EXPECT_TRUE(smtpSendMail("a@example.com", "b@example.com", "Subject: x\r\n\r\n.hidden\r\nlast"));
    EXPECT_TRUE(smtpIsConnected()) << "the connection stays open after a delivery";
    smtpDisconnect();
    Lines expected = {kHelo, "MAIL FROM:<a@example.com>", "RCPT TO:<b@example.com>", "DATA",
                      "Subject: x", "", "..hidden", "last", ".", "QUIT"};
    auto got = peer.finish();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], expected) << "expected " << join(expected) << "\ngot      " << join(got[0]);
}

struct RefusedMailCase {
    const char* name;
    std::string from;
    // Empty where the address has to be turned down before a MAIL command is sent.
    Script afterHelo;
    Lines expected;  // after HELO
};

// Whatever the reason for the failure, smtpSendMail must give false, send QUIT and close. A 251 to
// RCPT counts as accepted, since DATA follows it. An address with CR LF must not reach the peer,
// which would see the RSET as a command line of its own.
TEST(SmtpDialogue, RefusedMailEndsTheConnection)
{
    const RefusedMailCase cases[] = {
        {"RCPT refused", "a@x", {line(), send("250 ok\r\n"), line(), send("550 no such user\r\n")},
         {"MAIL FROM:<a@x>", "RCPT TO:<a@x>", "QUIT"}},
        {"message refused",
         "a@x",
         {line(), send("250 ok\r\n"), line(), send("251 ok\r\n"), line(), send("354 go\r\n"), line(), line(),
          send("554 spam\r\n")},
         {"MAIL FROM:<a@x>", "RCPT TO:<a@x>", "DATA", "body", ".", "QUIT"}},
        {"no final reply",
         "a@x",
         {line(), send("250 ok\r\n"), line(), send("250 ok\r\n"), line(), send("354 go\r\n"), line(), line()},
         {"MAIL FROM:<a@x>", "RCPT TO:<a@x>", "DATA", "body", ".", "QUIT"}},
        {"address holding CR LF", "a@x>\r\nRSET", {}, {"QUIT"}},
        {"address holding a blank", "a b@x", {}, {"QUIT"}},
        {"empty address", "", {}, {"QUIT"}},
    };
    for (const RefusedMailCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPeer peer({concat({{send(kGreeting), line(), send("250 hi\r\n")}, c.afterHelo})});
        ASSERT_TRUE(smtpConnectAndLogin("127.0.0.1", peer.port(), "", "", 300));
        EXPECT_FALSE(smtpSendMail(c.from, c.from, "body\r\n")) << "expected false";
        // There is no smtpDisconnect() here because the QUIT in the expected lines has to come
        // from smtpSendMail itself.
        EXPECT_FALSE(smtpIsConnected()) << "the connection should be ended";
        Lines expected = {kHelo};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        auto got = peer.finish();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], expected) << "expected " << join(expected) << "\ngot      " << join(got[0]);
    }
    // The last case has ended its connection, so this call runs without one and needs no peer.
    EXPECT_FALSE(smtpSendMail("a@x", "a@x", "body\r\n")) << "no connection: false";
}

// Peers that never finish a reply: each wait ends within its 10 s, whatever
// bytes arrive, or once the reply has outgrown 64 KiB, and gives false.
struct HostileCase {
    const char* name;
    Script script;
    bool login;        // with account and password: EHLO
    int minMs, maxMs;  // how long the call may take, with a time-out of 300 ms
    const Lines* expected;  // nullptr: not compared
};

TEST(SmtpDialogue, HostilePeerEndsWithinTheBound)
{
    const Lines quit = {"QUIT"};
    const Lines heloAfterEhlo = {kEhlo, kHelo, "QUIT"};
    const HostileCase cases[] = {
        {"greeting of endless 220- lines, a byte every 20 ms",
         {endless("220-still greeting\r\n", 1, 20)}, false, 9900, 12000, &quit},
        // A missing EHLO reply leads to HELO, which this peer leaves unanswered.
        {"endless 250- lines after EHLO, one every 20 ms",
         {send(kGreeting), line(), endless("250-AUTH LOGIN\r\n", 16, 20)}, true, 9900, 12000, &heloAfterEhlo},
        {"8 MiB without a line end", {send(std::string(8 << 20, 'x'))}, false, 0, 2000, nullptr},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPeer peer({c.script});
        HeapPeak heap;
        auto start = Clock::now();
        bool result = c.login ? smtpConnectAndLogin("127.0.0.1", peer.port(), kUser, kPassword, 300)
                              : smtpConnectAndLogin("127.0.0.1", peer.port(), "", "", 300);
        long long ms = msSince(start);
        std::size_t heapMiB = heap.aboveStart() >> 20;
        EXPECT_FALSE(result) << "expected false";
        EXPECT_FALSE(smtpIsConnected()) << "the connection should be ended";
        EXPECT_TRUE(ms >= c.minMs && ms <= c.maxMs)
            << "took " << ms << " ms, expected " << c.minMs << " to " << c.maxMs;
        EXPECT_LT(heapMiB, 1u) << "the call took " << heapMiB << " MiB of heap at its peak";
        auto got = peer.finish();
        ASSERT_EQ(got.size(), 1u);
        if (c.expected) {
            EXPECT_EQ(got[0], *c.expected) << "expected " << join(*c.expected) << "\ngot      " << join(got[0]);
        }
    }
}

// The peer stops reading in the middle of a long message: its send gives up
// after 10 s, the message is not completed and the connection is closed.
TEST(SmtpDialogue, PeerThatStopsReadingHoldsTheMessageNoLongerThanTheBound)
{
    Script session = {send(kGreeting), line(), send("250 hi\r\n"),  // HELO
                      line(), send("250 ok\r\n"),                    // MAIL
                      line(), send("250 ok\r\n"),                    // RCPT
                      line(), send("354 go\r\n"),                    // DATA
                      line(), line(), pause(13000)};
    ScriptedPeer peer({session});
    ASSERT_TRUE(smtpConnectAndLogin("127.0.0.1", peer.port(), "", "", 300));
    std::string line76(76, 'A');
    std::string message;
    while (message.size() < (8u << 20))
        message += line76 + "\r\n";
    auto start = Clock::now();
    EXPECT_FALSE(smtpSendMail("a@example.com", "b@example.com", message)) << "expected false";
    long long ms = msSince(start);
    EXPECT_TRUE(ms >= 9900 && ms <= 11500) << "took " << ms << " ms, expected 9900 to 11500";
    EXPECT_FALSE(smtpIsConnected()) << "the connection should be ended";
    auto got = peer.finish();
    ASSERT_EQ(got.size(), 1u);
    ASSERT_GE(got[0].size(), 6u) << join(got[0]);
    EXPECT_EQ(got[0][3], "DATA");
    EXPECT_EQ(got[0][4], line76);
    EXPECT_LT(got[0].size() - 4, message.size() / 78) << "the whole message arrived";
    EXPECT_NE(got[0].back(), ".") << "the message was completed";
}

}  // namespace
