#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/testing/TempDir.h"
#include "tests/ProgramProcess.h"

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
    int status = -1;
    std::string out;  // standard output and standard error together
};

// The picture and font services keep fontconfig's caches for the life of the process.
const char* kLeakSuppressions = "leak:libfontconfig\n";

class DesktopProgram : public testing::Test {
protected:
    void SetUp() override { std::ofstream(dir / "lsan.supp") << kLeakSuppressions; }

    // The program's standard output and standard error while it runs to its end.
    ProgramRun launch(std::vector<std::string> arguments, const std::string& script = {}) {
        if (!script.empty()) {
            std::ofstream(dir / "script.txt") << script;
            arguments.insert(arguments.end(), {"--script", (dir / "script.txt").string()});
        }
        auto program = start(arguments);
        program->closeInput();
        ProgramRun result;
        result.status = program->wait(120);
        result.out = program->output();
        return result;
    }

    std::unique_ptr<test_program::ProgramProcess> start(const std::vector<std::string>& arguments) {
        test_program::ProgramProcess::Options options;
        options.arguments = {"--writable", (dir / "data").string(), "--catalog-url",
                             "http://127.0.0.1:9"};
        options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
        options.environment = {"LSAN_OPTIONS=suppressions=" + (dir / "lsan.supp").string()};
        return std::make_unique<test_program::ProgramProcess>(HOLLOWSEEK_BINARY, options);
    }

    engine::TempDir temp{"hs-program"};
    const fs::path dir = temp.root();
};

}  // namespace

TEST_F(DesktopProgram, AMalformedScriptLineStopsWithStatusTwoNamingTheLine) {
    const ProgramRun run = launch({"--headless"}, "frames 2\n# fine so far\ntap 100\nquit\n");
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_NE(run.out.find("line 3: malformed 'tap' (want: tap X Y)"), std::string::npos)
        << run.out;

    const ProgramRun unknown = launch({"--headless"}, "wait 0.1\nfly 1 2\n");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.out.find("line 2: unknown command 'fly'"), std::string::npos) << unknown.out;
}

TEST_F(DesktopProgram, ABadCommandLineStopsWithStatusTwoNamingTheFlag) {
    struct Case {
        std::vector<std::string> arguments;
        const char* flag;
    } cases[] = {
        {{"--frame-size", "big", "--headless", "--script", "-"}, "--frame-size"},
        {{"--level", "13", "--mode", "image"}, "--level"},
        {{"--level", "1", "--mode", "colour"}, "--mode"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = launch(c.arguments);
        EXPECT_EQ(run.status, 2) << c.flag;
        EXPECT_NE(run.out.find(c.flag), std::string::npos) << run.out;
    }
}

TEST_F(DesktopProgram, HeadlessScriptDumpsTheSceneAndTheSettingsAndShoots) {
    const std::string shot = (dir / "loading.png").string();
    const ProgramRun run = launch({"--headless", "--clock-start", "1700000000"},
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
        std::vector<std::string> arguments = {"--headless", "--script"};
        if (c.scriptOnStandardInput) {
            arguments.push_back("-");
        } else {
            std::ofstream(dir / "long.txt") << "frames 2\nsettings\nwait 30000000\n";
            arguments.push_back((dir / "long.txt").string());
        }
        auto program = start(arguments);
        ASSERT_TRUE(program->started());
        if (c.scriptOnStandardInput)
            program->write("frames 2\nsettings\n");                      // and the input stays open
        EXPECT_TRUE(program->readUntil("{}", 60)) << program->output();  // the script runs
        kill(program->pid(), c.signal);
        EXPECT_EQ(program->wait(20), 128 + c.signal) << program->output();
        EXPECT_NE(program->output().find(std::string("ended by ") + strsignal(c.signal)),
                  std::string::npos)
            << program->output();
        EXPECT_EQ(program->output().find("ending now"), std::string::npos) << program->output();
    }
}
