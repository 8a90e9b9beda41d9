#pragma once

#include "engine/platform/AdsPlugin.h"

#include <vector>

namespace engine {

// An ads plug-in for tests: registered under "AdsAdmob", it keeps every request it is given.
class RecordingAdsPlugin : public AdsPlugin {
public:
    struct Request {
        enum class Kind { LOAD_INTERSTITIAL, SHOW_INTERSTITIAL };
        Kind kind;
        AdParams params;
        bool operator==(const Request&) const = default;
    };

    RecordingAdsPlugin() : AdsPlugin("AdsAdmob") {}

    void loadInterstitial(const AdParams& params) override;
    void showInterstitial(const AdParams& params) override;

    const std::vector<Request>& getRequests() const { return _requests; }
    void clear() { _requests.clear(); }

private:
    std::vector<Request> _requests;
};

}  // namespace engine
