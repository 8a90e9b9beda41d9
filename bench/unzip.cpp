// Extraction of a 20 MiB archive of 400 files by LuUtils, against the system's unzip tool on the
// same archive in the same run. Prints the ratio of the two medians at the end.
#include "engine/core/Log.h"
#include "engine/testing/TempDir.h"
#include "game/services/LuUtils.h"

#include <benchmark/benchmark.h>
#include <zip.h>

#include <spawn.h>
#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>

// POSIX leaves this declaration to the program; it hands our environment to the unzip process.
extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kFolders = 20;
constexpr int kFiles = 400;
// 400 files of 60 KiB make about 23.4 MiB unpacked.
constexpr size_t kFileSize = 60 * 1024;

// Made once: a temporary folder holding the archive, removed at exit.
struct Fixture {
    engine::TempDir temp{"hs-bench-unzip"};
    // Initialised from the member above, so the two must keep this order.
    const fs::path dir = temp.root();
    std::string zip;
    uintmax_t zipSize = 0;

    Fixture() {
        zip = (dir / "bench.zip").string();
        _write();
        // Read after the archive is closed, when its size is final.
        zipSize = fs::file_size(zip);
    }

private:
    // Picture-like data: mostly incompressible with some repeated runs, as in the catalog.
    void _write() {
        // A fixed seed, so that each run packs the same bytes.
        std::mt19937 random(42);
        zipFile z = zipOpen64(zip.c_str(), APPEND_STATUS_CREATE);
        std::string data(kFileSize, '\0');
        zip_fileinfo info = {};
        for (int f = 0; f < kFolders; ++f) {
            std::string folder = "manifest" + std::to_string(f) + "/";
            // A name ending in a slash is a folder entry; it is closed with no data.
            zipOpenNewFileInZip64(z, folder.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0);
            zipCloseFileInZip(z);
            for (int i = 0; i < kFiles / kFolders; ++i) {
                // A file is 15 blocks of 4096 bytes. Blocks 0 and 8 are runs of one letter and the
                // other 13 are random, so about 52 of its 60 KiB do not shrink, which gives the
                // archive its 20 MiB.
                for (size_t b = 0; b < data.size(); ++b)
                    data[b] = (b / 4096) % 8 == 0 ? 'r' : static_cast<char>(random());
                std::string name = folder + "game" + std::to_string(i) + "-feature.webp";
                zipOpenNewFileInZip64(z, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0);
                zipWriteInFileInZip(z, data.data(), static_cast<unsigned>(data.size()));
                zipCloseFileInZip(z);
            }
        }
        // Writes the central directory, without which the archive cannot be read.
        zipClose(z, nullptr);
    }
};

// Built on the first call, which both benchmarks make before their timed loop, and then shared.
Fixture& _fixture() {
    static Fixture fixture;
    return fixture;
}

void BM_LuUtilsDecompress(benchmark::State& state) {
    Fixture& f = _fixture();
    // Discards log lines so that printing them is not timed. The sink is global, hence the reset
    // after the loop.
    engine::setLogSink([](engine::LogLevel, const std::string&, const std::string&) {});
    const std::string root = (f.dir / "ours").string() + "/";
    fs::create_directories(root);
    for (auto _ : state) {
        if (!LuUtils::getInstance()->decompress(f.zip, root))
            state.SkipWithError("extraction failed");
    }
    engine::setLogSink(nullptr);
    state.counters["archive_MiB"] = static_cast<double>(f.zipSize) / (1024 * 1024);
}

void BM_UnzipTool(benchmark::State& state) {
    Fixture& f = _fixture();
    const std::string root = (f.dir / "tool").string();
    fs::create_directories(root);
    // From the second iteration on the files are already there; without -o the tool would stop to
    // ask about replacing them.
    const char* argv[] = {"unzip", "-o", "-q", f.zip.c_str(), "-d", root.c_str(), nullptr};
    for (auto _ : state) {
        pid_t pid;
        int status = 0;
        // A failed start, a death by signal and a non-zero exit all count as failure. The time
        // includes starting the process.
        if (posix_spawnp(&pid, "unzip", nullptr, nullptr, const_cast<char**>(argv), environ) != 0 ||
            waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("unzip failed (is it installed?)");
            break;
        }
    }
}

BENCHMARK(BM_LuUtilsDecompress)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly();
// Real time is needed because the work is done in a child process, whose processor time is not in
// ours.
BENCHMARK(BM_UnzipTool)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly();

// Keeps the medians so that the ratio can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Picks the medians out of the aggregates, then passes the runs on so that the table is still
    // printed. The key is the bare function name, without the suffixes for repetitions and real
    // time, so main can look it up.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ours = reporter.medians.find("BM_LuUtilsDecompress");
    auto tool = reporter.medians.find("BM_UnzipTool");
    // A benchmark that was filtered out or failed leaves no median, and then no ratio is printed.
    // Medians of 110 and 100 would print 1.10.
    if (ours != reporter.medians.end() && tool != reporter.medians.end() && tool->second > 0)
        std::printf("LuUtils / unzip median time: %.2f (target: at most 1.10)\n",
                    ours->second / tool->second);
    benchmark::Shutdown();
    return 0;
}
