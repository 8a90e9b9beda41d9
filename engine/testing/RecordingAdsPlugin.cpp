/*
 * Appends load and show requests to one list, each tagged with its kind, so their relative order
 * is kept.
 */
#include "engine/testing/RecordingAdsPlugin.h"

namespace engine {

void RecordingAdsPlugin::loadInterstitial(const AdParams& params) {
    _requests.push_back({Request::Kind::LOAD_INTERSTITIAL, params});
}

void RecordingAdsPlugin::showInterstitial(const AdParams& params) {
    _requests.push_back({Request::Kind::SHOW_INTERSTITIAL, params});
}

}  // namespace engine
