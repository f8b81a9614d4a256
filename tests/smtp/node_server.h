// nodemailer's smtp-server, started by server.js on a free loopback port for
// one test case, and the events it logged.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "event_log.h"


class NodeServer {
public:
    // options: a JSON object for server.js. port 0: a free one.
    explicit NodeServer(const std::string& options, int port = 0);
    ~NodeServer();
    bool running() const { return port_ > 0; }
    int port() const { return port_; }
    std::vector<ServerEvent> events() const;
    // Polls the log until pred holds, at most ms; gives the last events read.
    std::vector<ServerEvent> waitFor(const std::function<bool(const std::vector<ServerEvent>&)>& pred,
                                     int ms = 3000) const;
    // The command lines the server received, in order, over all sessions.
    std::vector<std::string> commands() const;

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string log_;
};
