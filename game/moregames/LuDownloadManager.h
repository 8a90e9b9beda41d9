#pragma once

#include <functional>
#include <set>
#include <string>
#include <unordered_map>

#include <rapidjson/document.h>

#include "engine/core/Ref.h"
#include "engine/net/Downloader.h"
#include "game/moregames/LuCatalog.h"
#include "game/services/LuSingleton.h"

// A persistent download queue in front of the engine's web downloader. Requests are kept in
// "download.js" in the writable directory and queued again when the manager starts in a later
// process. At most eight transfers run at once; a failed one is tried up to six times in all
// (once when its address is invalid). Progress, success and final failure are announced through
// the custom event "LuDownloadEvent" (LuEventDownload). Main thread only.
class LuDownloadManager : public engine::Ref, public LuSingleton<LuDownloadManager> {
public:
    static constexpr int kMaxActive = 8;
    static constexpr int kRetries = 5;  // attempts allowed after the first
    static constexpr double kConnectTimeoutSeconds = 8;

    enum State { WAITING = 0, TRANSFERRING = 1, GIVEN_UP = 2 };

    // The most requests the list holds: what the catalog's largest list of games can ask for.
    // A stored list is cut there as it is read, and further requests are refused.
    static constexpr rapidjson::SizeType kMaxRequests = LuCatalog::kMaxDownloads;

    // A list longer than this is saved at most once per kSaveDelaySeconds rather than after
    // every event: each save rewrites the whole file.
    static constexpr rapidjson::SizeType kImmediateSaveLimit = 256;
    static constexpr float kSaveDelaySeconds = 1;

    // Which recorded requests a later start still takes up: the client's answer to "could you
    // still ask for this id?". Requests it refuses are dropped as the list is read, so that the
    // list stays bounded by what the client can ask for. Set it before the first getInstance;
    // none keeps every request.
    using RequestFilter = std::function<bool(const std::string& customId)>;
    static void setRequestFilter(RequestFilter filter);

    // Fills `list` with the requests of a stored list that are whole, each once, write inside
    // writablePath and pass the filter (none: all), each as a fresh waiting request. Logs what
    // it drops, naming sourceName; false when the text is no list at all.
    static bool readDownloadList(const std::string& text, const std::string& writablePath,
                                 const RequestFilter& filter, rapidjson::Document& list,
                                 const std::string& sourceName);

    // Records the request (once per customId) and starts what the limit allows. Each attempt
    // must be whole within deadlineSeconds, or it counts as a failed one; the request's list
    // entry keeps the deadline for the starts to come.
    void downloadAsync(const std::string& srcUrl, const std::string& storagePath,
                       const std::string& customId, bool resumeDownload,
                       double deadlineSeconds = engine::Downloader::kDefaultDeadlineSeconds);
    void addToQueue(const std::string& srcUrl, const std::string& storagePath,
                    const std::string& customId, bool resumeDownload,
                    double deadlineSeconds = engine::Downloader::kDefaultDeadlineSeconds);
    void downloadQueue();
    void resetQueue();
    void storeDownloadList();

    virtual void onError(const engine::DownloadError& error);
    virtual void onProgress(double totalBytes, double receivedBytes, const std::string& url,
                            const std::string& customId);
    virtual void onSuccess(const std::string& srcUrl, const std::string& storagePath,
                           const std::string& customId);

    engine::Downloader* getDownloader() const { return downloader.get(); }
    const rapidjson::Document& getDownloadList() const { return downloadList; }
    int getActiveCount() const { return activeCount; }
    int getQueueCount() const { return queueCount; }

protected:
    friend class LuSingleton<LuDownloadManager>;

    LuDownloadManager();
    ~LuDownloadManager() override;  // saves a change whose save was put off
    bool init();

private:
    void _loadDownloadList();
    static bool _isStoragePathSafe(const std::string& writablePath, const std::string& storagePath);
    static bool _isIdKeepable(const std::string& customId);
    static double _deadlineOf(const rapidjson::Value& request);
    rapidjson::Value* _findRequest(const std::string& customId);
    void _append(const std::string& customId, rapidjson::Value& request);
    void _remove(const std::string& customId);
    void _setState(rapidjson::SizeType position, State state);
    void _saveNow();
    void _dispatch(class LuEventDownload& event);

    static RequestFilter _requestFilter;

    engine::Ptr<engine::Downloader> downloader;
    std::string writablePath;
    rapidjson::Document downloadList;
    int activeCount = 0;
    int queueCount = 0;
    bool failureSaid = false;  // whether this run has said that a download failed
    // Where each request stands in the list, and the waiting ones in list order, so that lookups
    // and the walk for the next transfer do not grow with the list.
    std::unordered_map<std::string, rapidjson::SizeType> positions;
    std::set<rapidjson::SizeType> waiting;
    bool savePending = false;
    float sinceChange = 0;
    bool saveFailing = false;   // the last save failed, and said so
    bool refusingFull = false;  // a request was refused as the list was full, and said so
};
