/*
 * Checks how plug-ins are found, shared and replaced by name, how the Exec line of a desktop entry
 * becomes arguments, and how the desktop "NativeUtils" looks up and starts games. The registry is
 * a single instance shared by the tests, so a test that registers doubles takes them out again
 * before it ends. The fixture for the desktop plug-in points the XDG variables at a temporary
 * folder and replaces the process launcher, so command lines are recorded and not run.
 */
#include "engine/platform/Plugins.h"

#include "engine/core/Log.h"
#include "engine/platform/AdsPlugin.h"
#include "engine/platform/ProcessLauncher.h"
#include "engine/platform/xdg/DesktopEntry.h"
#include "engine/platform/xdg/DesktopNativeUtils.h"
#include "engine/testing/FakeNativeUtils.h"
#include "engine/testing/RecordingAdsPlugin.h"
#include "engine/testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace engine;
namespace fs = std::filesystem;
using Argv = std::vector<std::string>;

namespace {

// The desktop shell's built-in plug-ins, as it registers them at start-up.
Plugins* desktopPlugins() {
    // Each test that needs the registry calls this itself, so it does not depend on another test
    // having run first.
    Plugins* plugins = Plugins::getInstance();
    plugins->registerBuiltIn("NativeUtils", [] { return makeRef<DesktopNativeUtils>(); });
    return plugins;
}

TEST(RuntimePlugins, LoadsKnownNamesOnceAndNothingForUnknownOnes) {
    Plugins* plugins = desktopPlugins();
    LogCapture capture;
    EXPECT_EQ(plugins->load("AdsAdmob"), nullptr) << "no ads plug-in on the desktop";
    EXPECT_EQ(plugins->load("NoSuchPlugin"), nullptr);
    EXPECT_TRUE(capture.contains("\"NoSuchPlugin\""));

    Ptr<Plugin> native = plugins->load("NativeUtils");
    ASSERT_TRUE(native);
    EXPECT_TRUE(dynamicPtrCast<DesktopNativeUtils>(native));
    // The flag marks this instance. Finding it set after a later load shows that the name gives
    // back the same object and not a fresh one.
    native->setDebugMode(true);
    EXPECT_EQ(plugins->load("NativeUtils"), native);
    EXPECT_TRUE(plugins->load("NativeUtils")->isDebugMode());
    // An unknown method answers false and leaves a log line, so a caller needs no check of its own
    // before the call.
    EXPECT_FALSE(native->callBoolMethod("isFavourite", "x"));
    EXPECT_TRUE(capture.contains("no method \"isFavourite\""));
}

TEST(RuntimePlugins, RegisteredDoublesTakeThePlaceOfBuiltInOnes) {
    Plugins* plugins = desktopPlugins();
    // The typed pointers are kept so that the test can read what the doubles recorded after calls
    // made through the general interfaces.
    auto ads = makeRef<RecordingAdsPlugin>();
    auto native = makeRef<FakeNativeUtils>();
    native->setInstalled({"com.example.alpha"});
    plugins->registerPlugin("AdsAdmob", ads);
    plugins->registerPlugin("NativeUtils", native);

    Ptr<AdsPlugin> protocol = dynamicPtrCast<AdsPlugin>(plugins->load("AdsAdmob"));
    ASSERT_TRUE(protocol);
    protocol->loadInterstitial({{"AdUnitId", ""}});
    protocol->showInterstitial({});
    using Request = RecordingAdsPlugin::Request;
    // Compares kinds, parameters and order together, so a call that was lost, repeated or swapped
    // fails.
    EXPECT_EQ(ads->getRequests(),
              (std::vector<Request>{{Request::Kind::LOAD_INTERSTITIAL, {{"AdUnitId", ""}}},
                                    {Request::Kind::SHOW_INTERSTITIAL, {}}}));

    Ptr<Plugin> loaded = plugins->load("NativeUtils");
    EXPECT_TRUE(loaded->callBoolMethod("isInstalledApp", "com.example.alpha"));
    EXPECT_FALSE(loaded->callBoolMethod("isInstalledApp", "com.example.beta"));
    loaded->callMethod("startInstalledApp", "com.example.alpha");
    EXPECT_EQ(native->getStarted(), Argv{"com.example.alpha"});

    // With its double gone, "NativeUtils" falls back to the built-in one. "AdsAdmob" has no
    // built-in, so it loads as nothing again. This also leaves the shared registry as other tests
    // expect it.
    plugins->unregisterPlugin("NativeUtils");
    plugins->unregisterPlugin("AdsAdmob");
    EXPECT_TRUE(dynamicPtrCast<DesktopNativeUtils>(plugins->load("NativeUtils")));
    EXPECT_EQ(plugins->load("AdsAdmob"), nullptr);
}

TEST(RuntimeDesktopEntry, SplitsExecLinesWithoutAShell) {
    // Field codes such as %U are dropped, and an argument that was only a code disappears with it,
    // while "--file=%f" keeps its "--file=" and "%%" becomes "%". A quoted "" stays as an empty
    // argument. Shell characters mean nothing: "$(touch x)" is merely split at its space into two
    // arguments. A quote that is never closed gives no arguments at all, so a damaged line cannot
    // start half a command.
    const std::vector<std::pair<std::string, Argv>> cases = {
        {"game %U", {"game"}},
        {"game  --fullscreen\t%f %i %c %k", {"game", "--fullscreen"}},
        {"game --file=%f 100%%", {"game", "--file=", "100%"}},
        {R"("/opt/my game/run" "a \"b\" \$c \\d \`e\`" "")",
         {"/opt/my game/run", R"(a "b" $c \d `e`)", ""}},
        {"game $(touch x) ;rm >out", {"game", "$(touch", "x)", ";rm", ">out"}},
        {R"(game "unterminated)", {}},
        {"", {}},
    };
    for (const auto& [exec, argv] : cases)
        EXPECT_EQ(DesktopEntry::splitExec(exec), argv) << exec;
}

