#include "net.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "deadline.h"

namespace smtp::net {

Socket connectTo(const std::string& host, int port)
{
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    // Anything but a dotted address is looked up; the address is copied out before the result list
    // is freed.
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
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return kNoSocket;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // A failed attempt must not leave its descriptor open.
        close(fd);
        return kNoSocket;
    }
    return Socket(fd);
}

bool sendAll(Socket socket, const std::string& bytes, int timeoutMs)
{
    Deadline deadline(timeoutMs);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = send(int(socket), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += std::size_t(n);
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            return false;
        int left = deadline.leftMs();
        if (left <= 0)
            return false;
        pollfd p = {int(socket), POLLOUT, 0};
        if (poll(&p, 1, left) < 0 && errno != EINTR)
            return false;
    }
    return true;
}

int receiveSome(Socket socket, char* buffer, int size, int timeoutMs)
{
    pollfd p = {int(socket), POLLIN, 0};
    int ready = poll(&p, 1, timeoutMs);
    if (ready == 0)
        return 0;
    if (ready < 0)
        return errno == EINTR ? 0 : -1;
    ssize_t n = recv(int(socket), buffer, std::size_t(size), 0);
    // recv gives 0 when the peer has closed; that becomes -1 because 0 already means time-out.
    return n > 0 ? int(n) : -1;
}

void closeSocket(Socket socket) { close(int(socket)); }

std::string localHostName()
{
    // The zeroed extra byte keeps the name terminated even if it fills all 100.
    char name[101] = {};
    if (gethostname(name, 100) != 0)
        return std::string();
    return std::string(name);
}

}  // namespace smtp::net
