// The problem report end to end: scaletool under Wine, driven through
// uidriver, against a real SMTP server on 127.0.0.1 port 25 started by
// report_e2e.sh (account report@example.com, password secret; the account
// refused@example.com logs in but its mail is refused), whose event log tells
// what reached it; and against a server of the test's own that never ends
// its greeting.
#include <algorithm>
#include <cwctype>

#include "event_log.h"
#include "tool_session.h"
#include "trickling_peer.h"

namespace st {
namespace {

// Serves as sender and recipient: expectDelivered looks for it in both From and To.
const char kAccount[] = "report@example.com";

std::string settingsFile(const std::string& server, const std::string& password,
                         const std::string& account = kAccount)
{
    return "[report]\r\nserver=" + server + "\r\naccount=" + account + "\r\npassword=" + password + "\r\n";
}

// Reads the whole log again at each call. The tests remember a count of events and take what
// follows it as new, which relies on the log only growing.
std::vector<ServerEvent> serverEvents()
{
    std::string bytes;
    ui::readFile(envPath(L"SMTP_EVENT_LOG"), &bytes);
    return parseEvents(bytes);
}

std::string utf8(const wchar_t* text) { return ui::utf8(text); }

// Lets the wait for the interpreter's prompt match whatever the case of its drive letter.
std::wstring lower(std::wstring s)
{
    for (wchar_t& c : s) c = wchar_t(towlower(c));
    return s;
}

class ReportTest : public ToolTest {
protected:
    void SetUp() override
    {
        // Without the log the checks that the server saw nothing would pass for the wrong reason,
        // so the test stops here.
        ASSERT_FALSE(envPath(L"SMTP_EVENT_LOG").empty()) << "SMTP_EVENT_LOG is not set: run through report_e2e.sh";
        before = serverEvents().size();
    }

    // The tests call this while scaletool already runs with ReportWindow open, so a report goes
    // out only if the settings are read after start-up. ASSERT leaves just this helper, which is
    // why the calls are wrapped in ASSERT_NO_FATAL_FAILURE.
    void writeSettings(const std::string& bytes)
    {
        ASSERT_TRUE(ui::writeFile(folder + L"\\scaletool.ini", bytes)) << ui::lastFailure();
    }

    // Types the suggestion into ReportWindow, presses 发送 and answers
    // "连接中 请稍后 " with OK.
    void send(HWND reportWindow, const std::wstring& suggestion)
    {
        HWND box = ui::control(reportWindow, kSuggestion);
        ASSERT_NE(box, nullptr) << ui::lastFailure();
        ui::type(box, suggestion);
        // Reads the text back before sending. A character that the edit box lost is then reported
        // here and not as a wrong mail body later.
        ASSERT_EQ(ui::utf8(ui::text(box)), ui::utf8(suggestion));
        ui::click(ui::control(reportWindow, kSend));
        ui::MsgBox wait = ui::waitMessageBox(tool.id(), 5000);
        ASSERT_NE(wait.window, nullptr) << ui::lastFailure();
        EXPECT_EQ(ui::utf8(wait.text), utf8(L"连接中 请稍后 ")) << ui::describe(wait);
        EXPECT_EQ(ui::utf8(wait.caption), utf8(L"信息：")) << ui::describe(wait);
        // The box has to be answered before the outcome can be seen: the next box that
        // expectThanks waits for is the thank-you, and the closing of the window is checked after
        // that.
        ASSERT_TRUE(ui::answer(wait, IDOK)) << ui::lastFailure();
    }

    // The thank-you box, answered, then ReportWindow closed.
    void expectThanks(HWND reportWindow)
    {
        ui::MsgBox thanks = ui::waitMessageBox(tool.id(), 10000);
        ASSERT_NE(thanks.window, nullptr) << "no thank-you: " << ui::lastFailure();
        EXPECT_EQ(ui::utf8(thanks.text), utf8(L"提交成功 感谢你的支持")) << ui::describe(thanks);
        EXPECT_EQ(ui::utf8(thanks.caption), utf8(L"信息：")) << ui::describe(thanks);
        EXPECT_FALSE(thanks.hasIcon) << ui::describe(thanks);
        ASSERT_TRUE(ui::answer(thanks, IDOK)) << ui::lastFailure();
        EXPECT_TRUE(ui::waitWindowGone(reportWindow, 5000)) << "ReportWindow stays: " << ui::lastFailure();
    }

