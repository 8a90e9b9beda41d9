#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/testing/TempDir.h"

namespace httplib {
class Server;
}

// A catalog server on 127.0.0.1 at a port of the system's choosing. Files are put under
// "/data/android/"; a path can be made to fail with a status, to stall after its headers, or to
// wait at a gate until the test opens it.
class TestCatalogServer {
public:
    TestCatalogServer();
    ~TestCatalogServer();

    std::string baseUrl() const;
    void put(const std::string& path, const std::string& body);  // path under /data/android/
    void fail(const std::string& path, int status);
    void stall(const std::string& path);
    void closeGate();  // requests wait until openGate
    void openGate();

    int requests(const std::string& path) const;  // answered or waiting, since the start
    int totalRequests() const;
    int waiting() const;  // requests held at the gate now

private:
    struct Route {
        std::string body;
        int status = 200;
        bool stall = false;
    };

    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
    mutable std::mutex _mutex;
    std::condition_variable _gateChanged;
    bool _gateClosed = false;
    std::atomic<bool> _stopping{false};
    int _waiting = 0;
    std::map<std::string, Route> _routes;
    std::map<std::string, int> _requests;
};

// A fresh writable folder and resource root per test, a virtual wall clock, and the main loop's
// task queue pumped by hand.
class MoreGamesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the main thread's tasks until done() holds; false after `seconds` of real time.
    bool pump(const std::function<bool()>& done, double seconds = 30);
    // Runs the main thread's tasks for a while (for "nothing more happens").
    void settle(double seconds = 0.3);

    std::filesystem::path writable() const { return _root / "writable"; }
    std::filesystem::path resources() const { return _root / "resources"; }
    std::string writablePath() const { return writable().string() + "/"; }

    static void writeFile(const std::filesystem::path& path, const std::string& text);
    static std::string readFile(const std::filesystem::path& path);

    std::shared_ptr<engine::VirtualClock> clock;

private:
    engine::TempDir _temp{"hs-moregames"};
    const std::filesystem::path _root = _temp.root();
};
