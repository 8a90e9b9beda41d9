/*
 * Builds the Debian package with cpack, checks its control fields and its unpacked files, then
 * runs the unpacked program on a short script. Each step uses what the one before left in a single
 * temporary folder, so the order is fixed. The shell commands share one log, which each of them
 * overwrites, so its text has to be read before the next command runs.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/testing/TempDir.h"
#include "tests/ProgramProcess.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// search in the caller.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a command line; its output lands in `log`.
int run(const std::string& command, const fs::path& log) {
    // The redirection of stderr comes after that of stdout, so both end up in the log. Zero means
    // the command succeeded.
    return std::system((command + " >'" + log.string() + "' 2>&1").c_str());
}

}  // namespace

// The Debian package of this build, unpacked into a scratch root (never into the system): it
// holds the program, its art, the menu entry, the icon and the AppStream description, names the
// libraries it needs, and the program started from there finds its art without being told.
TEST(DesktopPackage, UnpackedIntoAScratchRootItStartsAndShowsTheLoadingScene) {
    engine::TempDir temp("hs-package");
    const fs::path dir = temp.root();
    const fs::path log = dir / "log.txt";
    ASSERT_EQ(run("cpack --config '" HS_BINARY_DIR "/CPackConfig.cmake' -B '" +
                      (dir / "out").string() + "'",
                  log),
              0)
        << readFile(log);
    // Stays empty when cpack made no .deb; the extension test skips whatever else it left in the
    // folder.
    fs::path package;
    for (const auto& entry : fs::directory_iterator(dir / "out")) {
        if (entry.path().extension() == ".deb")
            package = entry.path();
    }
    ASSERT_FALSE(package.empty()) << readFile(log);

    // Asked for several fields, dpkg-deb prints each with its name, which the searches below rely
    // on.
    ASSERT_EQ(run("dpkg-deb -f '" + package.string() + "' Package Depends Section", log), 0);
    const std::string fields = readFile(log);
    EXPECT_NE(fields.find("Package: hollowseek"), std::string::npos) << fields;
    EXPECT_NE(fields.find("Section: games"), std::string::npos) << fields;
    for (const char* needed : {"libsdl2-2.0-0", "libsdl2-image-2.0-0", "libsdl2-mixer-2.0-0",
                               "libsqlite3-0", "libcurl4", "libminizip1", "fonts-roboto-unhinted"})
        EXPECT_NE(fields.find(needed), std::string::npos) << needed << " in " << fields;

    const fs::path root = dir / "root";
    // Extraction only copies files out: no install scripts run and no dependencies are installed,
    // so the libraries must already be on the machine.
    ASSERT_EQ(run("dpkg-deb -x '" + package.string() + "' '" + root.string() + "'", log), 0)
        << readFile(log);
    const fs::path share = root / "usr/share";
    const std::string id = HS_APP_ID;
    const std::string entry = readFile(share / "applications" / (id + ".desktop"));
    EXPECT_NE(entry.find("[Desktop Entry]"), std::string::npos) << entry;
    // The leading newline ties the match to the start of a line; with no newline at the end,
    // arguments may follow the command.
    EXPECT_NE(entry.find("\nExec=hollowseek"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=" + id + "\n"), std::string::npos) << entry;
    // A PNG file begins with one non-text byte and then these three letters, hence the offset of
    // 1.
    EXPECT_EQ(readFile(share / "icons/hicolor/256x256/apps" / (id + ".png")).substr(1, 3), "PNG");
    const std::string metainfo = readFile(share / "metainfo" / (id + ".metainfo.xml"));
    EXPECT_NE(metainfo.find("<id>" + id + "</id>"), std::string::npos) << metainfo;
    EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">" + id + ".desktop</launchable>"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(share / "hollowseek/720p/ui1.plist"));
    EXPECT_TRUE(fs::exists(share / "hollowseek/pfx/twinkle.plist"));

    // No --resources: the program finds the art from where it stands.
    const fs::path leaks = dir / "lsan.supp";
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // program starts.
    std::ofstream(leaks) << "leak:libfontconfig\n";
    test_program::ProgramProcess::Options options;
    options.arguments = {
        "--headless", "--writable", (dir / "data").string(), "--catalog-url", "http://127.0.0.1:9",
        "--script",   "-"};
    options.environment = {"LSAN_OPTIONS=suppressions=" + leaks.string()};
    test_program::ProgramProcess program((root / "usr/bin/hollowseek").string(), options);
    ASSERT_TRUE(program.started());
    // The whole script is sent ahead and the input closed; quit ends the run after the dump.
    program.write("frames 3\ndump\nquit\n");
    program.closeInput();
    EXPECT_EQ(program.wait(60), 0) << program.output();
    EXPECT_NE(program.output().find("\"type\":\"LoadingScene\""), std::string::npos)
        << program.output();
    EXPECT_EQ(program.output().find("no assets folder"), std::string::npos) << program.output();
}
