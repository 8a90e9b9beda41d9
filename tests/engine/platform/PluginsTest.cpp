/*
 * Tests the plug-in registry, the splitting of Exec lines and the desktop's native plug-in, which
 * finds installed games through desktop entries. The registry is one instance shared by the tests,
 * so the test that registers doubles takes them out again. The native plug-in's tests point the
 * XDG variables and $PATH at a temporary tree, write entries there, and then ask whether a game is
 * installed or start it. A launcher that only records its arguments stands in for real processes.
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

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace engine;
namespace fs = std::filesystem;
using Argv = std::vector<std::string>;

namespace {

// The desktop shell's built-in plug-ins, as it registers them at start-up.
Plugins* desktopPlugins() {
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
    // Used as a mark: a second load that built a new object would not have debug mode on.
    native->setDebugMode(true);
    EXPECT_EQ(plugins->load("NativeUtils"), native);
    EXPECT_TRUE(plugins->load("NativeUtils")->isDebugMode());
    // A method the plug-in does not know answers false and leaves a log line, rather than failing.
    EXPECT_FALSE(native->callBoolMethod("isFavourite", "x"));
    EXPECT_TRUE(capture.contains("no method \"isFavourite\""));
}

TEST(RuntimePlugins, RegisteredDoublesTakeThePlaceOfBuiltInOnes) {
    Plugins* plugins = desktopPlugins();
    auto ads = makeRef<RecordingAdsPlugin>();
    auto native = makeRef<FakeNativeUtils>();
    native->setInstalled({"com.example.alpha"});
    plugins->registerPlugin("AdsAdmob", ads);
    plugins->registerPlugin("NativeUtils", native);

    // Cast to the protocol, not to the double, as the code that uses ads would see it. The calls
    // must then reach the double in order and with their parameters.
    Ptr<AdsPlugin> protocol = dynamicPtrCast<AdsPlugin>(plugins->load("AdsAdmob"));
    ASSERT_TRUE(protocol);
    protocol->loadInterstitial({{"AdUnitId", ""}});
    protocol->showInterstitial({});
    using Request = RecordingAdsPlugin::Request;
    EXPECT_EQ(ads->getRequests(),
              (std::vector<Request>{{Request::Kind::LOAD_INTERSTITIAL, {{"AdUnitId", ""}}},
                                    {Request::Kind::SHOW_INTERSTITIAL, {}}}));

    Ptr<Plugin> loaded = plugins->load("NativeUtils");
    EXPECT_TRUE(loaded->callBoolMethod("isInstalledApp", "com.example.alpha"));
    EXPECT_FALSE(loaded->callBoolMethod("isInstalledApp", "com.example.beta"));
    loaded->callMethod("startInstalledApp", "com.example.alpha");
    EXPECT_EQ(native->getStarted(), Argv{"com.example.alpha"});

    // The registry outlives this test. Taking the doubles out brings the built-in plug-in back
    // under its name, while the ads name, which has none behind it, loads nothing again.
    plugins->unregisterPlugin("NativeUtils");
    plugins->unregisterPlugin("AdsAdmob");
    EXPECT_TRUE(dynamicPtrCast<DesktopNativeUtils>(plugins->load("NativeUtils")));
    EXPECT_EQ(plugins->load("AdsAdmob"), nullptr);
}

TEST(RuntimeDesktopEntry, SplitsExecLinesWithoutAShell) {
    // Field codes such as %U vanish, and an argument made only of one vanishes with them, but
    // "--file=%f" keeps its "--file=". A doubled percent sign gives one. Inside quotes a backslash
    // escapes a quote, dollar, backslash or backtick, and an empty pair of quotes is an empty
    // argument. Shell syntax outside quotes is plain text, and an unterminated quote yields no
    // arguments at all.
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
        // The search order is home, first, second. The relative folder between them is to be
        // ignored, and the trailing slash on the last one must do no harm.
        const std::string dirs =
            (root / "first").string() + ":relative/dir:" + (root / "second/").string();
        setenv("XDG_DATA_DIRS", dirs.c_str(), 1);
        // The programs the entries start are looked up in the test's own $PATH.
        const char* path = std::getenv("PATH");
        // Copied into a string, because the setenv below may invalidate the pointer from getenv.
        savedPath = path ? path : "";
        // A relative and an empty element come first, so the lookup has to get past both to reach
        // the test's own programs.
        setenv("PATH", ("relative/bin::" + (root / "bin").string()).c_str(), 1);
        writeProgram(root / "bin" / "alpha-game");
        writeProgram(root / "opt" / "beta game" / "run");
        // Records the arguments and reports success, so no process starts.
        ProcessLauncher::setLauncher([this](const Argv& argv) {
            launched.push_back(argv);
            return true;
        });
    }
    void TearDown() override {
        // The recording launcher holds a pointer to this fixture and must be gone before the
        // fixture is.
        ProcessLauncher::setLauncher(nullptr);
        setenv("PATH", savedPath.c_str(), 1);
    }

    static void writeProgram(const fs::path& path, bool executable = true) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "#!/bin/sh\n";
        // Without the executable flag the file exists and can be read but has no execute
        // permission, which tells "present" from "can be started".
        fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read);
    }

    void writeEntry(const std::string& folder, const std::string& id, const std::string& text) {
        fs::create_directories(root / folder / "applications");
        std::ofstream(root / folder / "applications" / (id + ".desktop")) << text;
    }

    // Creates the parent folder as well, for the tests that put something other than a plain file
    // at an entry's path.
    fs::path entryPath(const std::string& folder, const std::string& id) const {
        fs::create_directories(root / folder / "applications");
        return root / folder / "applications" / (id + ".desktop");
    }

    TempDir temp{"hs-xdg"};
    const fs::path root = temp.root();
    std::string savedPath;
    // Built before SetUp changes the environment, so these tests need it to read the variables
    // when it is asked, not when it is constructed.
    DesktopNativeUtils native;
    std::vector<Argv> launched;
};

// Only games count as installed: a catalog's package name may name any application, and a tap
// on its row must not start a terminal or a file manager.
TEST_F(RuntimeDesktopNativeUtils, AnswersFromTheApplicationFoldersInTheirOrder) {
    writeEntry("home", "com.example.alpha",
               "[Desktop Entry]\nType=Application\nName=Alpha\nExec=alpha-game --full %U\n"
               "Categories=Game;ActionGame;\n");
    // Two layers of escapes are undone here. The file holds \s in the path, which the entry format
    // turns into a space. Around q it holds two backslashes and a quote: the entry format makes
    // that one backslash and a quote, and the Exec quoting then leaves the bare quote. The spaces
    // around the equals sign are dropped, and the keys of the later group must not override these.
    writeEntry("second", "com.example.beta",
               "# comment\n[Desktop Entry]\nType=Application\n"
               "Exec=\"" +
                   root.string() +
                   "/opt/beta\\sgame/run\" --name \"a \\\\\"q\\\\\" b\" %f\n"
                   "Categories = PuzzleGame;Game\n"
                   "[Desktop Action Other]\nExec=wrong\nCategories=Utility;\n");
    // The home folder comes first, so its hidden entry also masks the startable game of the same
    // id in the second folder.
    writeEntry("home", "com.example.gone", "[Desktop Entry]\nType=Application\nHidden=true\n");
    writeEntry("second", "com.example.gone",
               "[Desktop Entry]\nType=Application\nExec=gone\nCategories=Game;\n");
    writeEntry("first", "com.example.link",
               "[Desktop Entry]\nType=Link\nURL=https://x\nCategories=Game;\n");
    writeEntry("home", "com.example.noexec",
               "[Desktop Entry]\nType=Application\nCategories=Game;\n");
    writeEntry("relative/dir", "com.example.relative",
               "[Desktop Entry]\nType=Application\nExec=x\nCategories=Game;\n");
    writeEntry("home", "com.example.terminal",
               "[Desktop Entry]\nType=Application\nExec=xterm\n"
               "Categories=System;TerminalEmulator;\n");
    // Neither name is exactly "Game", so matching by prefix or substring would wrongly accept this
    // entry.
    writeEntry("home", "com.example.files",
               "[Desktop Entry]\nType=Application\nExec=files\nCategories=Games;Gamepad;\n");
    writeEntry("home", "com.example.uncategorised",
               "[Desktop Entry]\nType=Application\nExec=what\n");

    const std::vector<std::pair<std::string, bool>> installed = {
        {"com.example.alpha", true},
        {"com.example.beta", true},
        {"com.example.noexec", false},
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

    // The ids that do not count as installed are asked to start as well. The exact comparison
    // below shows that they launched nothing and that the two games started once each, in the
    // order of the calls.
    for (const char* package : {"com.example.alpha", "com.example.beta", "com.example.missing",
                                "com.example.gone", "com.example.noexec", "com.example.terminal",
                                "com.example.files", "com.example.uncategorised"})
        native.callMethod("startInstalledApp", package);
    EXPECT_EQ(launched,
              (std::vector<Argv>{{"alpha-game", "--full"},
                                 {(root / "opt/beta game/run").string(), "--name", "a \"q\" b"}}));
}

// What the desktop-entry rules make of an entry, and files that are no entry at all: the id
// comes from a downloaded catalog, so whatever stands under that name must neither block nor
// flood the start. A game counts as installed only when Play can start it.
TEST_F(RuntimeDesktopNativeUtils, JudgesEntriesByTheDesktopEntryRules) {
    // A valid head without an Exec line, so each case below differs only in what it adds.
    const std::string game = "[Desktop Entry]\nType=Application\nCategories=Game;\n";
    const std::string bin = (root / "bin").string();
    writeProgram(root / "bin" / "plain-file", false);
    struct Case {
        std::string id, text;
        bool installed;
    };
    // A key or group that appears twice spoils the whole entry, even when the last value alone
    // would do. Name[de] is a different key from Name, and a key may return in another group. A
    // folder has execute permission too, yet is no program. "%U" leaves no program once the field
    // code is dropped. The "large" entry is valid apart from its size: its comment alone has 71680
    // characters.
    const std::vector<Case> cases = {
        {"tryexec.found", game + "TryExec=alpha-game\nExec=alpha-game\n", true},
        {"tryexec.absolute", game + "TryExec=" + bin + "/alpha-game\nExec=alpha-game\n", true},
        {"tryexec.missing", game + "TryExec=no-such-game\nExec=alpha-game\n", false},
        {"tryexec.absolute.missing", game + "TryExec=" + bin + "/gone\nExec=alpha-game\n", false},
        {"tryexec.not.executable", game + "TryExec=plain-file\nExec=alpha-game\n", false},
        {"tryexec.folder", game + "TryExec=" + bin + "\nExec=alpha-game\n", false},
        {"repeated.categories",
         "[Desktop Entry]\nType=Application\nExec=alpha-game\nCategories=Utility;\n"
         "Categories=Game;\n",
         false},
        {"repeated.exec", game + "Exec=alpha-game\nExec=alpha-game --other\n", false},
        {"repeated.group", game + "Exec=alpha-game\n[Desktop Entry]\nName=Again\n", false},
        {"localised.names", game + "Exec=alpha-game\nName=Game\nName[de]=Spiel\n", true},
        {"same.key.other.group", game + "Exec=alpha-game\n[Desktop Action New]\nExec=x\n", true},
        {"no.exec", game, false},
        {"unparsable.exec", game + "Exec=\"alpha-game\n", false},
        {"only.field.codes", game + "Exec=%U\n", false},
        {"missing.program", game + "Exec=no-such-game --full\n", false},
        {"relative.program", game + "Exec=bin/alpha-game\n", false},
        {"not.executable.program", game + "Exec=plain-file\n", false},
        {"large", game + "Exec=alpha-game\n# " + std::string(70 * 1024, 'x') + "\n", false},
    };
    for (const Case& c : cases)
        writeEntry("home", c.id, c.text);
    // A FIFO would block a reader for good, and /dev/zero never ends; a link to a real entry is
    // followed.
    ASSERT_EQ(::mkfifo(entryPath("home", "fifo.game").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", entryPath("home", "zero.game"));
    writeEntry("first", "linked.game", game + "Exec=alpha-game\n");
    fs::create_symlink(entryPath("first", "linked.game"), entryPath("home", "linked.game"));
    fs::create_directories(entryPath("home", "folder.game"));

    // Captures from here on, so the two log lines checked below come from these questions.
    LogCapture capture;
    for (const Case& c : cases)
        EXPECT_EQ(native.callBoolMethod("isInstalledApp", c.id), c.installed) << c.id;
    for (const auto& [id, installed] :
         std::vector<std::pair<std::string, bool>>{{"fifo.game", false},
                                                   {"zero.game", false},
                                                   {"folder.game", false},
                                                   {"linked.game", true}})
        EXPECT_EQ(native.callBoolMethod("isInstalledApp", id), installed) << id;
    EXPECT_TRUE(capture.contains("repeats the key Categories"));
    EXPECT_TRUE(capture.contains("fifo.game.desktop is not a regular file"));

    // Starting must judge an entry by itself rather than trust that the caller asked first. The
    // recording launcher accepts any arguments, so an empty record means it was never reached.
    for (const char* id : {"no.exec", "unparsable.exec", "missing.program", "fifo.game"})
        native.callMethod("startInstalledApp", id);
    EXPECT_TRUE(launched.empty());
}

}  // namespace
