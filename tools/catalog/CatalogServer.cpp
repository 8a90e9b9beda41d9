#include "tools/catalog/CatalogServer.h"

#include <httplib.h>

CatalogServer::CatalogServer(const std::string& dir)
    : _dir(dir), _server(std::make_unique<httplib::Server>()) {}

CatalogServer::~CatalogServer() = default;

int CatalogServer::bind(int port) {
    // The tree is served as it stands; the mount refuses paths that climb out of it.
    if (!_server->set_mount_point("/data/android", _dir)) {
        return -1;
    }
    _server->set_file_extension_and_mimetype_mapping("js", "application/json");
    _server->set_file_extension_and_mimetype_mapping("webp", "image/webp");
    // The catalog is public and needs no credentials: a game page of any origin may read it,
    // also one isolated from other origins (the web program's page is).
    _server->set_default_headers(
        {{"Access-Control-Allow-Origin", "*"}, {"Cross-Origin-Resource-Policy", "cross-origin"}});
    if (port == 0) {
        return _server->bind_to_any_port("127.0.0.1");
    }
    return _server->bind_to_port("127.0.0.1", port) ? port : -1;
}

bool CatalogServer::listen() {
    return _server->listen_after_bind();
}

void CatalogServer::stop() {
    _server->stop();
}
