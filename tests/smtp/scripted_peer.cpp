#include "scripted_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// Reads one line (without CR LF) within 5 s; false on close or time-out.
bool readLine(int fd, std::string& pending, std::string& out)
{
    // One deadline for the whole line: bytes that trickle in do not extend it.
    auto deadline = Clock::now() + std::chrono::seconds(5);
    for (;;) {
        std::size_t end = pending.find("\r\n");
        if (end != std::string::npos) {
            out = pending.substr(0, end);
            // Bytes behind the line stay in pending for the next call: "body\r\n.\r\n" gives
            // "body" and leaves ".\r\n".
            pending.erase(0, end + 2);
            return true;
        }
        int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        pollfd p = {fd, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, left) <= 0)
            return false;
        char buffer[512];
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        pending.append(buffer, std::size_t(n));
    }
}

void sendEndlessly(int fd, const PeerStep& step)
{
    auto end = Clock::now() + std::chrono::seconds(60);
    std::size_t at = 0;
    while (Clock::now() < end) {
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, step.ms) != 0)
            return;
        std::string piece;
        while (piece.size() < step.piece) {
            piece += step.bytes[at];
            at = (at + 1) % step.bytes.size();
        }
        if (::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL) < 0)
            return;
    }
}

}  // namespace

std::vector<PeerStep> trickle(const std::string& bytes, int ms)
{
    std::vector<PeerStep> steps;
    for (char c : bytes) {
        steps.push_back(send(std::string(1, c)));
        steps.push_back(pause(ms));
    }
    return steps;
}

ScriptedPeer::ScriptedPeer(std::vector<std::vector<PeerStep>> scripts) : scripts_(std::move(scripts))
{
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    // Small and fixed, so that a peer that stops reading soon holds up the
    // client's send (the connections take it over from the listener).
    int receiveBuffer = 64 * 1024;
    setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 4);
    socklen_t size = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

ScriptedPeer::~ScriptedPeer()
{
    // Waits for the thread first, as serve() may still be using the listener.
    finish();
    close(listener_);
}

void ScriptedPeer::serve()
{
    for (const std::vector<PeerStep>& script : scripts_) {
        pollfd p = {listener_, POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0)
            return;
        int fd = accept(listener_, nullptr, nullptr);
        if (fd < 0)
            return;
        std::string pending, text;
        std::vector<std::string> lines;
        bool open = true;
        for (const PeerStep& step : script) {
            if (!open)
                break;
            switch (step.kind) {
            case PeerStep::Send:
                ::send(fd, step.bytes.data(), step.bytes.size(), MSG_NOSIGNAL);
                break;
            case PeerStep::Line:
                if (readLine(fd, pending, text))
                    lines.push_back(text);
                else
                    open = false;
                break;
            case PeerStep::Pause:
                std::this_thread::sleep_for(std::chrono::milliseconds(step.ms));
                break;
            case PeerStep::Close:
                open = false;
                break;
            case PeerStep::Endless:
                sendEndlessly(fd, step);
                break;
            }
        }
        // Whatever else comes until the client closes, e.g. its QUIT.
        bool hungUp = !script.empty() && script.back().kind == PeerStep::Close;
        while (!hungUp && readLine(fd, pending, text)) {
            lines.push_back(text);
            if (text == "QUIT")
                ::send(fd, "221 bye\r\n", 9, MSG_NOSIGNAL);
        }
        close(fd);
        std::lock_guard<std::mutex> lock(mutex_);
        received_.push_back(lines);
    }
}

std::vector<std::vector<std::string>> ScriptedPeer::finish()
{
    // The destructor calls finish() again after a test has, and a thread can be joined just once.
    if (thread_.joinable())
        thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}
