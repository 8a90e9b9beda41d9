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
#include "engine/testing/TempDir.h"

namespace fs = std::filesystem;

namespace {

// An X server of our own on a display number nobody uses, for as long as the test runs.
class VirtualDisplay {
public:
    bool start() {
        for (int number = 91; number < 160; ++number) {
            const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
            if (fs::exists(lock) || fs::exists(socket))
                continue;
            const std::string display = ":" + std::to_string(number);
            _pid = fork();
            if (_pid == 0) {
                freopen("/dev/null", "w", stderr);
                execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
                       "tcp", static_cast<char*>(nullptr));
                _exit(127);
            }
            for (int i = 0; i < 100 && _pid > 0; ++i) {
                if (fs::exists(socket)) {
                    _display = display;
                    return true;
                }
                int status = 0;
                if (waitpid(_pid, &status, WNOHANG) == _pid) {
                    _pid = -1;  // it died (another server took the number): try the next one
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            stop();
        }
        return false;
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

}  // namespace

TEST(DesktopWindow, OpensAWindowDrawsAndShootsAPictureThatIsNotBlank) {
    if (!haveXvfb())
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it): no window test";
    VirtualDisplay x;
    ASSERT_TRUE(x.start()) << "Xvfb did not start on any free display";

    const engine::TempDir temp("hs-window");
    const fs::path& dir = temp.root();
    const fs::path shot = dir / "window.png";
    std::ofstream(dir / "script.txt") << "frames 10\nshot " << shot.string() << "\nquit\n";
    const std::string command =
        "DISPLAY=" + x.display() + " SDL_AUDIODRIVER=dummy" +
        // The X and GL libraries, loaded and dropped at run time, keep caches that the leak
        // checker cannot name; the headless program tests check the program's own leaks.
        " ASAN_OPTIONS=detect_leaks=0 '" + HOLLOWSEEK_BINARY + "' --writable '" +
        (dir / "data").string() + "' --catalog-url http://127.0.0.1:9 --script '" +
        (dir / "script.txt").string() + "' > '" + (dir / "log.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream logFile(dir / "log.txt");
    const std::string log((std::istreambuf_iterator<char>(logFile)), {});
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;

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
    fs::remove_all(dir);
}
