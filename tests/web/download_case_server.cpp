// The downloader's case server as a program, for the browser's tests: serves SITE (the page that
// runs the cases) beside the cases' answers, prints its address and runs until it is stopped.
#include <cstdio>
#include <string>

#include "tests/engine/net/DownloadCaseServer.h"

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: download_case_server SITE\n");
        return 2;
    }
    engine::testing::DownloadCaseServer server(argv[1]);
    std::printf("%s\n", server.base().c_str());
    std::fflush(stdout);
    server.wait();
    return 0;
}
