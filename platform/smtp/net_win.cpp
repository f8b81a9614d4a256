#include "net.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstring>

#include "deadline.h"

namespace smtp::net {

namespace {

// Winsock stays started for the life of the process; the system releases it.
bool started()
{
    // The initialiser runs once, on the first call, and its result is kept: after a failed start
    // later calls return false without trying again.
    static bool ok = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return ok;
}

}  // namespace

Socket connectTo(const std::string& host, int port)
{
    if (!started())
        return kNoSocket;
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons(u_short(port));
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        addrinfo hints;
        std::memset(&hints, 0, sizeof hints);
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
            return kNoSocket;
        address.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
        freeaddrinfo(found);
    }
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return kNoSocket;
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        closesocket(s);
        return kNoSocket;
    }
    // A blocking send of more than the buffers take waits for the peer for
    // as long as it likes; without blocking, sendAll can give up in time.
    u_long nonBlocking = 1;
    if (ioctlsocket(s, FIONBIO, &nonBlocking) != 0) {
        closesocket(s);
        return kNoSocket;
    }
    return Socket(s);
}

bool sendAll(Socket socket, const std::string& bytes, int timeoutMs)
{
    Deadline deadline(timeoutMs);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        int n = send(SOCKET(socket), bytes.data() + sent, int(bytes.size() - sent), 0);
        if (n > 0) {
            sent += std::size_t(n);
            continue;
        }
        if (n == 0 || WSAGetLastError() != WSAEWOULDBLOCK)
            return false;
        int left = deadline.leftMs();
        if (left <= 0)
            return false;
        fd_set writable;
        FD_ZERO(&writable);
        FD_SET(SOCKET(socket), &writable);
        timeval wait = {left / 1000, left % 1000 * 1000};
        if (select(0, nullptr, &writable, nullptr, &wait) < 0)
            return false;
    }
    return true;
}

int receiveSome(Socket socket, char* buffer, int size, int timeoutMs)
{
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(SOCKET(socket), &readable);
    timeval wait = {timeoutMs / 1000, timeoutMs % 1000 * 1000};
    int ready = select(0, &readable, nullptr, nullptr, &wait);
    if (ready == 0)
        return 0;
    if (ready < 0)
        return -1;
    int n = recv(SOCKET(socket), buffer, size, 0);
    if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK)
        return 0;
    return n > 0 ? n : -1;
}

void closeSocket(Socket socket) { closesocket(SOCKET(socket)); }

std::string localHostName()
{
    char name[101] = {};
    if (!started() || gethostname(name, 100) != 0)
        return std::string();
    return std::string(name);
}

}  // namespace smtp::net
