/*
 * Checks how a game is picked for promotion from a catalog that each test writes to the device's
 * folder. The fixture installs a fake native plugin and sets the time of the last update check,
 * then games() writes the pictures and manifest and creates the manager that reads them. Draws
 * then go through LuPromotion or GameData, and the returned picture path or game id is compared
 * with what weights, installed packages and files allow. The manager is a singleton, so a test
 * that changes the catalog has to destroy it before the next read.
 */
#include "game/moregames/LuPromotion.h"

#include <map>
#include <set>
#include <vector>

#include "MoreGamesFixture.h"
#include "engine/platform/Plugins.h"
#include "engine/storage/Settings.h"
#include "engine/testing/FakeNativeUtils.h"
#include "game/level/GameData.h"
#include "game/moregames/LuDownloadManager.h"
#include "game/moregames/LuGamesManager.h"

namespace fs = std::filesystem;

namespace {

class Promotion : public MoreGamesTest {
protected:
    void SetUp() override {
        // The base class goes first because it installs the virtual clock and the writable path
        // that the rest depends on.
        MoreGamesTest::SetUp();
        // A loopback address keeps a download started by a test on this machine.
        LuGamesManager::setCatalogBaseUrl("http://127.0.0.1:9");
        native = engine::makeRef<engine::FakeNativeUtils>();
        engine::Plugins::getInstance()->registerPlugin("NativeUtils", native);
        // One minute before the fixture's virtual clock starts, so the catalog counts as just
        // checked.
        engine::Settings::getInstance()->setDoubleForKey("LuGamesManager.lastCheckedUpdate",
                                                         1'700'000'000 - 60.0);
    }
    void TearDown() override {
        engine::Plugins::getInstance()->unregisterPlugin("NativeUtils");
        MoreGamesTest::TearDown();
    }

    // A catalog of (id, weight) games, each with its feature picture on the device.
    void games(const std::vector<std::pair<std::string, int>>& list) {
        std::string text = R"({"version":1,"games":{)";
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& [id, weight] = list[i];
            // A comma precedes each entry but the first, so {"a", 1} alone gives
            // "a":{"title":"T","bundleId":"com.a","type":"t","weight":1} inside "games". Tests
            // rely on the bundle id being "com." plus the id.
            text.append(i ? ",\"" : "\"").append(id);
            text.append(R"(":{"title":"T","bundleId":"com.)").append(id);
            text.append(R"(","type":"t","weight":)").append(std::to_string(weight)).append("}");
            writeFile(writable() / "manifest" / (id + "-feature.webp"), "feature");
        }
        writeFile(writable() / "manifest.js", text + "}}");
        // Creates the manager now, when the manifest and pictures are already in place.
        LuGamesManager::getInstance();
    }
    // writablePath() already ends in a slash, so the result holds "//manifest/". Paths are
    // compared as text, so this form has to be kept exactly.
    std::string pathOf(const std::string& id) {
        return writablePath() + "/manifest/" + id + "-feature.webp";
    }

    // Kept so that a test can change the installed packages after the plugin is registered.
    engine::Ptr<engine::FakeNativeUtils> native;
};

TEST_F(Promotion, WeightsDecideHowOftenAGameIsDrawn) {
    games({{"light", 1}, {"heavy", 3}});
    constexpr int kDraws = 20000;
    std::map<std::string, int> drawn;
    for (int i = 0; i < kDraws; ++i) {
        GameData* data = GameData::getInstance();
        ++drawn[data->getGameId(data->getAdPopUp())];
    }
    // Expected 5000 and 15000; the bound is more than nine standard deviations (61) wide.
    EXPECT_NEAR(drawn["light"], kDraws / 4, 600);
    EXPECT_NEAR(drawn["heavy"], kDraws * 3 / 4, 600);
    // The two counts add up to all draws, so no draw gave an empty or unknown id.
    EXPECT_EQ(drawn["light"] + drawn["heavy"], kDraws);
}

TEST_F(Promotion, InstalledAndUnweightedGamesAreNeverDrawn) {
    // If "installed" still took part, its weight of 5 against 1 would win about five draws in six,
    // so 200 draws would show it.
    games({{"installed", 5}, {"zero", 0}, {"negative", -3}, {"shown", 1}});
    native->setInstalled({"com.installed"});
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(LuPromotion::drawFeaturePath(), pathOf("shown"));
    }
}

