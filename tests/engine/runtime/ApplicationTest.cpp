/*
 * Checks which addresses Application passes to the desktop's opener and how a failed start is
 * reported, then tests the launching of programs itself. The fixture swaps the launcher for one
 * that records each argument list and answers as told, so its tests start no program. The process
 * launcher test works without the fixture and does start one.
 */
#include "engine/runtime/Application.h"

#include "engine/core/Log.h"
#include "engine/platform/ProcessLauncher.h"
#include "engine/testing/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

using engine::Application;
using engine::LogCapture;
using engine::ProcessLauncher;
using Argv = std::vector<std::string>;

namespace {

class RuntimeApplication : public ::testing::Test {
protected:
    // The recorder captures the fixture, so TearDown must uninstall it before the fixture is
    // destroyed.
    void SetUp() override {
        ProcessLauncher::setLauncher([this](const Argv& argv) {
            launched.push_back(argv);
            return launcherSucceeds;
        });
    }
    void TearDown() override { ProcessLauncher::setLauncher(nullptr); }

    Application app;
    std::vector<Argv> launched;
    bool launcherSucceeds = true;
};

TEST_F(RuntimeApplication, OpensWebAddressesAndStoreLinksWithTheOpener) {
    const std::string store = "https://play.google.com/store/apps/details?id=";
    // Web addresses pass unchanged, even with a scheme in capitals. A store link becomes a web
    // page address built from its id alone, wherever the id stands among the parameters.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"https://example.com/games?id=7&x=1", "https://example.com/games?id=7&x=1"},
        {"http://example.com", "http://example.com"},
        {"HTTPS://example.com/", "HTTPS://example.com/"},
        {"market://details?id=com.example.game", store + "com.example.game"},
        {"market://details?referrer=promo&id=com.example.game_2", store + "com.example.game_2"},
    };
    for (const auto& [url, opened] : cases) {
        launched.clear();
        EXPECT_TRUE(app.openURL(url)) << url;
        EXPECT_EQ(launched, std::vector<Argv>{Argv({"xdg-open", opened})}) << url;
    }
}

TEST_F(RuntimeApplication, RefusesEverythingElseWithALogLine) {
    // Covers other schemes, a text that would read as an option, missing schemes, blanks and line
    // breaks, and store links whose id is absent, empty or holds characters beyond a plain package
    // name.
    const std::vector<std::string> refused = {
        "",
        "ftp://example.com/file",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "mailto:someone@example.com",
        "--help",
        "example.com",
        "http://exa mple.com/",
        "https://example.com/\n--new-window",
        "market://search?q=hidden",
        "market://details?id=",
        "market://details?id=com.example;touch x",
        "market://details?x=com.example.game",
    };
    for (const std::string& url : refused) {
        // A new capture for each address, so the log line found belongs to this one.
        LogCapture capture;
        EXPECT_FALSE(app.openURL(url)) << url;
        EXPECT_TRUE(capture.contains("refusing to open")) << url;
    }
    EXPECT_TRUE(launched.empty());
}

TEST_F(RuntimeApplication, ReportsAnOpenerThatCannotStart) {
    launcherSucceeds = false;
    EXPECT_FALSE(app.openURL("https://example.com"));
    // The opener was tried exactly once, so the false result comes from the launcher and not from
    // a refused address.
    EXPECT_EQ(launched.size(), 1u);
}

TEST(RuntimeApplicationObject, RegistersItselfAsTheRunningApplication) {
    // Needs every earlier Application to be gone, as it is once a fixture has been destroyed.
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        Application app;
        EXPECT_EQ(Application::getInstance(), &app);
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST(RuntimeProcessLauncher, StartsAProgramDirectlyAndReportsAMissingOne) {
    namespace fs = std::filesystem;
    const engine::TempDir temp("hs-launcher");
    // A shell would split this name at the blanks and run the part in brackets. The file appears
    // under exactly this name only if no shell is involved.
    const fs::path marker = temp.root() / "marker $(no shell)";
    ASSERT_TRUE(ProcessLauncher::spawnDetached({"touch", marker.string()}));
    // The call returns without waiting for the program, so the file is polled for, up to 5000
    // times a millisecond apart.
    for (int i = 0; i < 5000 && !fs::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(fs::exists(marker)) << "the argument reaches the program as it stands";

    LogCapture capture;
    EXPECT_FALSE(ProcessLauncher::launch({"hollowseek-no-such-program"}));
    // An empty argument list names no program and is reported as a failure too.
    EXPECT_FALSE(ProcessLauncher::launch({}));
    EXPECT_TRUE(capture.contains("hollowseek-no-such-program"));
}

}  // namespace
