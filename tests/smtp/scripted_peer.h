// A scripted SMTP peer on a loopback port, in a thread of the test: for
// replies no real server sends (odd AUTH lines, silence in mid-reply, a reply
// cut into many small packets, one that never ends, a peer that stops
// reading). Each accepted connection runs the next script.
#pragma once
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct PeerStep {
    enum Kind { Send, Line, Pause, Close, Endless } kind;
    std::string bytes;      // Send, Endless
    int ms = 0;             // Pause, Endless
    std::size_t piece = 0;  // Endless
};

inline PeerStep send(std::string bytes) { return {PeerStep::Send, std::move(bytes), 0, 0}; }
inline PeerStep line() { return {PeerStep::Line, {}, 0, 0}; }  // awaits one client line
// Neither sends nor reads for ms.
inline PeerStep pause(int ms) { return {PeerStep::Pause, {}, ms, 0}; }
inline PeerStep hangUp() { return {PeerStep::Close, {}, 0, 0}; }
// Sends the bytes round and round, piece bytes every ms, until the client
// sends something (which is left for the next step) or 60 s have passed.
inline PeerStep endless(std::string bytes, std::size_t piece, int ms)
{
    return {PeerStep::Endless, std::move(bytes), ms, piece};
}
// Sends the bytes one at a time, ms apart.
std::vector<PeerStep> trickle(const std::string& bytes, int ms);

class ScriptedPeer {
public:
    explicit ScriptedPeer(std::vector<std::vector<PeerStep>> scripts);
    ~ScriptedPeer();
    int port() const { return port_; }
    // The lines each connection received (CR LF taken off), once the client has
    // closed it or 5 s have passed after its script ended.
    std::vector<std::vector<std::string>> finish();

private:
    void serve();

    int listener_ = -1;
    int port_ = 0;
    std::vector<std::vector<PeerStep>> scripts_;
    std::vector<std::vector<std::string>> received_;
    std::thread thread_;
    std::mutex mutex_;
};
