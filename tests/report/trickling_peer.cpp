/*
 * The constructor opens a listening socket and starts one worker thread, which serves one client
 * at a time. The destructor raises stop_ and waits for the thread before closing the socket it
 * uses. A failed constructor leaves its reason in failure_ and starts no thread.
 */
#include "trickling_peer.h"

#include <ws2tcpip.h>

TricklingPeer::TricklingPeer(const char* address, int port)
{
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        failure_ = "WSAStartup failed";
        return;
    }
    sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_port = htons(u_short(port));
    inet_pton(AF_INET, address, &at.sin_addr);
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener_ == INVALID_SOCKET || bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
        listen(listener_, 4) != 0) {
        failure_ = std::string("cannot listen on ") + address + ":" + std::to_string(port) + ", error " +
                   std::to_string(WSAGetLastError());
        return;
    }
    thread_ = CreateThread(nullptr, 0, serve, this, 0, nullptr);
}

TricklingPeer::~TricklingPeer()
{
    stop_ = true;
    if (thread_) {
        WaitForSingleObject(thread_, 5000);
        CloseHandle(thread_);
    }
    if (listener_ != INVALID_SOCKET)
        closesocket(listener_);
    WSACleanup();
}

DWORD WINAPI TricklingPeer::serve(void* self)
{
    TricklingPeer& peer = *static_cast<TricklingPeer*>(self);
    const char greeting[] = "220-still greeting\r\n";
    while (!peer.stop_) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(peer.listener_, &readable);
        // Wakes the loop every 100 ms to look at stop_ when nobody connects.
        timeval wait = {0, 100 * 1000};
        if (select(0, &readable, nullptr, nullptr, &wait) <= 0)
            continue;
        SOCKET client = accept(peer.listener_, nullptr, nullptr);
        if (client == INVALID_SOCKET)
            continue;
        ++peer.accepted_;
        // The index runs from 0 to 19 and wraps to 0, leaving out the array's terminating zero. A
        // send that doesn't return 1 ends this client's turn.
        for (size_t at = 0; !peer.stop_ && send(client, greeting + at, 1, 0) == 1; at = (at + 1) % (sizeof greeting - 1))
            Sleep(50);
        closesocket(client);
    }
    return 0;
}
