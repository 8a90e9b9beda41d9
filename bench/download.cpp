// 200 files of 256 KiB over loopback, eight transfers at a time: the engine's downloader against
// the curl program's own parallel mode fetching the same list in the same run.
#include "engine/net/Downloader.h"
#include "engine/runtime/Scheduler.h"
#include "engine/testing/TempDir.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr int kFiles = 200;
constexpr int kParallel = 8;
constexpr size_t kFileSize = 256 * 1024;

class FileServer {
public:
    FileServer() : _body(kFileSize, 'x') {
        _server.Get(R"(/f/(\d+))", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(_body, "application/octet-stream");
        });
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FileServer() {
        _server.stop();
        _thread.join();
    }
    std::string url(int i) const {
        return "http://127.0.0.1:" + std::to_string(_port) + "/f/" + std::to_string(i);
    }

private:
    std::string _body;
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
};

FileServer& _server() {
    static FileServer server;
    return server;
}

// A fresh, empty folder for one round, so that no run finds the files of the one before.
fs::path _freshFolder(const char* name) {
    static const engine::TempDir rounds("hs-bench-download");  // removed when the process ends
    const fs::path dir = rounds.root() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

double _since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One round through the engine's downloader, kept eight transfers busy as the download queue
// does (the next one starts from the main thread when one ends). Seconds, or -1 on a failure.
class OurRound {
public:
    OurRound() : _downloader(engine::Downloader::create(_scheduler)) {
        _downloader->onTaskSuccess = [this](const engine::DownloadTask&) { _ended(); };
        _downloader->onTaskError = [this](const engine::DownloadError&) {
            ++_failed;
            _ended();
        };
    }

    double run(const fs::path& dir) {
        _dir = dir;
        _next = _done = _failed = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kParallel; ++i)
            _startNext();
        while (_done < kFiles) {
            _scheduler.runMainThreadTasks();
            std::this_thread::yield();
        }
        return _failed ? -1 : _since(start);
    }

private:
    void _startNext() {
        if (_next < kFiles) {
            _downloader->downloadFileAsync(_server().url(_next),
                                           (_dir / std::to_string(_next)).string(),
                                           std::to_string(_next));
            ++_next;
        }
    }
    void _ended() {
        ++_done;
        _startNext();
    }

    engine::Scheduler _scheduler;
    engine::Ptr<engine::Downloader> _downloader;
    fs::path _dir;
    int _next = 0, _done = 0, _failed = 0;
};

// The same list through `curl --parallel --parallel-max 8`. Seconds, or -1 on a failure.
double _curlRound(const fs::path& dir) {
    const std::string config = (dir.parent_path() / "curl.config").string();
    {
        std::ofstream out(config);
        for (int i = 0; i < kFiles; ++i)
            out << "url = \"" << _server().url(i) << "\"\noutput = \""
                << (dir / std::to_string(i)).string() << "\"\n";
    }
    std::vector<std::string> argv = {"curl",
                                     "--silent",
                                     "--show-error",
                                     "--fail",
                                     "--no-progress-meter",
                                     "--parallel",
                                     "--parallel-max",
                                     std::to_string(kParallel),
                                     "--config",
                                     config};
    std::vector<char*> args;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    if (posix_spawnp(&pid, "curl", nullptr, nullptr, args.data(), environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return _since(start);
}

// Each iteration runs both, back to back, so that both see the same load on a shared machine.
// The figure that matters is the counter "ratio": the median of ours / curl's per round.
void BM_DownloaderAgainstCurl(benchmark::State& state) {
    OurRound ours;
    std::vector<double> ratios;
    double oursTotal = 0, curlTotal = 0;
    for (auto _ : state) {
        const double o = ours.run(_freshFolder("ours"));
        const double c = _curlRound(_freshFolder("curl"));
        if (o < 0 || c < 0) {
            state.SkipWithError(o < 0 ? "a transfer failed" : "curl failed");
            return;
        }
        oursTotal += o;
        curlTotal += c;
        ratios.push_back(o / c);
    }
    std::sort(ratios.begin(), ratios.end());
    const auto n = static_cast<double>(ratios.size());
    state.counters["ours_ms"] = oursTotal / n * 1e3;
    state.counters["curl_ms"] = curlTotal / n * 1e3;
    state.counters["ratio"] = ratios[ratios.size() / 2];
    state.SetBytesProcessed(state.iterations() * 2 * kFiles * static_cast<int64_t>(kFileSize));
}

BENCHMARK(BM_DownloaderAgainstCurl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