// The desktop "NativeUtils" against application folders made by the test.
class RuntimeDesktopNativeUtils : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_DATA_HOME", (root / "home").c_str(), 1);
        // The list holds two absolute folders around a relative one, and the last ends in a slash,
        // which must not keep its entries from being found.
        const std::string dirs =
            (root / "first").string() + ":relative/dir:" + (root / "second/").string();
        setenv("XDG_DATA_DIRS", dirs.c_str(), 1);
        // The launcher is global and captures this fixture, so TearDown has to remove it before
        // the fixture is gone. Returning true reports a successful start.
        ProcessLauncher::setLauncher([this](const Argv& argv) {
            launched.push_back(argv);
            return true;
        });
    }
    void TearDown() override { ProcessLauncher::setLauncher(nullptr); }

    // The file name is the package name plus ".desktop", inside an "applications" folder that is
    // made when needed.
    void writeEntry(const std::string& folder, const std::string& id, const std::string& text) {
        fs::create_directories(root / folder / "applications");
        std::ofstream(root / folder / "applications" / (id + ".desktop")) << text;
    }

    TempDir temp{"hs-xdg"};
    const fs::path root = temp.root();
    DesktopNativeUtils native;
    std::vector<Argv> launched;
};

// Only games count as installed: a catalog's package name may name any application, and a tap
// on its row must not start a terminal or a file manager.
TEST_F(RuntimeDesktopNativeUtils, AnswersFromTheApplicationFoldersInTheirOrder) {
    writeEntry("home", "com.example.alpha",
               "[Desktop Entry]\nType=Application\nName=Alpha\nExec=alpha-game --full %U\n"
               "Categories=Game;ActionGame;\n");
    writeEntry("second", "com.example.beta",
               "# comment\n[Desktop Entry]\nType=Application\n"
               "Exec=\"/opt/beta\\sgame/run\" --name \"a \\\\\"q\\\\\" b\" %f\n"
               "Categories = PuzzleGame;Game\n"
               "[Desktop Action Other]\nExec=wrong\nCategories=Utility;\n");
    // The home folder is searched first, so this hidden entry masks the complete one of the same
    // name in "second".
    writeEntry("home", "com.example.gone", "[Desktop Entry]\nType=Application\nHidden=true\n");
    writeEntry("second", "com.example.gone",
               "[Desktop Entry]\nType=Application\nExec=gone\nCategories=Game;\n");
    writeEntry("first", "com.example.link",
               "[Desktop Entry]\nType=Link\nURL=https://x\nCategories=Game;\n");
    // Without an Exec line the game still counts as installed, but there is nothing to start.
    writeEntry("home", "com.example.noexec",
               "[Desktop Entry]\nType=Application\nCategories=Game;\n");
    writeEntry("relative/dir", "com.example.relative",
               "[Desktop Entry]\nType=Application\nExec=x\nCategories=Game;\n");
    writeEntry("home", "com.example.terminal",
               "[Desktop Entry]\nType=Application\nExec=xterm\n"
               "Categories=System;TerminalEmulator;\n");
    // "Games" and "Gamepad" both contain "Game", so categories have to be compared as whole items.
    writeEntry("home", "com.example.files",
               "[Desktop Entry]\nType=Application\nExec=files\nCategories=Games;Gamepad;\n");
    writeEntry("home", "com.example.uncategorised",
               "[Desktop Entry]\nType=Application\nExec=what\n");

    const std::vector<std::pair<std::string, bool>> installed = {
        {"com.example.alpha", true},
        {"com.example.beta", true},
        {"com.example.noexec", true},
        {"com.example.gone", false},
        {"com.example.link", false},
        {"com.example.missing", false},
        {"../home/applications/com.example.alpha", false},
        {"com.example.relative", false},
        {"", false},
        {"com.example.terminal", false},
        {"com.example.files", false},
        {"com.example.uncategorised", false},
    };
    for (const auto& [package, expected] : installed)
        EXPECT_EQ(native.callBoolMethod("isInstalledApp", package), expected) << package;

    for (const char* package : {"com.example.alpha", "com.example.beta", "com.example.missing",
                                "com.example.gone", "com.example.noexec", "com.example.terminal",
                                "com.example.files", "com.example.uncategorised"})
        native.callMethod("startInstalledApp", package);
    // Eight starts are asked for and two happen, in the order of the calls. The rest are absent,
    // hidden, not games or without a command.
    EXPECT_EQ(launched, (std::vector<Argv>{{"alpha-game", "--full"},
                                           {"/opt/beta game/run", "--name", "a \"q\" b"}}));
}

}  // namespace
