// A mail server that never finishes its greeting: it accepts on a loopback
// address and sends endless "220-" lines, a byte every 50 ms, reading
// nothing, until the client closes the connection.
#pragma once
#include <winsock2.h>

#include <atomic>
#include <string>

class TricklingPeer {
public:
    TricklingPeer(const char* address, int port);
    ~TricklingPeer();
    // Empty when listening, else what went wrong.
    const std::string& failure() const { return failure_; }
    // Connections accepted so far.
    int accepted() const { return accepted_; }

private:
    static DWORD WINAPI serve(void* self);

    SOCKET listener_ = INVALID_SOCKET;
    HANDLE thread_ = nullptr;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::string failure_;
};
