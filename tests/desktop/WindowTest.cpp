#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "engine/render/sdl/SdlImageDecoder.h"
#include "engine/testing/ProgramProcess.h"
#include "engine/testing/TempDir.h"

namespace fs = std::filesystem;

namespace {

// An X server of our own, for as long as the test runs. The server picks a free display number
// itself and tells it through a pipe: tests that start servers side by side could otherwise
// both see one number free, and one would borrow the other's server and lose it when that ends.
class VirtualDisplay {
public:
    bool start() {
        int numberPipe[2];
        if (pipe(numberPipe) != 0)
            return false;
        const std::string fd = std::to_string(numberPipe[1]);
        _pid = fork();
        if (_pid == 0) {
            close(numberPipe[0]);
            freopen("/dev/null", "w", stderr);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(numberPipe[1]);
        std::string number;
        char c = 0;
        while (_pid > 0 && read(numberPipe[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(numberPipe[0]);
        if (number.empty()) {  // it died before it had a display
            stop();
            return false;
        }
        _display = ":" + number;
        return true;
    }
    void stop() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
        _pid = -1;
    }
    ~VirtualDisplay() { stop(); }
    const std::string& display() const { return _display; }

private:
    pid_t _pid = -1;
    std::string _display;
};

bool haveXvfb() {
    return std::system("command -v Xvfb > /dev/null 2>&1") == 0;
}

// The program in a window on `display`, its script in `dir`, its exit status once it has ended
// (256 + the signal when one killed it) with what it wrote in `log`.
int runInWindow(const std::string& display, const fs::path& dir, const std::string& script,
                std::string& log, const std::string& renderDriver = "") {
    std::ofstream(dir / "script.txt") << script;
    test_program::ProgramProcess::Options options;
    options.arguments = {"--writable",    (dir / "data").string(),
                         "--catalog-url", "http://127.0.0.1:9",
                         "--script",      (dir / "script.txt").string()};
    // The X and GL libraries, loaded and dropped at run time, keep caches that the leak checker
    // cannot name; the headless program tests check the program's own leaks.
    options.environment = {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy",
                           "ASAN_OPTIONS=detect_leaks=0"};
    if (!renderDriver.empty())
        options.environment.push_back("SDL_RENDER_DRIVER=" + renderDriver);
    test_program::ProgramProcess program(HOLLOWSEEK_BINARY, options);
    program.closeInput();
    const int status = program.wait(120);
    log = program.output();
    return status;
}

}  // namespace

// Each test has an X server of its own.
class DesktopWindow : public testing::Test {
protected:
    void SetUp() override {
        if (!haveXvfb())
            GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it): no window test";
        ASSERT_TRUE(x.start()) << "Xvfb did not start";
    }

    VirtualDisplay x;
};

TEST_F(DesktopWindow, OpensAWindowDrawsAndShootsAPictureThatIsNotBlank) {
    const engine::TempDir temp("hs-window");
    const fs::path& dir = temp.root();
    const fs::path shot = dir / "window.png";
    std::string log;
    const int status =
        runInWindow(x.display(), dir, "frames 10\nshot " + shot.string() + "\nquit\n", log);
    ASSERT_TRUE(status == 0) << log;

    std::ifstream file(shot, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
    engine::Image image;
    std::string error;
    ASSERT_TRUE(engine::SdlImageDecoder().decode(bytes, image, error)) << error << "\n" << log;
    EXPECT_EQ(image.width, 1280);
    EXPECT_EQ(image.height, 720);
    // The loading screen is black around its logo and bar: count the pixels that are not.
    size_t lit = 0;
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
        lit += (image.rgba[i] | image.rgba[i + 1] | image.rgba[i + 2]) != 0;
    EXPECT_GT(lit, image.rgba.size() / 4 / 20) << log;
}

// The back key twice ends the program through the engine's end, in the middle of a frame, on
// every drawing backend a window can have; the end is orderly (status 0), not a crash in SDL.
TEST_F(DesktopWindow, TheBackKeyTwiceEndsTheProgramWithStatusZeroOnEveryRenderer) {
    for (const char* driver : {"software", "opengl", "opengles2"}) {
        SCOPED_TRACE(driver);
        const engine::TempDir temp("hs-window");
        std::string log;
        const int status =
            runInWindow(x.display(), temp.root(),
                        "frames 20\nkey back\nframes 5\nkey back\nframes 20\n", log, driver);
        EXPECT_EQ(status, 0) << log;
        EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << log;
    }
}

namespace {

// What a command run on `display` printed.
std::string onDisplay(const std::string& display, const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(("DISPLAY=" + display + " " + command + " 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

}  // namespace

// A second copy on a folder another copy owns says so in a message box on the desktop (and on
// standard error), and ends with status 1 once the player has read it.
TEST_F(DesktopWindow, ASecondCopyInAWindowSaysInAMessageBoxThatOneIsRunning) {
    const engine::TempDir temp("hs-window");
    const fs::path& dir = temp.root();
    test_program::ProgramProcess::Options options;
    options.arguments = {"--writable", (dir / "data").string(), "--catalog-url",
                         "http://127.0.0.1:9"};
    options.environment = {"ASAN_OPTIONS=detect_leaks=0"};
    auto headless = options;
    headless.arguments.insert(headless.arguments.end(), {"--headless", "--script", "-"});
    test_program::ProgramProcess first(HOLLOWSEEK_BINARY, headless);
    first.write("frames 2\nsettings\n");
    ASSERT_TRUE(first.readUntil("}", 60)) << first.output();

    auto windowed = options;
    windowed.environment.insert(windowed.environment.end(),
                                {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy"});
    test_program::ProgramProcess second(HOLLOWSEEK_BINARY, windowed);
    std::string box;
    for (int n = 0; n < 300 && box.empty(); ++n) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::string tree = onDisplay(x.display(), "xwininfo -root -tree");
        const size_t at = tree.find("\"Hollowseek\"");
        if (at != std::string::npos) {
            const size_t start = tree.rfind("0x", at);
            box = tree.substr(start, tree.find(' ', start) - start);
        }
    }
    ASSERT_FALSE(box.empty()) << "no message box came up\n" << second.output();
    EXPECT_EQ(second.wait(0.5), -1) << "it did not wait for the player";
    onDisplay(x.display(), "xdotool windowfocus " + box + " key Return");
    EXPECT_EQ(second.wait(30), 1) << second.output();
    EXPECT_NE(second.output().find("Hollowseek is already running"), std::string::npos)
        << second.output();
    first.write("quit\n");
    EXPECT_EQ(first.wait(30), 0) << first.output();
}