    // ReportWindow closed with no message box on the way.
    void expectClosedWithoutThanks(HWND reportWindow, DWORD withinMs = 10000)
    {
        EXPECT_TRUE(ui::waitWindowGone(reportWindow, withinMs))
            << "ReportWindow stays: " << ui::lastFailure() << "; windows:" << ui::describeWindows(tool.id());
        // Looks a little longer after the window has gone, since a thank-you could still follow
        // it. An unexpected box is answered so that it does not hold up the rest of the test.
        ui::MsgBox box = ui::waitMessageBox(tool.id(), 300);
        EXPECT_EQ(box.window, nullptr) << "unexpected box: " << ui::describe(box);
        if (box.window) ui::answer(box, IDOK);
    }

    std::vector<ServerEvent> newEvents()
    {
        std::vector<ServerEvent> all = serverEvents();
        // The smaller of the two counts keeps the start within the list if the log has become
        // shorter than at the mark. The result is then empty.
        return std::vector<ServerEvent>(all.begin() + std::min(before, all.size()), all.end());
    }

    // The messages the server took during this test, as it decoded them.
    std::vector<ServerEvent> newMessages(DWORD waitMs = 0)
    {
        std::vector<ServerEvent> got;
        // Each try stores what it read in got, so the list is at hand as soon as a message
        // appears. If the time runs out, got is left empty and the caller's count fails.
        ui::waitUntil(waitMs, [&] { return !(got = ofKind(newEvents(), "message")).empty(); });
        return got;
    }

    void expectDelivered(const std::wstring& body)
    {
        std::vector<ServerEvent> messages = newMessages(3000);
        // Exactly one: a report sent twice fails as much as one that is lost. The count of fields
        // is asserted as well, because the lines below index up to m[4].
        ASSERT_EQ(messages.size(), 1u) << "messages the server took";
        const std::vector<std::string>& m = messages[0].fields;
        ASSERT_EQ(m.size(), 5u);
        EXPECT_EQ(m[0], std::string("<") + kAccount + ">") << "From";
        EXPECT_EQ(m[1], std::string("<") + kAccount + ">") << "To";
        EXPECT_EQ(m[2], utf8(L"scaletool 问题报告")) << "Subject";
        EXPECT_EQ(m[3], "GBK") << "charset";
        EXPECT_EQ(m[4], ui::utf8(body)) << "body";
    }

