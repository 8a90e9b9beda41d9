#pragma once

// Runs the real desktop program from a test: headless runs with a script, in a temporary folder
// that holds the writable directory, the script and anything else a test puts there.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/testing/TempDir.h"

namespace desktop_test {

struct ProgramRun {
    int status = -1;
    std::string out;  // standard output and standard error together
};

// A headless run driven a command at a time through its standard input, for tests that decide
// their next step from what the program shows (a dump or the settings store, each one line of
// JSON on its standard output). Its standard error goes to a file.
class ProgramSession {
public:
    ProgramSession(const std::string& command, const std::filesystem::path& errors) {
        int toChild[2], fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0)
            return;
        _pid = ::fork();
        if (_pid == 0) {
            ::dup2(toChild[0], 0);
            ::dup2(fromChild[1], 1);
            ::close(toChild[1]);
            ::close(fromChild[0]);
            const std::string full = command + " 2>'" + errors.string() + "'";
            ::execl("/bin/sh", "sh", "-c", full.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        _in = ::fdopen(toChild[1], "w");
        _out = ::fdopen(fromChild[0], "r");
    }
    ~ProgramSession() { finish(); }
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    void send(const std::string& line) {
        if (_in) {
            std::fputs((line + "\n").c_str(), _in);
            std::fflush(_in);
        }
    }
    // One line of the program's standard output (empty when it has ended).
    std::string readLine() {
        std::string line;
        for (int c; _out && (c = std::fgetc(_out)) != EOF && c != '\n';)
            line += static_cast<char>(c);
        return line;
    }
    rapidjson::Document ask(const std::string& command) {
        send(command);
        rapidjson::Document document;
        document.Parse(readLine().c_str());
        return document;
    }
    rapidjson::Document dump() { return ask("dump"); }
    rapidjson::Document settings() { return ask("settings"); }

    // Ends the run with "quit"; the exit status.
    int finish() {
        if (_pid <= 0)
            return _status;
        send("quit");
        if (_in)
            std::fclose(_in);
        _in = nullptr;
        int status = 0;
        ::waitpid(_pid, &status, 0);
        if (_out)
            std::fclose(_out);
        _out = nullptr;
        _pid = -1;
        _status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return _status;
    }

private:
    pid_t _pid = -1;
    FILE* _in = nullptr;
    FILE* _out = nullptr;
    int _status = -1;
};

class DesktopProgram : public testing::Test {
protected:
    // The picture and font services keep fontconfig's caches for the life of the process.
    void SetUp() override { std::ofstream(dir / "lsan.supp") << "leak:libfontconfig\n"; }

    // `environment` goes in front of the command, e.g. "XDG_DATA_HOME=/x PATH=/y:$PATH".
    ProgramRun launch(const std::string& arguments, const std::string& script = {},
                      const std::string& environment = {}) {
        std::string command = _command(arguments, environment);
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

    // A headless run with commands from standard input.
    std::unique_ptr<ProgramSession> session(const std::string& arguments = {},
                                            const std::string& environment = {}) {
        return std::make_unique<ProgramSession>(
            _command("--headless --script - " + arguments, environment), dir / "errors.txt");
    }
    std::string errors() const {
        std::ifstream in(dir / "errors.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Starts the program with its standard input from `input` (kept open by the caller) and its
    // output into `output`; returns its process id.
    pid_t spawn(const std::vector<std::string>& arguments, int input, int output) {
        std::vector<std::string> all = {HOLLOWSEEK_BINARY, "--writable", writable().string(),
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

    std::filesystem::path writable() const { return dir / "data"; }

    engine::TempDir temp{"hs-program"};
    const std::filesystem::path dir = temp.root();

private:
    std::string _command(const std::string& arguments, const std::string& environment) const {
        return environment + " LSAN_OPTIONS=suppressions=" + (dir / "lsan.supp").string() + " '" +
               HOLLOWSEEK_BINARY + "' --writable '" + writable().string() +
               "' --catalog-url http://127.0.0.1:9 " + arguments;
    }
};

}  // namespace desktop_test
