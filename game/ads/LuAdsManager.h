#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/runtime/AdsPlugin.h"

// Full-screen interstitials through the platform's "AdsAdmob" plug-in. Without that plug-in
// (the desktop) both requests are silent no-ops.
class LuAdsManager : public engine::Ref {
public:
    static LuAdsManager* getInstance();
    static void destroyInstance();

    void loadInterstitial();  // parameters: {"AdUnitId": interstitialUnitId}
    void showInterstitial();  // no parameters

private:
    LuAdsManager();

    engine::Ptr<engine::AdsPlugin> ads;  // null when the plug-in or its ads protocol is missing
    std::string interstitialUnitId;      // empty, and nothing changes it

    static LuAdsManager* _instance;
};
