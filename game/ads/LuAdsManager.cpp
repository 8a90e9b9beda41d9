/*
 * Looks up the ads plug-in once, at construction, and forwards both interstitial requests to it,
 * dropping them when the lookup gave null.
 */
#include "game/ads/LuAdsManager.h"

#include "engine/platform/Plugins.h"

LuAdsManager::LuAdsManager()
    : ads(engine::dynamicPtrCast<engine::AdsPlugin>(
          engine::Plugins::getInstance()->load("AdsAdmob"))) {}

void LuAdsManager::loadInterstitial() {
    if (ads)
        ads->loadInterstitial({{"AdUnitId", interstitialUnitId}});
}

void LuAdsManager::showInterstitial() {
    if (ads)
        ads->showInterstitial({});
}
