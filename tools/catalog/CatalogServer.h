#pragma once

#include <memory>
#include <string>

namespace httplib {
class Server;
}

// Serves a catalog folder as the server's "/data/android/" tree on 127.0.0.1, for trying an
// update locally.
class CatalogServer {
public:
    explicit CatalogServer(const std::string& dir);
    ~CatalogServer();

    // Binds 127.0.0.1:port (0 picks a free port). Returns the bound port, or -1.
    int bind(int port);
    // Answers requests until stop() is called from another thread.
    bool listen();
    void stop();

private:
    std::string _dir;
    std::unique_ptr<httplib::Server> _server;
};
