#pragma once

#include <string>

#include "engine/events/EventCustom.h"

// The custom event "LuDownloadEvent" through which the download queue announces progress,
// success and final failure of a request. Dispatched on the main thread; listeners must not keep
// a pointer to it.
class LuEventDownload : public engine::EventCustom {
public:
    static constexpr const char* kName = "LuDownloadEvent";

    enum class EventCode { SUCCESS = 0, ERROR = 1, PROGRESS = 2 };

    explicit LuEventDownload(const std::string& name);
    LuEventDownload(const std::string& name, double totalBytes, double receivedBytes,
                    const std::string& url, const std::string& customId, EventCode code);
    LuEventDownload(const std::string& name, const std::string& url, const std::string& storagePath,
                    const std::string& customId, EventCode code);

    EventCode code = EventCode::SUCCESS;
    std::string customId;
    std::string url;
    std::string storagePath;  // success only
    double totalBytes = 0;    // progress only
    double receivedBytes = 0;
};
