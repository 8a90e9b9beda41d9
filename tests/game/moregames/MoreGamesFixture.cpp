/*
 * Runs a small HTTP server on its own thread for download tests, and prepares the folders, clock
 * and main-loop pumping they share. Handlers run on server threads and share routes, counters and
 * the gate with the test thread under one mutex. A request is counted, waits while the gate is
 * closed, then gets the route as it stands at that moment. Shutdown has to release held requests
 * before it stops the server and joins the thread.
 */
#include "MoreGamesFixture.h"

#include <chrono>
#include <fstream>
#include <iterator>

#include <httplib.h>

#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/storage/Files.h"
#include "game/moregames/LuGamesManager.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TestCatalogServer::TestCatalogServer() : _server(std::make_unique<httplib::Server>()) {
    _server->Get(
        R"(/data/android/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string path = req.matches[1];
            Route route;
            {
                // The lock covers counting, waiting and lookup, and ends before the reply is
                // built. The route is copied out so that a slow reply doesn't block the test's own
                // calls.
                std::unique_lock lock(_mutex);
                ++_requests[path];
                ++_waiting;
                // The wait gives up the mutex, so the test can still change routes or read
                // counters. A put() made while a request is held decides that request's answer.
                _gateChanged.wait(lock, [this] { return !_gateClosed || _stopping; });
                --_waiting;
                const auto it = _routes.find(path);
                route = it == _routes.end() ? Route{"not here", 404, false} : it->second;
            }
            if (route.stall) {
                // Announces 1 MiB but delivers one byte, so the client has its headers and keeps
                // waiting for the rest.
                res.set_content_provider(1 << 20, "application/octet-stream",
                                         [this](size_t offset, size_t, httplib::DataSink& sink) {
                                             if (offset == 0) {
                                                 return sink.write("{", 1);
                                             }
                                             // Holds the connection until the client leaves or the
                                             // server shuts down; returning false then ends the
                                             // reply as incomplete.
                                             while (!_stopping && sink.is_writable()) {
                                                 std::this_thread::sleep_for(10ms);
                                             }
                                             return false;
                                         });
                return;
            }
            res.status = route.status;
            res.set_content(route.body, "application/octet-stream");
        });
    // Binding apart from listening makes the port known before the thread starts.
    _port = _server->bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server->listen_after_bind(); });
    // Once this loop ends, baseUrl() can be used at once and stop() acts on a running server.
    while (!_server->is_running()) {
        std::this_thread::sleep_for(1ms);
    }
}

TestCatalogServer::~TestCatalogServer() {
    {
        std::lock_guard lock(_mutex);
        // Set under the mutex so that a handler that has just tested the gate can't miss the
        // notification and sleep on.
        _stopping = true;
    }
    // Held handlers have to wake before the join, which would otherwise wait for them forever.
    _gateChanged.notify_all();
    _server->stop();
    _thread.join();
}

std::string TestCatalogServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(_port);
}

void TestCatalogServer::put(const std::string& path, const std::string& body) {
    std::lock_guard lock(_mutex);
    // Replaces any earlier fail() or stall() for the same path.
    _routes[path] = Route{body, 200, false};
}

void TestCatalogServer::fail(const std::string& path, int status) {
    std::lock_guard lock(_mutex);
    _routes[path] = Route{"an error page", status, false};
}

void TestCatalogServer::stall(const std::string& path) {
    std::lock_guard lock(_mutex);
    _routes[path] = Route{"", 200, true};
}

void TestCatalogServer::closeGate() {
    std::lock_guard lock(_mutex);
    _gateClosed = true;
}

void TestCatalogServer::openGate() {
    {
        std::lock_guard lock(_mutex);
        _gateClosed = false;
    }
    _gateChanged.notify_all();
}

int TestCatalogServer::requests(const std::string& path) const {
    std::lock_guard lock(_mutex);
    // Uses find because operator[] would add an entry and isn't allowed on a const map.
    const auto it = _requests.find(path);
    return it == _requests.end() ? 0 : it->second;
}

int TestCatalogServer::totalRequests() const {
    std::lock_guard lock(_mutex);
    int total = 0;
    for (const auto& [path, count] : _requests) {
        total += count;
    }
    return total;
}

int TestCatalogServer::waiting() const {
    std::lock_guard lock(_mutex);
    return _waiting;
}

void MoreGamesTest::SetUp() {
    fs::create_directories(writable());
    fs::create_directories(resources());
    clock = std::make_shared<engine::VirtualClock>(engine::WallTime{1'700'000'000, 0});
    engine::Clock::install(clock);
    engine::Files::getInstance()->setResourceRoot(resources().string());
    engine::Files::getInstance()->setWritablePath(writablePath());
}

void MoreGamesTest::TearDown() {
    // The manager goes while the virtual clock is still installed, and the next test starts with a
    // new one.
    LuGamesManager::destroyInstance();
    engine::Clock::install(nullptr);
}

bool MoreGamesTest::pump(const std::function<bool()>& done, double seconds) {
    // Measured in real time, because downloads finish on other threads while the virtual clock
    // stands still.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the deadline, so one that already holds returns true without
    // running a task.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        engine::Director::getInstance()->getScheduler()->runMainThreadTasks();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

void MoreGamesTest::settle(double seconds) {
    // The condition never holds, so the full time passes and the false result means nothing.
    pump([] { return false; }, seconds);
}

void MoreGamesTest::writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the caller goes on.
    std::ofstream(path, std::ios::binary) << text;
}

std::string MoreGamesTest::readFile(const fs::path& path) {
    // A file that can't be opened reads as an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
