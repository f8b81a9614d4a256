// The SMTP client of the problem report: one connection for the whole program,
// opened and logged in by smtpConnectAndLogin, used by smtpSendMail, ended by
// the next smtpConnectAndLogin, by any failure, or by smtpDisconnect.
// Every call blocks its thread until it has a result; use it from one thread.
#pragma once
#include <string>

// Ends a connection left open by an earlier call (QUIT), connects to server
// (a dotted IPv4 address or a host name) on port, awaits the 220 greeting and
// logs in: EHLO with AUTH LOGIN (preferred) or AUTH PLAIN when account and
// password are both given, HELO otherwise or when EHLO is refused. true: the
// connection is open (and logged in where the server offered a usable
// mechanism). false: nothing is open; a failure after the connection was made
// ends it with QUIT first (not after a failed send). Each reply is awaited
// replyTimeoutMs, counted again from every arrival of bytes; 0 or less gives
// 2000 ms. Whatever arrives, a reply is awaited 10 s at most (or
// replyTimeoutMs when that is longer) and refused past 64 KiB; either counts
// as no reply. Each command, and a message as a whole, is sent within the
// same bound.
bool smtpConnectAndLogin(const std::string& server, int port = 25,
                         const std::string& account = std::string(),
                         const std::string& password = std::string(),
                         int replyTimeoutMs = 2000);

// Sends one message over the open connection: MAIL FROM, RCPT TO, DATA, the
// message (lines ending in CR LF; dot-stuffed here) and the final ".". true
// only when the server has accepted it with 250; the connection stays open
// then. false: nothing open, or refused; the connection is ended with QUIT.
// Addresses holding control bytes, blanks or angle brackets are refused
// before anything is sent.
bool smtpSendMail(const std::string& from, const std::string& to, const std::string& message);

// Ends the open connection, if any, with QUIT.
void smtpDisconnect();
bool smtpIsConnected();
