// The SMTP client against a real server on loopback (nodemailer's smtp-server,
// see server.js), and a report delivered through it.
#include <gtest/gtest.h>

#include <chrono>

#include "node_server.h"
#include "report_message.h"
#include "smtp.h"

namespace {

using Clock = std::chrono::steady_clock;
const std::string kUser = "report@example.com";
const std::string kPassword = "secret";

std::string join(const std::vector<std::string>& items)
{
    std::string out;
    for (const std::string& s : items)
        out += "[" + s + "] ";
    return out;
}

// Command names only (the first word), e.g. EHLO, AUTH, QUIT.
std::vector<std::string> verbs(const std::vector<std::string>& commands)
{
    std::vector<std::string> out;
    for (const std::string& c : commands)
        out.push_back(c.substr(0, c.find(' ')));
    return out;
}

// The tests wait for this event before they compare commands, so that the QUIT is already in the
// log.
bool closed(const std::vector<ServerEvent>& events) { return hasEvent(events, "close"); }

struct MechanismCase {
    const char* options;
    const char* method;
    // The EHLO entry is the verb alone; the others are compared in full.
    std::vector<std::string> commands;
};

// LOGIN has to win in either order of the list; PLAIN is used where it stands alone.
TEST(SmtpServer, LoginPreferredOverPlain)
{
    const MechanismCase cases[] = {
        {R"({"authMethods":["LOGIN","PLAIN"]})", "LOGIN", {"EHLO", "AUTH LOGIN", "(auth data)", "(auth data)", "QUIT"}},
        {R"({"authMethods":["PLAIN","LOGIN"]})", "LOGIN", {"EHLO", "AUTH LOGIN", "(auth data)", "(auth data)", "QUIT"}},
        {R"({"authMethods":["PLAIN"]})", "PLAIN", {"EHLO", "AUTH PLAIN", "(auth data)", "QUIT"}},
    };
    for (const MechanismCase& c : cases) {
        SCOPED_TRACE(c.options);
        NodeServer server(c.options);
        ASSERT_TRUE(server.running()) << "smtp-server did not start";
        EXPECT_TRUE(smtpConnectAndLogin("127.0.0.1", server.port(), kUser, kPassword));
        EXPECT_TRUE(smtpIsConnected());
        smtpDisconnect();
        auto events = server.waitFor(closed);
        auto auths = ofKind(events, "auth");
        ASSERT_EQ(auths.size(), 1u) << "commands: " << join(server.commands());
        ASSERT_EQ(auths[0].fields.size(), 3u);
        EXPECT_EQ(auths[0].fields[0], c.method);
        EXPECT_EQ(auths[0].fields[1], kUser);
        // Goes through EXPECT_TRUE because EXPECT_EQ would print both passwords on a failure.
        EXPECT_TRUE(auths[0].fields[2] == kPassword) << "the server got another password (not printed)";
        std::vector<std::string> got = server.commands();
        // EHLO is followed by the name of the machine, so just its verb is kept.
        got[0] = verbs(got)[0];
        EXPECT_EQ(got, c.commands) << "got " << join(server.commands());
    }
}

// With no AUTH on offer the account goes unused and the call still gives true. The delivery then
// proves that the connection works, not merely that smtpIsConnected() says so.
TEST(SmtpServer, NoAuthOfferedKeepsTheConnectionWithoutLogin)
{
    NodeServer server(R"({"disabledCommands":["AUTH"],"authOptional":true})");
    ASSERT_TRUE(server.running());
    EXPECT_TRUE(smtpConnectAndLogin("127.0.0.1", server.port(), kUser, kPassword));
    EXPECT_TRUE(smtpIsConnected());
    EXPECT_TRUE(smtpSendMail(kUser, kUser, "Subject: open\r\n\r\nstill open\r\n"))
        << "the connection should still take a message";
    smtpDisconnect();
    server.waitFor(closed);
    std::vector<std::string> want = {"EHLO", "MAIL", "RCPT", "DATA", "QUIT"};
    EXPECT_EQ(verbs(server.commands()), want) << "got " << join(server.commands());
}

TEST(SmtpServer, RefusedEhloFallsBackToHelo)
{
    // One server has EHLO switched off, the other is set to answer it with 502. Both must lead to
    // HELO, and to no login although an account is given.
    for (const char* options : {R"({"disabledCommands":["EHLO"]})", R"({"ehloReply":502})"}) {
        SCOPED_TRACE(options);
        NodeServer server(options);
        ASSERT_TRUE(server.running());
        EXPECT_TRUE(smtpConnectAndLogin("127.0.0.1", server.port(), kUser, kPassword));
        smtpDisconnect();
        server.waitFor(closed);
        std::vector<std::string> want = {"EHLO", "HELO", "QUIT"};
        EXPECT_EQ(verbs(server.commands()), want) << "got " << join(server.commands());
    }
}

TEST(SmtpServer, WithoutAccountOrPasswordHeloAlone)
{
    // Each pair lacks the account, the password or both. There is then nothing to log in with, so
    // the client must skip EHLO and begin with HELO.
    const std::pair<std::string, std::string> cases[] = {{"", kPassword}, {kUser, ""}, {"", ""}};
    for (const auto& [account, password] : cases) {
        // The trace gives the length of the password, not its text.
        SCOPED_TRACE("account \"" + account + "\", password of " + std::to_string(password.size()) + " bytes");
        NodeServer server("{}");
        ASSERT_TRUE(server.running());
        EXPECT_TRUE(smtpConnectAndLogin("127.0.0.1", server.port(), account, password));
        smtpDisconnect();
        server.waitFor(closed);
        std::vector<std::string> want = {"HELO", "QUIT"};
        EXPECT_EQ(verbs(server.commands()), want) << "got " << join(server.commands());
    }
}

TEST(SmtpServer, WrongPasswordGivesFalseAndQuits)
{
    NodeServer server(R"({"authMethods":["PLAIN","LOGIN"]})");
    ASSERT_TRUE(server.running());
    EXPECT_FALSE(smtpConnectAndLogin("127.0.0.1", server.port(), kUser, "wrong"));
    EXPECT_FALSE(smtpIsConnected());
    server.waitFor(closed);
    // verbs() cuts "(auth data)" at its blank, hence "(auth". It appears twice because LOGIN sends
    // account and password separately before the refusal. The QUIT comes from the failed call, as
    // the test does not disconnect.
    std::vector<std::string> want = {"EHLO", "AUTH", "(auth", "(auth", "QUIT"};
    EXPECT_EQ(verbs(server.commands()), want) << "got " << join(server.commands());
}

TEST(SmtpServer, LateGreetingGivesFalse)
{
    // 2600 ms lies beyond the client's default time-out of 2000 ms, so the greeting comes after
    // the client has given up.
    NodeServer server(R"({"greetingDelayMs":2600})");
    ASSERT_TRUE(server.running());
    auto start = Clock::now();
    EXPECT_FALSE(smtpConnectAndLogin("127.0.0.1", server.port(), kUser, kPassword));
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_GE(ms, 2000) << "gave up after " << ms << " ms, before the 2000 ms time-out";
    EXPECT_FALSE(smtpIsConnected());
    auto events = server.waitFor(closed, 5000);
    // Passes with no command logged as well: a QUIT is allowed here, not required.
    for (const std::string& c : server.commands())
        EXPECT_TRUE(c == "QUIT") << "only QUIT may follow a missing greeting, got " << c;
}

TEST(SmtpServer, SecondCallEndsTheFirstConnection)
{
    NodeServer server(R"({"authMethods":["LOGIN"]})");
    ASSERT_TRUE(server.running());
    EXPECT_TRUE(smtpConnectAndLogin("127.0.0.1", server.port(), kUser, kPassword));
    EXPECT_TRUE(smtpConnectAndLogin("127.0.0.1", server.port(), kUser, kPassword));
    smtpDisconnect();
    // Both sessions have to be closed before the log is complete; closed() would already be
    // content with the first.
    auto events = server.waitFor([](const std::vector<ServerEvent>& e) { return ofKind(e, "close").size() == 2; });
    auto connects = ofKind(events, "connect");
    ASSERT_EQ(connects.size(), 2u);
    std::vector<std::string> order;  // each line: session number and verb
    // Puts both sessions into one list in log order, so the comparison shows that the QUIT of the
    // first comes before the connect of the second. The first connect and the auth data are left
    // out.
    for (const ServerEvent& e : events) {
        int which = e.session == connects[0].session ? 1 : 2;
        if (e.kind == "cmd" && e.fields[0] != "(auth data)")
            order.push_back(std::to_string(which) + " " + e.fields[0].substr(0, e.fields[0].find(' ')));
        else if (e.kind == "connect" && which == 2)
            order.push_back("2 connect");
    }
    std::vector<std::string> want = {"1 EHLO", "1 AUTH", "1 QUIT", "2 connect", "2 EHLO", "2 AUTH", "2 QUIT"};
    EXPECT_EQ(order, want) << "got " << join(order);
}

struct DeliveryCase {
    const char* name;
    ReportTexts texts;
    const char* body;  // as the server decodes it, UTF-8
};

// Comparing what the server decoded with the expected texts covers encoding, transfer and line
// ends in one go. In the first case the empty second and third texts leave no trace in the body;
// in the second the empty first text still keeps its heading.
TEST(SmtpServer, DeliveredReportDecodesToTheTexts)
{
    const DeliveryCase cases[] = {
        {"at start-up", {"鎗的模型太小了 .", "", ""}, u8"建议:\r\n鎗的模型太小了 .\r\n"},
        {"after a failed run", {"", "9", "鎗(火枪)\r\n圣诞 (圣诞夜特有)"},
         u8"建议:\r\n\r\n\r\n倍化失败\r\n倍数:\r\n9\r\n武器和炼化属性:\r\n鎗(火枪)\r\n圣诞 (圣诞夜特有)\r\n"},
    };
    for (const DeliveryCase& c : cases) {
        SCOPED_TRACE(c.name);
        NodeServer server(R"({"authMethods":["LOGIN"]})");
        ASSERT_TRUE(server.running());
        // Stops the test on failure, since the delivery needs an open connection.
        ASSERT_TRUE(smtpConnectAndLogin("127.0.0.1", server.port(), kUser, kPassword));
        EXPECT_TRUE(smtpSendMail(kUser, kUser, reportMessage(kUser, c.texts, std::time(nullptr))));
        smtpDisconnect();
        auto messages = ofKind(server.waitFor(closed), "message");
        ASSERT_EQ(messages.size(), 1u);
        const std::vector<std::string>& m = messages[0].fields;
        // Sender, recipient, subject, charset and decoded body, in this order.
        ASSERT_EQ(m.size(), 5u);
        EXPECT_EQ(m[0], "<" + kUser + ">");
        EXPECT_EQ(m[1], "<" + kUser + ">");
        EXPECT_EQ(m[2], u8"scaletool 问题报告");
        // The message itself is in GBK, while the body compared below has been decoded to UTF-8.
        EXPECT_EQ(m[3], "GBK");
        EXPECT_EQ(m[4], c.body);
    }
}

}  // namespace
