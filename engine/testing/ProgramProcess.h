#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace test_program {

// The desktop program as the tests run it: started directly, without a shell, with its arguments
// as they stand and a few variables added to the test's environment. Its standard input is a pipe
// the test writes script lines to; its standard output and standard error come back through one
// pipe (standard error can go to a file instead). Ended when the object goes: its input is
// closed, and a program that has not ended within ten seconds is killed.
class ProgramProcess {
public:
    struct Options {
        std::vector<std::string> arguments;
        std::vector<std::string> environment;  // "NAME=value"
        std::string errorFile;                 // empty: standard error goes with the output
    };

    ProgramProcess(const std::string& binary, const Options& options) {
        int in[2], out[2];
        if (pipe(in) != 0)
            return;
        if (pipe(out) != 0) {
            close(in[0]), close(in[1]);
            return;
        }
        // Everything the child needs is made before the fork: it only rewires and starts.
        std::vector<std::string> words = {binary};
        words.insert(words.end(), options.arguments.begin(), options.arguments.end());
        std::vector<std::string> variables = options.environment;
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        _pid = fork();
        if (_pid == 0) {
            // A test that CTest kills at its time-out must not leave the program running on.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            dup2(in[0], 0);
            dup2(out[1], 1);
            const int err = options.errorFile.empty() ? out[1]
                                                      : open(options.errorFile.c_str(),
                                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err, 2);
            close(in[0]), close(in[1]), close(out[0]), close(out[1]);
            for (std::string& variable : variables)
                putenv(variable.data());
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]), close(out[1]);
        if (_pid < 0) {
            close(in[1]), close(out[0]);
            return;
        }
        _input = in[1];
        _output = out[0];
    }

    ~ProgramProcess() {
        closeInput();
        if (_pid > 0 && !_ended && wait(10) == -1) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
        if (_output >= 0)
            close(_output);
    }

    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    bool started() const { return _pid > 0; }
    pid_t pid() const { return _pid; }

    bool write(const std::string& text) {
        for (size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(_input, text.data() + done, text.size() - done);
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }
    void closeInput() {
        if (_input >= 0)
            close(_input);
        _input = -1;
    }

    // Everything the program has written so far (read by the calls below).
    const std::string& output() const { return _out; }

    // Reads until `text` stands in the output or `seconds` pass; false on time-out or end.
    bool readUntil(const std::string& text, double seconds) {
        const auto end = _deadline(seconds);
        while (_out.find(text) == std::string::npos)
            if (!_readSome(end))
                return false;
        return true;
    }

    // The next line the program writes, without its '\n'; empty on time-out or end.
    std::string nextLine(double seconds) {
        const auto end = _deadline(seconds);
        size_t newline;
        while ((newline = _out.find('\n', _lineStart)) == std::string::npos)
            if (!_readSome(end))
                return {};
        std::string line = _out.substr(_lineStart, newline - _lineStart);
        _lineStart = newline + 1;
        return line;
    }

    // Lets `driver` (a program and its arguments, found on the PATH) drive this run for a
    // while: it reads the run's answers on its standard input and writes commands to its
    // standard output; its standard error is the test's. Its exit status once it ends (256 +
    // the signal that killed it), or -1 when it could not start or the run's output holds a
    // line this side has not read, which the driver would miss.
    int lend(const std::vector<std::string>& driver) {
        if (_input < 0 || _output < 0 || _lineStart != _out.size() || driver.empty())
            return -1;
        std::vector<std::string> words = driver;
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            dup2(_output, 0);
            dup2(_input, 1);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid)
            return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 256 + WTERMSIG(status);
    }

    // The exit status once the program has ended and its output is read to the end, 256 + the
    // signal for a program a signal killed (so it differs from any status the program chose),
    // or -1 while it still runs after `seconds`.
    int wait(double seconds) {
        const auto end = _deadline(seconds);
        while (!_ended) {
            int status = 0;
            const pid_t done = waitpid(_pid, &status, WNOHANG);
            if (done == _pid) {
                _ended = true;
                _status = WIFEXITED(status) ? WEXITSTATUS(status) : 256 + WTERMSIG(status);
            } else if (done < 0 || std::chrono::steady_clock::now() > end) {
                return -1;
            } else {
                _readSome(std::chrono::steady_clock::now() + std::chrono::milliseconds(10));
            }
        }
        while (_readSome(_deadline(1))) {
        }
        return _status;
    }

private:
    using Time = std::chrono::steady_clock::time_point;

    static Time _deadline(double seconds) {
        return std::chrono::steady_clock::now() +
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                   std::chrono::duration<double>(seconds));
    }

    // One read of what is there by `end`; false when nothing came (time-out or end of output).
    bool _readSome(Time end) {
        if (_output < 0)
            return false;
        while (std::chrono::steady_clock::now() <= end) {
            pollfd ready{_output, POLLIN, 0};
            if (poll(&ready, 1, 10) != 1)
                continue;
            char buffer[4096];
            const ssize_t n = read(_output, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            _out.append(buffer, static_cast<size_t>(n));
            return true;
        }
        return false;
    }

    pid_t _pid = -1;
    int _input = -1;
    int _output = -1;
    std::string _out;
    size_t _lineStart = 0;
    bool _ended = false;
    int _status = -1;
};

}  // namespace test_program
