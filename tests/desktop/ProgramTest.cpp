#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// A run that would go on for years of virtual time, or waits for its next script line on standard
// input, ends on SIGTERM or SIGINT through the orderly shut-down, with status 128 + the signal.
TEST_F(DesktopProgram, TerminationSignalsEndARunThroughTheOrderlyShutDown) {
    struct Case {
        int signal;
        bool scriptOnStandardInput;
    } cases[] = {{SIGTERM, false}, {SIGINT, true}, {SIGTERM, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.scriptOnStandardInput ? ", stdin" : ""));
        int input[2], output[2];
        ASSERT_EQ(pipe(input), 0);
        ASSERT_EQ(pipe(output), 0);
        std::vector<std::string> arguments = {"--headless", "--script"};
        if (c.scriptOnStandardInput) {
            arguments.push_back("-");
            const std::string lines = "frames 2\nsettings\n";
            ASSERT_EQ(write(input[1], lines.data(), lines.size()),
                      static_cast<ssize_t>(lines.size()));
        } else {
            std::ofstream(dir / "long.txt") << "frames 2\nsettings\nwait 30000000\n";
            arguments.push_back((dir / "long.txt").string());
        }
        const pid_t pid = spawn(arguments, input[0], output[1]);
        ASSERT_GT(pid, 0);
        close(output[1]);
        std::string out;
        EXPECT_TRUE(readUntil(output[0], "{}", out, 60)) << out;  // the script is running
        kill(pid, c.signal);
        const int status = waitFor(pid, 20);
        if (status == -1)
            kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
        readUntil(output[0], "\xff", out, 0.5);  // the rest of what it wrote
        EXPECT_EQ(status, 128 + c.signal) << out;
        EXPECT_NE(out.find(std::string("ended by ") + strsignal(c.signal)), std::string::npos)
            << out;
        EXPECT_EQ(out.find("ending now"), std::string::npos) << out;
        close(input[0]);
        close(input[1]);
        close(output[0]);
    }
}