// "NativeUtils" that remembers which packages it was asked about, and in what order.
class AskedNativeUtils : public engine::Plugin {
public:
    AskedNativeUtils() : Plugin("NativeUtils") {}
    bool callBoolMethod(const std::string& method, const std::string& param) override {
        // Gives entries such as "isInstalledApp com.b (debug)", which pin down the method, the
        // package and the debug mode together.
        asked.push_back(method + " " + param + (isDebugMode() ? " (debug)" : ""));
        return param == "com.installed";
    }
    std::vector<std::string> asked;
};

TEST_F(Promotion, UnlistedGamesAreTakenOutBeforeThePlatformIsAsked) {
    auto asking = engine::makeRef<AskedNativeUtils>();
    // Takes the place of the fixture's fake under the same name, and TearDown unregisters it by
    // that name.
    engine::Plugins::getInstance()->registerPlugin("NativeUtils", asking);
    // Each removal moves the last candidate into the removed one's place: "zero" gives its
    // place to "b", then "installed" gives its place to "a".
    games({{"zero", 0}, {"installed", 1}, {"a", 1}, {"b", 1}});
    LuPromotion::drawFeaturePath();
    // "com.zero" is absent because a weight of 0 rules a game out without a platform call.
    EXPECT_EQ(asking->asked, (std::vector<std::string>{"isInstalledApp com.b (debug)",
                                                       "isInstalledApp com.installed (debug)",
                                                       "isInstalledApp com.a (debug)"}));
}

TEST_F(Promotion, NothingToDrawGivesAnEmptyPath) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> games;
        std::set<std::string> installed;
    } cases[] = {
        {"all installed", {{"a", 1}, {"b", 2}}, {"com.a", "com.b"}},
        {"all weights 0", {{"a", 0}, {"b", 0}}, {}},
        {"no games", {}, {}},
    };
    for (const Case& c : cases) {
        games(c.games);
        native->setInstalled(c.installed);
        EXPECT_EQ(LuPromotion::drawFeaturePath(), "") << c.name;
        // Without this the next case would still be answered from the catalog already loaded.
        // After the last case it also lets the checks below start with no catalog in memory.
        LuGamesManager::destroyInstance();
    }
    // No catalog at all.
    fs::remove(writable() / "manifest.js");
    EXPECT_EQ(LuPromotion::drawFeaturePath(), "");
    EXPECT_EQ(LuPromotion::gameIdForPath(pathOf("a")), "");
}

TEST_F(Promotion, AMissingPictureIsRequestedAndNotShown) {
    games({{"a", 1}});
    fs::remove(writable() / "manifest/a-feature.webp");
    EXPECT_EQ(LuPromotion::drawFeaturePath(), "");
    const auto& list = LuDownloadManager::getInstance()->getDownloadList();
    // games() writes no icon, so the icon is requested along with the removed feature picture.
    EXPECT_TRUE(list.HasMember("a:icon"));
    EXPECT_TRUE(list.HasMember("a:feature"));
}

TEST_F(Promotion, ThePathLeadsBackToItsGame) {
    games({{"a", 1}, {"b", 1}});
    EXPECT_EQ(LuPromotion::gameIdForPath(pathOf("b")), "b");
    // Only the reader's form with its doubled separator matches.
    EXPECT_EQ(LuPromotion::gameIdForPath(writablePath() + "manifest/b-feature.webp"), "");
    EXPECT_EQ(LuPromotion::gameIdForPath(""), "");
    EXPECT_EQ(LuPromotion::gameIdForPath(pathOf("c")), "");
}

TEST_F(Promotion, UnusableEntriesAreSkipped) {
    // The first three entries each have one defect: an id that climbs out of the folder, no type,
    // and a weight given as text. Their weight of 9 would make them win most draws if they were
    // accepted.
    writeFile(writable() / "manifest.js",
              R"({"games":{"../x":{"title":"T","bundleId":"b","type":"t","weight":9},)"
              R"("untyped":{"title":"T","bundleId":"c","weight":9},)"
              R"("good":{"title":"T","bundleId":"d","type":"t","weight":"9"},)"
              R"("ok":{"title":"T","bundleId":"e","type":"t","weight":1}}})");
    writeFile(writable() / "manifest/ok-feature.webp", "feature");
    // With its picture present, "good" can be skipped only because of its weight.
    writeFile(writable() / "manifest/good-feature.webp", "feature");
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(LuPromotion::drawFeaturePath(), pathOf("ok"));
    }
    EXPECT_EQ(LuPromotion::gameIdForPath(writablePath() + "/manifest/../x-feature.webp"), "");
}

}  // namespace
