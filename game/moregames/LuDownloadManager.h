#pragma once

#include <string>

#include <rapidjson/document.h>

#include "engine/core/Ref.h"
#include "engine/net/Downloader.h"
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

    // Records the request (once per customId) and starts what the limit allows.
    void downloadAsync(const std::string& srcUrl, const std::string& storagePath,
                       const std::string& customId, bool resumeDownload);
    void addToQueue(const std::string& srcUrl, const std::string& storagePath,
                    const std::string& customId, bool resumeDownload);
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
    ~LuDownloadManager() override;
    bool init();

private:
    void _loadDownloadList();
    bool _isStoragePathSafe(const std::string& storagePath) const;
    static bool _isIdKeepable(const std::string& customId);
    rapidjson::Value* _findRequest(const std::string& customId);
    void _dispatch(class LuEventDownload& event);

    engine::Ptr<engine::Downloader> downloader;
    std::string writablePath;
    rapidjson::Document downloadList;
    int activeCount = 0;
    int queueCount = 0;
};
