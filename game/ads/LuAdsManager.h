#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/platform/AdsPlugin.h"
#include "game/services/LuSingleton.h"

// Full-screen interstitials through the platform's "AdsAdmob" plug-in. Without that plug-in
// (the desktop) both requests are silent no-ops.
class LuAdsManager : public engine::Ref, public LuSingleton<LuAdsManager> {
public:
    void loadInterstitial();  // parameters: {"AdUnitId": interstitialUnitId}
    void showInterstitial();  // no parameters

private:
    friend class LuSingleton<LuAdsManager>;

    LuAdsManager();

    engine::Ptr<engine::AdsPlugin> ads;  // null when the plug-in or its ads protocol is missing
    std::string interstitialUnitId;      // empty, and nothing changes it
};
