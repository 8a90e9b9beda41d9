#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
    void SetUp() override {
        dir = fs::temp_directory_path() / ("hs-program-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::ofstream(dir / "lsan.supp") << kLeakSuppressions;
    }
    void TearDown() override { fs::remove_all(dir); }

    ProgramRun launch(const std::string& arguments, const std::string& script = {}) {
        std::string command = "LSAN_OPTIONS=suppressions=" + (dir / "lsan.supp").string() + " '" +
                              HOLLOWSEEK_BINARY + "' --writable '" + (dir / "data").string() +
                              "' --catalog-url http://127.0.0.1:9 " + arguments;
        if (!script.empty()) {
            std::ofstream(dir / "script.txt") << script;
            command += " --script '" + (dir / "script.txt").string() + "'";
        }
        command += " 2>&1";
        ProgramRun result;
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            result.out.append(buffer, n);
        const int status = pclose(pipe);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }

    // Starts the program with its standard input from `input` (kept open by the caller) and its
    // output into `output`; returns its process id.
    pid_t spawn(const std::vector<std::string>& arguments, int input, int output) {
        std::vector<std::string> all = {HOLLOWSEEK_BINARY, "--writable", (dir / "data").string(),
                                        "--catalog-url", "http://127.0.0.1:9"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        const std::string lsan = "LSAN_OPTIONS=suppressions=" + (dir / "lsan.supp").string();
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(input, 0);
            dup2(output, 1);
            dup2(output, 2);
            putenv(const_cast<char*>(lsan.c_str()));
            std::vector<char*> argv;
            for (std::string& a : all)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        return pid;
    }

    // Reads what the program writes until `text` appears or `seconds` pass.
    static bool readUntil(int fd, const std::string& text, std::string& out, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (out.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            pollfd ready{fd, POLLIN, 0};
            if (poll(&ready, 1, 100) == 1) {
                char buffer[4096];
                const ssize_t n = read(fd, buffer, sizeof buffer);
                if (n <= 0)
                    return false;
                out.append(buffer, static_cast<size_t>(n));
            }
        }
        return true;
    }

    // The exit status once the process has ended, or -1 if it is still running after `seconds`.
    static int waitFor(pid_t pid, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end)
                return -1;
            usleep(10000);
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 256 + WTERMSIG(status);
    }

    fs::path dir;
};

}  // namespace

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
