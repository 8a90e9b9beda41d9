// The downloader's table of cases in the browser: the page starts each case with
// hs_case_download, and hears how it ended (stored with the file's size, or the error's kind
// and status) through Module.caseEnded.
#include <emscripten.h>
#include <sys/stat.h>

#include <string>

#include "engine/net/Downloader.h"
#include "engine/runtime/Scheduler.h"
#include "tests/engine/net/DownloadKindName.h"

namespace {

using engine::DownloadError;

// clang-format off
EM_JS(void, hs_case_ended, (const char* id, const char* kind, int status, double bytes,
                            const char* message), {
    Module.caseEnded(UTF8ToString(id), UTF8ToString(kind), status, bytes, UTF8ToString(message));
});
// clang-format on

engine::Scheduler& _scheduler() {
    // Built on the first call and kept until the program ends, so the downloader and the main loop
    // share one scheduler whichever asks first.
    static engine::Scheduler scheduler;
    return scheduler;
}

engine::Downloader& _downloader() {
    static engine::Ptr<engine::Downloader> downloader = [] {
        auto made = engine::Downloader::create(_scheduler());
        // Both handlers are set before the downloader is handed out, so no download can start and
        // end unheard.
        made->onTaskSuccess = [](const engine::DownloadTask& task) {
            struct stat file;
            // The size is read from the file on disk, not taken from the task: -1 tells the page
            // that the task succeeded but its file could not be examined.
            const double bytes = ::stat(task.storagePath.c_str(), &file) == 0
                                     ? static_cast<double>(file.st_size)
                                     : -1;
            hs_case_ended(task.identifier.c_str(), "stored", 0, bytes, "");
        };
        made->onTaskError = [](const DownloadError& error) {
            hs_case_ended(error.identifier.c_str(), engine::testing::downloadKindName(error.kind),
                          static_cast<int>(error.httpStatus), -1, error.message.c_str());
        };
        return made;
    }();
    return *downloader;
}

}  // namespace

// A setting below 0 is the downloader's default.
extern "C" EMSCRIPTEN_KEEPALIVE void hs_case_download(const char* id, const char* address,
                                                      double connectSeconds, int lowBytesPerSecond,
                                                      int lowSeconds, double deadlineSeconds) {
    const engine::Downloader::Options defaults;
    engine::Downloader& downloader = _downloader();
    // The default is kept in milliseconds and the setter takes seconds, hence the division.
    downloader.setConnectTimeout(connectSeconds >= 0 ? connectSeconds
                                                     : defaults.connectTimeoutMs / 1000.0);
    downloader.setLowSpeedLimit(
        lowBytesPerSecond >= 0 ? lowBytesPerSecond : defaults.lowSpeedBytesPerSecond,
        lowSeconds >= 0 ? lowSeconds : defaults.lowSpeedSeconds);
    // The id is both the file's name and the task's identifier, which the handlers pass back to
    // the page; two cases under way with one id would share a path.
    downloader.downloadFileAsync(
        address, std::string("/tmp/case-") + id, id,
        deadlineSeconds >= 0 ? deadlineSeconds : engine::Downloader::kDefaultDeadlineSeconds);
}

int main() {
    // With a rate of 0 the browser's animation frames set the pace, and false lets main return
    // while the loop lives on to run the tasks.
    emscripten_set_main_loop([] { _scheduler().runMainThreadTasks(); }, 0, false);
    return 0;
}
