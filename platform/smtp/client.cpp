// The dialogue of the SMTP client (RFC 5321, AUTH as in RFC 4954).
#include "smtp.h"

#include <algorithm>

#include "base64.h"
#include "deadline.h"
#include "net.h"
#include "reply.h"
#include "text/ascii.h"

using namespace smtp;

namespace {

// However the peer trickles, floods or stops reading, no awaited reply and
// no send takes longer than this (or than a longer reply time-out).
constexpr int kWaitBoundMs = 10000;

struct Connection {
    net::Socket socket = net::kNoSocket;
    ReplyReader reader;
    Reply last;
    int timeoutMs = 2000;
    int boundMs = kWaitBoundMs;
    // A send that failed may have left part of a line behind: a QUIT after
    // it would not be a command of its own, and would only wait again.
    bool sendFailed = false;
};

// Shared by all the functions below, so there is one session at a time; connecting again ends the
// earlier one.
Connection connection;

bool sendBytes(const std::string& bytes)
{
    if (net::sendAll(connection.socket, bytes, connection.boundMs))
        return true;
    connection.sendFailed = true;
    return false;
}

bool sendLine(const std::string& line) { return sendBytes(line + "\r\n"); }

// The wait ends when no byte has come for the time-out, every arrival
// starting it again, or at the bound, or when the reply outgrows the cap.
int awaitReply()
{
    Reply& reply = connection.last;
    reply = Reply();
    Deadline bound(connection.boundMs);
    Deadline idle(connection.timeoutMs);
    for (;;) {
        if (connection.reader.take(reply))
            return reply.code;
        if (connection.reader.full())
            break;
        int left = std::min(bound, idle).leftMs();
        if (left <= 0)
            break;
        char buffer[512];
        int n = net::receiveSome(connection.socket, buffer, sizeof buffer, left);
        if (n < 0)
            break;
        if (n > 0) {
            connection.reader.feed(std::string_view(buffer, std::size_t(n)));
            idle = Deadline(connection.timeoutMs);
        }
    }
    connection.reader.clear();
    reply = Reply();
    return reply.code;
}

void endConnection()
{
    if (connection.socket == net::kNoSocket)
        return;
    if (!connection.sendFailed && sendLine("QUIT"))
        awaitReply();
    net::closeSocket(connection.socket);
    connection.socket = net::kNoSocket;
    connection.sendFailed = false;
    connection.reader.clear();
    connection.last = Reply();
}

// Ends the session on any failed step, so no later command meets a half-finished dialogue. The
// caller has to connect again before sending.
bool fail()
{
    endConnection();
    return false;
}

std::string localName()
{
    std::string name = net::localHostName();
    return name.empty() ? "localhost" : name;
}

struct Offer {
    bool login = false;
    bool plain = false;
};

// Reads the login mechanisms from the EHLO reply. "250-AUTH LOGIN PLAIN" arrives as first word
// AUTH and rest "LOGIN PLAIN", which sets both flags.
Offer offeredMechanisms(const Reply& ehlo)
{
    Offer offer;
    bool authLine = false;
    for (const ReplyLine& line : ehlo.lines) {
        if (!text::equalsIgnoringAsciiCase(line.firstWord, "AUTH"))
            continue;
        authLine = true;
        for (const std::string& word : words(line.rest)) {
            offer.login = offer.login || text::equalsIgnoringAsciiCase(word, "LOGIN");
            offer.plain = offer.plain || text::equalsIgnoringAsciiCase(word, "PLAIN");
        }
        break;
    }
    // The form "AUTH=LOGIN" counts only when there is no regular AUTH line.
    if (!authLine)
        for (const ReplyLine& line : ehlo.lines)
            if (text::equalsIgnoringAsciiCase(line.firstWord, "AUTH=LOGIN"))
                offer.login = true;
    return offer;
}

// Sends each step while the server asks for more with 334; 235 at any point is success.
bool authenticate(const std::string& command, std::initializer_list<std::string> answers)
{
    if (!sendLine(command))
        return fail();
    int code = awaitReply();
    // AUTH LOGIN runs as 334, account, 334, password, 235. Any code other than 334 stops the
    // answers and is judged below.
    for (const std::string& answer : answers) {
        if (code != 334)
            break;
        if (!sendLine(base64(answer)))
            return fail();
        code = awaitReply();
    }
    return code == 235 ? true : fail();
}

bool helo(const std::string& host)
{
    if (!sendLine("HELO " + host) || awaitReply() != 250)
        return fail();
    return true;
}

// The address goes between < and > on a command line, so brackets, blanks and control characters
// are refused; a line break in it would start another command. Bytes above 127 pass.
bool usableAddress(const std::string& address)
{
    if (address.empty())
        return false;
    for (unsigned char c : address)
        if (c <= ' ' || c == 127 || c == '<' || c == '>')
            return false;
    return true;
}

// Lines of the message that begin with "." get another one (RFC 5321, 4.5.2).
std::string dotStuffed(const std::string& message)
{
    std::string out;
    out.reserve(message.size() + 8);
    // The first character of the message also begins a line: ".a" becomes "..a".
    bool lineStart = true;
    for (char c : message) {
        if (lineStart && c == '.')
            out += '.';
        out += c;
        lineStart = c == '\n';
    }
    // Completes an unfinished last line, so that the closing "." sent after it stands on a line of
    // its own. An empty message stays empty.
    if (!out.empty() && !lineStart)
        out += "\r\n";
    return out;
}

}  // namespace

bool smtpConnectAndLogin(const std::string& server, int port, const std::string& account,
                         const std::string& password, int replyTimeoutMs)
{
    endConnection();
    if (server.empty())
        return false;
    connection.timeoutMs = replyTimeoutMs > 0 ? replyTimeoutMs : 2000;
    connection.boundMs = std::max(kWaitBoundMs, connection.timeoutMs);
    connection.socket = net::connectTo(server, port);
    if (connection.socket == net::kNoSocket)
        return false;
    if (awaitReply() != 220)
        return fail();
    std::string host = localName();
    if (!account.empty() && !password.empty()) {
        if (!sendLine("EHLO " + host))
            return fail();
        if (awaitReply() == 250) {
            Offer offer = offeredMechanisms(connection.last);
            if (offer.login)
                return authenticate("AUTH LOGIN", {account, password});
            if (offer.plain)
                return authenticate("AUTH PLAIN", {std::string(1, '\0') + account + '\0' + password});
            return true;
        }
    }
    return helo(host);
}

bool smtpSendMail(const std::string& from, const std::string& to, const std::string& message)
{
    if (connection.socket == net::kNoSocket)
        return false;
    if (!usableAddress(from) || !usableAddress(to))
        return fail();
    if (!sendLine("MAIL FROM:<" + from + ">") || awaitReply() != 250)
        return fail();
    if (!sendLine("RCPT TO:<" + to + ">"))
        return fail();
    int code = awaitReply();
    if (code != 250 && code != 251)
        return fail();
    if (!sendLine("DATA") || awaitReply() != 354)
        return fail();
    if (!sendBytes(dotStuffed(message) + ".\r\n") || awaitReply() != 250)
        return fail();
    return true;
}

void smtpDisconnect() { endConnection(); }

bool smtpIsConnected() { return connection.socket != net::kNoSocket; }
