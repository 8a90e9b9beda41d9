#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/desktop/DesktopProgram.h"

namespace fs = std::filesystem;
using desktop_test::DesktopProgram;
using desktop_test::ProgramRun;

TEST_F(DesktopProgram, AMalformedScriptLineStopsWithStatusTwoNamingTheLine) {
    const ProgramRun run = launch("--headless", "frames 2\n# fine so far\ntap 100\nquit\n");
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_NE(run.out.find("line 3: malformed 'tap' (want: tap X Y)"), std::string::npos)
        << run.out;

    const ProgramRun unknown = launch("--headless", "wait 0.1\nfly 1 2\n");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.out.find("line 2: unknown command 'fly'"), std::string::npos) << unknown.out;
}

TEST_F(DesktopProgram, ABadCommandLineStopsWithStatusTwoNamingTheFlag) {
    const ProgramRun run = launch("--frame-size big --headless --script -");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find("--frame-size"), std::string::npos) << run.out;
}

TEST_F(DesktopProgram, HeadlessScriptDumpsTheSceneAndTheSettingsAndShoots) {
    const std::string shot = (dir / "loading.png").string();
    const ProgramRun run = launch("--headless --clock-start 1700000000",
                                  "frames 3\ndump\nsettings\nclock +60\nshot " + shot + "\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("{\"type\":\"Scene\",\"name\":\"\",\"visible\":true,"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\"type\":\"LoadingScene\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"bbox\":[0.0,0.0,1420.0,800.0]"), std::string::npos);
    EXPECT_NE(run.out.find("\n{}\n"), std::string::npos);  // the fresh settings store is empty
    ASSERT_TRUE(fs::exists(shot));
    std::ifstream png(shot, std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}
