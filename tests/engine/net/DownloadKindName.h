#pragma once

#include "engine/net/Downloader.h"

namespace engine::testing {

// An error's kind as the table of cases (download_cases.json) names it: the desktop's tests and
// the browser's page compare their downloads' endings with the same words.
inline const char* downloadKindName(DownloadError::Kind kind) {
    switch (kind) {
        case DownloadError::Kind::INVALID_ADDRESS:
            return "INVALID_ADDRESS";
        case DownloadError::Kind::NETWORK:
            return "NETWORK";
        case DownloadError::Kind::SERVER_STATUS:
            return "SERVER_STATUS";
        case DownloadError::Kind::FILE:
            return "FILE";
        case DownloadError::Kind::TOO_LARGE:
            return "TOO_LARGE";
    }
    return "?";
}

}  // namespace engine::testing
