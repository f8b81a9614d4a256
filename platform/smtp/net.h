// The TCP side of the SMTP client: Winsock on Windows, POSIX sockets elsewhere.
#pragma once
#include <cstdint>
#include <string>

namespace smtp::net {

using Socket = std::uintptr_t;
constexpr Socket kNoSocket = ~Socket(0);

// A dotted IPv4 address is used as it is, any other text is looked up and its
// first IPv4 address is used. No time-out beyond the system's own.
Socket connectTo(const std::string& host, int port);
// false when the connection reports an error, or when timeoutMs have passed
// before the last byte has gone (then some of them may have gone).
bool sendAll(Socket socket, const std::string& bytes, int timeoutMs);
// Waits up to timeoutMs for bytes: the count read, 0 when none came in time
// (or the wait was cut short), -1 when the connection reports an error or
// was closed by the peer.
int receiveSome(Socket socket, char* buffer, int size, int timeoutMs);
void closeSocket(Socket socket);
// The local computer's host name, at most 100 bytes.
std::string localHostName();

}  // namespace smtp::net
