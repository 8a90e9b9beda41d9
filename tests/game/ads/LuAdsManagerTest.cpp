/*
 * Checks what the interstitial calls pass to the ads plug-in, with a recorder registered as
 * "AdsAdmob". The manager is a singleton that settles on its plug-in when it is made, so each test
 * needs a process where nothing has made it yet.
 */
#include "game/ads/LuAdsManager.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Plugins.h"
#include "engine/testing/RecordingAdsPlugin.h"

using Request = engine::RecordingAdsPlugin::Request;

TEST(LuAdsManager, SilentWithoutTheAdsPlugin) {
    LuAdsManager* manager = LuAdsManager::getInstance();  // made while no "AdsAdmob" exists

    // A plug-in that appears later is not taken: the manager stays silent for the process.
    auto late = engine::makeRef<engine::RecordingAdsPlugin>();
    engine::Plugins::getInstance()->registerPlugin("AdsAdmob", late);
    manager->loadInterstitial();
    manager->showInterstitial();
    EXPECT_TRUE(late->getRequests().empty());
}

TEST(LuAdsManager, PassesTheExactParameterMaps) {
    auto plugin = engine::makeRef<engine::RecordingAdsPlugin>();
    // Registration has to come before the first getInstance().
    engine::Plugins::getInstance()->registerPlugin("AdsAdmob", plugin);

    LuAdsManager::getInstance()->loadInterstitial();
    LuAdsManager::getInstance()->showInterstitial();

    std::vector<Request> expected = {
        {Request::Kind::LOAD_INTERSTITIAL, {{"AdUnitId", ""}}},
        {Request::Kind::SHOW_INTERSTITIAL, {}},
    };
    // Comparing the whole list also checks the order and that nothing extra was sent.
    EXPECT_EQ(plugin->getRequests(), expected);
}