    // Number of events in the log when the current stretch of the test began. Tests with several
    // reports move it forward so that earlier mail is not counted again.
    size_t before = 0;
};

// Adds an ending that depends on the locale of the run, so the mails of a Chinese and another run
// can be told apart in the log.
std::wstring tagged(const wchar_t* text) { return text + std::wstring(localeTag() == "zh" ? L" 中" : L" en"); }

TEST_F(ReportTest, SendAtStartDeliversTheSuggestionAndThanks)
{
    ASSERT_NO_FATAL_FAILURE(start());
    HWND r = ui::waitWindow(tool.id(), kReportTitle, 10000);
    ASSERT_NE(r, nullptr) << ui::lastFailure();
    ASSERT_NO_FATAL_FAILURE(writeSettings(settingsFile("127.0.0.1", "secret")));
    std::wstring suggestion = tagged(L"鎗的模型太小了, 请修复 .");
    ASSERT_NO_FATAL_FAILURE(send(r, suggestion));
    ASSERT_NO_FATAL_FAILURE(expectThanks(r));
    // The body is a heading line, the suggestion and a closing line end. A report at start-up has
    // no part about a failed run, unlike the one in ReportAfterAFailedRunCarriesFactorAndChoice.
    expectDelivered(L"建议:\r\n" + suggestion + L"\r\n");
    HWND s = ui::waitWindow(tool.id(), kScaleTitle, 5000);
    ASSERT_NE(s, nullptr) << "ScaleWindow after ReportWindow: " << ui::lastFailure();
    ui::close(s);
    ASSERT_NO_FATAL_FAILURE(expectEnds());
}

struct NoThanksCase {
    const char* name;
    // Points into strings owned by the test, which have to live as long as the table of cases.
    const char* settings;  // nullptr: no settings file
    bool login;            // the server sees a login attempt
};

TEST_F(ReportTest, NoThanksWhenTheReportDoesNotArrive)
{
    const std::string wrong = settingsFile("127.0.0.1", "wrong");
    const std::string refused = settingsFile("127.0.0.1", "secret", "refused@example.com");
    // Another loopback address, on which no server of the tests listens: the connection itself
    // fails and no event reaches the log.
    const std::string unreachable = settingsFile("127.0.0.2", "secret");
    // A lone CR inside the value, followed by an SMTP command word. The report must fail without a
    // login attempt and without a message.
    const std::string crInServer = "[report]\r\nserver=127.0.0.1\rRSET\r\naccount=report@example.com\r\npassword=secret\r\n";
    const NoThanksCase cases[] = {
        {"wrong password", wrong.c_str(), true},
        {"logged in, but the mail is refused", refused.c_str(), true},
        {"nothing listens there", unreachable.c_str(), false},
        {"no settings file", nullptr, false},
        {"CR in the server value", crInServer.c_str(), false},
    };
    for (const NoThanksCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The mark is set anew for each case. Otherwise the login of the first case would still
        // count in those that expect none.
        before = serverEvents().size();
        ASSERT_NO_FATAL_FAILURE(start());
        HWND r = ui::waitWindow(tool.id(), kReportTitle, 10000);
        ASSERT_NE(r, nullptr) << ui::lastFailure();
        if (c.settings) {
            ASSERT_NO_FATAL_FAILURE(writeSettings(c.settings));
        }
        ASSERT_NO_FATAL_FAILURE(send(r, tagged(L"不会到达")));
        ASSERT_NO_FATAL_FAILURE(expectClosedWithoutThanks(r));
        ASSERT_NE(ui::waitWindow(tool.id(), kScaleTitle, 5000), nullptr) << ui::lastFailure();
        std::vector<ServerEvent> events = newEvents();
        EXPECT_EQ(hasEvent(events, "auth"), c.login) << "login attempt seen by the server";
        EXPECT_TRUE(ofKind(events, "message").empty()) << "the server took a message";
        if (c.login) {
            // The window may close before the server has logged the QUIT, so the log is read again
            // for up to 3 s instead of using the events taken above.
            bool quit = ui::waitUntil(3000, [&] {
                for (const ServerEvent& e : ofKind(newEvents(), "cmd"))
                    if (e.fields.at(0) == "QUIT") return true;
                return false;
            });
            EXPECT_TRUE(quit) << "no QUIT after the refusal";
        }
        ui::close(scale());
        ASSERT_NO_FATAL_FAILURE(expectEnds());
        // Cleans up by hand between the cases, as the framework does it just once at the end of
        // the test. The case without a settings file depends on this: a scaletool.ini left from
        // the case before would give it a server.
        TearDown();
        folder.clear();
    }
}

// The greeting's wait gives up after 10 s, and so does the wait for the
// answer to QUIT, while the bytes keep coming.
TEST_F(ReportTest, ServerThatNeverEndsItsGreetingCannotHoldTheProgram)
{
    // Listens before the program starts, so the connection is accepted and the wait for the
    // greeting is what gets tested, not a refused connection.
    TricklingPeer peer("127.0.0.3", 25);
    ASSERT_EQ(peer.failure(), "");
    ASSERT_NO_FATAL_FAILURE(start());
    HWND r = ui::waitWindow(tool.id(), kReportTitle, 10000);
    ASSERT_NE(r, nullptr) << ui::lastFailure();
    ASSERT_NO_FATAL_FAILURE(writeSettings(settingsFile("127.0.0.3", "secret")));
    ASSERT_NO_FATAL_FAILURE(send(r, tagged(L"不会到达")));
    // Taken after the waiting box was answered. The unsigned difference below stays right even if
    // the tick count wraps to zero in between.
    DWORD sent = GetTickCount();
    // Two waits of 10 s, for the greeting and for the answer to QUIT, plus 5 s of margin: 25 s in
    // all.
    ASSERT_NO_FATAL_FAILURE(expectClosedWithoutThanks(r, 2 * 10000 + 5000));
    DWORD ms = GetTickCount() - sent;
    // The lower limit is 1 s under the 10 s wait to allow for timing differences. A window that
    // closes at once would mean that the program never waited for the greeting.
    EXPECT_GE(ms, 9000u) << "ReportWindow closed before the greeting's wait could have ended";
    EXPECT_EQ(peer.accepted(), 1) << "connections to the trickling server";
    HWND s = ui::waitWindow(tool.id(), kScaleTitle, 5000);
    ASSERT_NE(s, nullptr) << "ScaleWindow after ReportWindow: " << ui::lastFailure();
    EXPECT_TRUE(ui::enabled(s)) << "ScaleWindow still disabled";
    ui::close(s);
    ASSERT_NO_FATAL_FAILURE(expectEnds());
}

TEST_F(ReportTest, ReportAfterAFailedRunCarriesFactorAndChoice)
{
    // A folder in the place of the scaled copy: double cannot write it, the run fails.
    const std::wstring blocker = L"C:\\倍化w0_0.GMC";
    // The destructor also runs when an ASSERT leaves the test early, so the blocking folder does
    // not stay on drive C and make later runs fail.
    struct DriveC {
        std::wstring blocker;
        ~DriveC() { ui::removeTree(blocker); clearDriveC(L"w0_0.GMC"); }
    } cleanup{blocker};
    clearDriveC(L"w0_0.GMC");
    ASSERT_TRUE(ui::makeFolders(blocker)) << ui::lastFailure();
    ASSERT_NO_FATAL_FAILURE(start());
    DWORD shellId = ui::waitChildProcess(tool.id(), L"cmd.exe", 10000);
    ASSERT_NE(shellId, 0u) << ui::lastFailure();
    HWND atStart = ui::waitWindow(tool.id(), kReportTitle, 10000);
    ASSERT_NE(atStart, nullptr) << ui::lastFailure();
    HWND shellBox = ui::control(scale(), kShellBox);
    // Waits for the interpreter's prompt, so that the run started below meets a shell that is
    // ready for input.
    EXPECT_TRUE(ui::waitUntil(10000, [&] { return lower(ui::text(shellBox)).find(L"c:\\>") != std::wstring::npos; }))
        << "interpreter output: \"" << ui::utf8(ui::text(shellBox)) << "\"";
    // A report at start-up first: the second one must end its connection.
    ASSERT_NO_FATAL_FAILURE(writeSettings(settingsFile("127.0.0.1", "secret")));
    std::wstring first = tagged(L"启动时");
    ASSERT_NO_FATAL_FAILURE(send(atStart, first));
    ASSERT_NO_FATAL_FAILURE(expectThanks(atStart));
    expectDelivered(L"建议:\r\n" + first + L"\r\n");
    // Keeps the first mark for the order check at the end, since before now moves on and
    // expectDelivered must count the second mail alone.
    const size_t startOfTest = before;
    before = serverEvents().size();
    ASSERT_NE(ui::waitWindow(tool.id(), kScaleTitle, 5000), nullptr) << ui::lastFailure();
    ui::MsgBox confirm;
    ASSERT_NO_FATAL_FAILURE(pickAndConfirm(kJian, kPutong, &confirm));
    ASSERT_TRUE(ui::answer(confirm, IDOK)) << ui::lastFailure();
    ASSERT_TRUE(ui::waitUntil(3000, [&] { return ui::enabled(ctl(kStart)); })) << "按钮1 not enabled";
    ui::type(ctl(kFactor), L"3");
    ui::click(ctl(kStart));

    ui::MsgBox failed = ui::waitMessageBox(tool.id(), 40000);
    ASSERT_NE(failed.window, nullptr) << ui::lastFailure();
    ASSERT_EQ(ui::utf8(failed.text), utf8(L"倍化失败 是否愿意发送错误原因给作者 方便修复")) << ui::describe(failed);
    ASSERT_TRUE(ui::answer(failed, IDYES)) << ui::lastFailure();
    HWND r = ui::waitWindow(tool.id(), kReportTitle, 5000);
    ASSERT_NE(r, nullptr) << ui::lastFailure();
    std::wstring suggestion = tagged(L"倍化没有成功");
    ASSERT_NO_FATAL_FAILURE(send(r, suggestion));
    ASSERT_NO_FATAL_FAILURE(expectThanks(r));
    // After the suggestion and a blank line come the failure, the factor 3 as typed above, and the
    // weapon and attribute chosen in pickAndConfirm. A change to the typed factor or the choice
    // has to be made here too.
    expectDelivered(L"建议:\r\n" + suggestion + L"\r\n\r\n倍化失败\r\n倍数:\r\n3\r\n武器和炼化属性:\r\n剑\r\n普通 (绿色练化石)\r\n");
    // Nobody closes ScaleWindow here, unlike in the start-up test: after the report on a failed
    // run the program has to end by itself.
    ASSERT_NO_FATAL_FAILURE(expectEnds());

    std::vector<ServerEvent> all = serverEvents();
    std::vector<std::string> order;  // per connection: its QUIT and its start
    std::vector<std::string> sessions;
    for (size_t i = startOfTest; i < all.size(); ++i) {
        const ServerEvent& e = all[i];
        if (e.kind == "connect") sessions.push_back(e.session);
        // Connections are numbered from 1 in the order in which they began. The connect event is
        // added to the list just before, so the first one is found at position 0 and gets number
        // 1, and its later QUIT gets the same number.
        size_t n = std::find(sessions.begin(), sessions.end(), e.session) - sessions.begin() + 1;
        if (e.kind == "connect" || (e.kind == "cmd" && e.fields.at(0) == "QUIT"))
            order.push_back(std::to_string(n) + " " + (e.kind == "connect" ? "connect" : "QUIT"));
    }
    std::vector<std::string> want = {"1 connect", "1 QUIT", "2 connect"};
    std::string got;
    for (const std::string& o : order) got += "[" + o + "] ";
    // Compares the first three entries, so the second connection's QUIT may follow without being
    // required. The size is tested first because std::equal reads three entries from order.
    EXPECT_TRUE(order.size() >= 3 && std::equal(want.begin(), want.end(), order.begin()))
        << "expected the first connection's QUIT before the second connection, got " << got;
}

TEST_F(ReportTest, ClosedWithItsCloseBoxNothingIsSent)
{
    ASSERT_NO_FATAL_FAILURE(start());
    HWND r = ui::waitWindow(tool.id(), kReportTitle, 10000);
    ASSERT_NE(r, nullptr) << ui::lastFailure();
    ASSERT_NO_FATAL_FAILURE(writeSettings(settingsFile("127.0.0.1", "secret")));
    // With text in the box and working settings a report could be sent, so an empty log shows that
    // closing the window does not send it.
    ui::type(ui::control(r, kSuggestion), L"x");
    ui::sysClose(r);
    ASSERT_NO_FATAL_FAILURE(expectClosedWithoutThanks(r));
    ASSERT_NE(ui::waitWindow(tool.id(), kScaleTitle, 5000), nullptr) << ui::lastFailure();
    ui::close(scale());
    ASSERT_NO_FATAL_FAILURE(expectEnds());
    EXPECT_TRUE(newEvents().empty()) << "the server saw a connection";
}

TEST_F(ReportTest, SiteLabelSaysClosedEachTime)
{
    ASSERT_NO_FATAL_FAILURE(openScaleWindow());
    // The second click shows that the label still answers after its box was closed once.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("click " + std::to_string(i + 1));
        ui::clickLabel(ctl(kSiteLabel));
        ui::MsgBox box = ui::waitMessageBox(tool.id(), 5000);
        ASSERT_NE(box.window, nullptr) << ui::lastFailure();
        EXPECT_EQ(ui::utf8(box.text), utf8(L"暂时关闭")) << ui::describe(box);
        EXPECT_EQ(ui::utf8(box.caption), utf8(L"信息：")) << ui::describe(box);
        EXPECT_FALSE(box.hasIcon) << ui::describe(box);
        EXPECT_EQ(box.buttons, std::vector<int>{IDOK}) << ui::describe(box);
        ASSERT_TRUE(ui::answer(box, IDOK)) << ui::lastFailure();
    }
    EXPECT_TRUE(ui::visible(scale())) << "ScaleWindow after the clicks";
    // Looks for connections to the server alone; the label must show its message without
    // contacting it.
    EXPECT_EQ(ofKind(newEvents(), "connect").size(), 0u) << "the label connected to the server";
    ui::close(scale());
    ASSERT_NO_FATAL_FAILURE(expectEnds());
}

}  // namespace
}  // namespace st
