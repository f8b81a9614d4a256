/*
 * Runs a Node script as a child process and reads back what it logs. The constructor creates a
 * temporary log file, starts the child and blocks until the child prints its port or 10 s have
 * passed; without a port, running() gives false. events() reads the whole log afresh on each call,
 * and waitFor() and commands() build on it. The destructor kills the child and removes the log
 * with its directory.
 */
#include "node_server.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

NodeServer::NodeServer(const std::string& options, int port)
{
    char dir[] = "/tmp/smtp-test-XXXXXX";
    log_ = std::string(mkdtemp(dir)) + "/events.log";
    std::ofstream(log_).close();
    int out[2];
    if (pipe(out) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    setenv("NODE_PATH", NODE_MODULES_DIR, 1);
    std::string portText = std::to_string(port);
    const char* argv[] = {NODE_EXECUTABLE, SERVER_SCRIPT, log_.c_str(), options.c_str(), portText.c_str(), nullptr};
    if (posix_spawn(&pid_, NODE_EXECUTABLE, &actions, nullptr, const_cast<char**>(argv), environ) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its copy of the write end, or read() would not report the end of the
    // pipe when the child exits early.
    close(out[1]);
    std::string got;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pid_ > 0 && got.find('\n') == std::string::npos) {
        int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                           deadline - std::chrono::steady_clock::now()).count());
        pollfd p = {out[0], POLLIN, 0};
        if (left <= 0 || poll(&p, 1, left) <= 0)
            break;
        char buffer[64];
        ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        got.append(buffer, std::size_t(n));
    }
    close(out[0]);
    // "PORT 2525\n" gives 2525; output that starts differently leaves port_ at 0.
    if (got.rfind("PORT ", 0) == 0)
        port_ = std::atoi(got.c_str() + 5);
}

NodeServer::~NodeServer()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::string dir = log_.substr(0, log_.rfind('/'));
    unlink(log_.c_str());
    rmdir(dir.c_str());
}

std::vector<ServerEvent> NodeServer::events() const
{
    std::ifstream in(log_);
    std::stringstream all;
    all << in.rdbuf();
    return parseEvents(all.str());
}

std::vector<ServerEvent> NodeServer::waitFor(
    const std::function<bool(const std::vector<ServerEvent>&)>& pred, int ms) const
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        std::vector<ServerEvent> now = events();
        // The log is read at least once, and a time-out returns it just the same, so callers must
        // check what they got.
        if (pred(now) || std::chrono::steady_clock::now() > deadline)
            return now;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::vector<std::string> NodeServer::commands() const
{
    std::vector<std::string> out;
    for (const ServerEvent& e : events())
        if (e.kind == "cmd" && !e.fields.empty())
            out.push_back(e.fields[0]);
    return out;
}
