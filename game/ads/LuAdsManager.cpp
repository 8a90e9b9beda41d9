#include "game/ads/LuAdsManager.h"

#include "engine/runtime/Plugins.h"

LuAdsManager* LuAdsManager::_instance = nullptr;

LuAdsManager* LuAdsManager::getInstance() {
    if (!_instance) {
        _instance = new LuAdsManager();
        _instance->retain();
    }
    return _instance;
}

void LuAdsManager::destroyInstance() {
    if (_instance) {
        LuAdsManager* instance = _instance;
        _instance = nullptr;
        instance->release();
    }
}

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
