#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <rapidjson/document.h>

#include "engine/render/sdl/SdlImageDecoder.h"
#include "engine/testing/ProgramProcess.h"
#include "engine/testing/TempDir.h"

// Last: its macros (None, Status, Bool) would spoil the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace fs = std::filesystem;

namespace {

// An X server of our own, for as long as the test runs. The server picks a free display number
// itself and tells it through a pipe: tests that start servers side by side could otherwise
// both see one number free, and one would borrow the other's server and lose it when that ends.
class VirtualDisplay {
public:
    explicit VirtualDisplay(std::string screen = "1280x1024x24") : _screen(std::move(screen)) {}

    bool start() {
        int numberPipe[2];
        if (pipe(numberPipe) != 0)
            return false;
        const std::string fd = std::to_string(numberPipe[1]);
        _pid = fork();
        if (_pid == 0) {
            close(numberPipe[0]);
            freopen("/dev/null", "w", stderr);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", _screen.c_str(),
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
    std::string _screen;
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

// The screen of a virtual display and the program's window on it, read through Xlib; keys and
// clicks go in through xdotool, as a player's would.
class ScreenReader {
public:
    explicit ScreenReader(const std::string& display) : _display(XOpenDisplay(display.c_str())) {}
    ~ScreenReader() {
        if (_display)
            XCloseDisplay(_display);
    }
    bool isOpen() const { return _display != nullptr; }

    struct Box {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Box&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Box& b) {
            return out << b.width << "x" << b.height << " at " << b.x << "," << b.y;
        }
    };
    Box windowBox(unsigned long window) const {
        XWindowAttributes attributes{};
        Box box;
        Window child = 0;
        if (!XGetWindowAttributes(_display, window, &attributes) ||
            !XTranslateCoordinates(_display, window, DefaultRootWindow(_display), 0, 0, &box.x,
                                   &box.y, &child))
            return {};
        box.width = attributes.width, box.height = attributes.height;
        return box;
    }

    // The screen's pixels now, as a shot: RGBA rows from the top.
    engine::Image shot() const {
        engine::Image image;
        Window root = DefaultRootWindow(_display);
        XWindowAttributes attributes{};
        XGetWindowAttributes(_display, root, &attributes);
        XImage* pixels = XGetImage(_display, root, 0, 0, attributes.width, attributes.height,
                                   AllPlanes, ZPixmap);
        if (!pixels)
            return image;
        image.width = attributes.width, image.height = attributes.height;
        image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const unsigned long p = XGetPixel(pixels, x, y);
                uint8_t* out = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
                out[0] = (p >> 16) & 0xff, out[1] = (p >> 8) & 0xff, out[2] = p & 0xff;
                out[3] = 0xff;
            }
        }
        XDestroyImage(pixels);
        return image;
    }

private:
    Display* _display;
};

// The share of pixels that are not black in a rectangle of a shot.
double litShare(const engine::Image& image, int left, int top, int width, int height) {
    size_t lit = 0;
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            lit += (p[0] | p[1] | p[2]) > 8;
        }
    }
    return static_cast<double>(lit) / (static_cast<double>(width) * height);
}

// The program in a window on the display, driven a line at a time through its standard input
// (its answers on standard output), with xdotool for the player's keys and clicks.
class WindowedProgram {
public:
    WindowedProgram(const std::string& display, const fs::path& dir,
                    std::vector<std::string> arguments)
        : _display(display) {
        test_program::ProgramProcess::Options options;
        options.arguments = {"--writable",    (dir / "data").string(),
                             "--catalog-url", "http://127.0.0.1:9",
                             "--script",      "-"};
        options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
        options.environment = {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy",
                               "ASAN_OPTIONS=detect_leaks=0"};
        options.errorFile = (dir / "errors.txt").string();
        _program = std::make_unique<test_program::ProgramProcess>(HOLLOWSEEK_BINARY, options);
    }

    // A dump once the lines sent so far have run.
    rapidjson::Document dump() {
        _program->write("dump\n");
        rapidjson::Document document;
        document.Parse(_program->nextLine(60).c_str());
        return document;
    }
    void send(const std::string& line) { _program->write(line + "\n"); }
    // Runs xdotool on the display with these arguments; its standard output.
    std::string xdotool(const std::string& arguments) const {
        return onDisplay(_display, "xdotool " + arguments);
    }
    unsigned long window() const {
        return std::strtoul(xdotool("search --sync --name Hollowseek").c_str(), nullptr, 10);
    }
    int quit() {
        send("quit");
        _program->closeInput();
        return _program->wait(60);
    }

private:
    std::string _display;
    std::unique_ptr<test_program::ProgramProcess> _program;
};

const rapidjson::Value* findNamed(const rapidjson::Value& node, const std::string& name) {
    if (node.HasMember("name") && name == node["name"].GetString())
        return &node;
    if (node.HasMember("children"))
        for (const auto& child : node["children"].GetArray())
            if (const rapidjson::Value* found = findNamed(child, name))
                return found;
    return nullptr;
}

bool onScreen(const rapidjson::Document& dump, const std::string& type) {
    return dump.IsObject() && !dump["children"].Empty() &&
           type == dump["children"][0]["type"].GetString();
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

// F11 in a window on a bare X server (no window manager) covers the screen and the game is
// drawn whole across it, letterboxed; F11 again brings the window back to its earlier size and
// place, the game drawn whole in it. On this screen, too small for a 1280 x 720 window within
// 85 % of it, the window opens at 1280 x 720 shrunk to 85 %, as --help says.
TEST_F(DesktopWindow, F11TwiceFillsTheScreenThenRestoresTheWindow) {
    const engine::TempDir temp("hs-window");
    ScreenReader screen(x.display());
    ASSERT_TRUE(screen.isOpen());
    WindowedProgram program(x.display(), temp.root(), {});
    rapidjson::Document dump = program.dump();
    for (int i = 0; i < 120 && !onScreen(dump, "MenuScene"); ++i) {
        program.send("wait 0.25");
        dump = program.dump();
    }
    ASSERT_TRUE(onScreen(dump, "MenuScene"));
    const unsigned long window = program.window();
    ASSERT_NE(window, 0u);
    const ScreenReader::Box opened = screen.windowBox(window);
    EXPECT_EQ(opened.width, 1088);
    EXPECT_EQ(opened.height, 612);

    program.xdotool("mousemove --window " + std::to_string(window) + " 20 20 key F11");
    program.send("wait 0.5");
    program.dump();
    EXPECT_EQ(screen.windowBox(window), (ScreenReader::Box{0, 0, 1280, 1024}));
    engine::Image full = screen.shot();
    ASSERT_EQ(full.width, 1280);
    // The 1420 x 800 design area is 1280 x 721 across the middle of the 1280 x 1024 screen.
    EXPECT_LT(litShare(full, 0, 0, 1280, 140), 0.01) << "the bar above";
    EXPECT_LT(litShare(full, 0, 884, 1280, 140), 0.01) << "the bar below";
    for (int qx : {0, 640})
        for (int qy : {160, 520})
            EXPECT_GT(litShare(full, qx, qy, 640, 340), 0.5) << "quarter " << qx << "," << qy;

    program.xdotool("key F11");
    program.send("wait 0.5");
    program.dump();
    EXPECT_EQ(screen.windowBox(window), opened) << "the earlier size and place";
    engine::Image back = screen.shot();
    const int halfWidth = opened.width / 2, halfHeight = opened.height / 2;
    for (int qx : {0, halfWidth})
        for (int qy : {0, halfHeight})
            EXPECT_GT(litShare(back, opened.x + qx, opened.y + qy, halfWidth, halfHeight), 0.5)
                << "quarter " << qx << "," << qy;
    EXPECT_EQ(program.quit(), 0);
}

// A start with no sound device and no catalog server says each once, in plain words, and keeps
// the detail (the sound library's own complaints, every failed attempt) for the debug level.
TEST_F(DesktopWindow, AStartWithoutSoundOrServerSaysEachOnceInPlainWords) {
    const engine::TempDir temp("hs-window");
    std::ofstream(temp.root() / "script.txt") << "wait 6\nquit\n";
    test_program::ProgramProcess::Options options;
    options.arguments = {"--writable",    (temp.root() / "data").string(),
                         "--catalog-url", "http://127.0.0.1:9",
                         "--script",      (temp.root() / "script.txt").string()};
    // A sound card that no machine has.
    options.environment = {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=alsa", "AUDIODEV=hw:97",
                           "ASAN_OPTIONS=detect_leaks=0"};
    test_program::ProgramProcess program(HOLLOWSEEK_BINARY, options);
    program.closeInput();
    ASSERT_EQ(program.wait(120), 0) << program.output();
    const std::string log = program.output();
    auto count = [&](const std::string& text) {
        size_t found = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++found;
        return found;
    };
    EXPECT_EQ(count("no sound device: playing silently"), 1u) << log;
    EXPECT_EQ(count("ALSA"), 0u) << log;
    EXPECT_EQ(count("a download from the catalog server failed"), 1u) << log;
    EXPECT_EQ(count("error for"), 0u) << "no line per attempt\n" << log;
    EXPECT_EQ(count("AdsAdmob"), 1u) << log;
}

// Without --frame-size the window opens at the largest of the usual frames that fits within
// 85 % of the screen, at zoom 1.
TEST_F(DesktopWindow, TheWindowOpensAtTheLargestUsualSizeThatFitsTheScreen) {
    const struct {
        const char* screen;
        int width, height;
    } cases[] = {
        {"2560x1440x24", 1920, 1080}, {"1920x1200x24", 1600, 900}, {"1600x1000x24", 1280, 720}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        VirtualDisplay display(c.screen);
        ASSERT_TRUE(display.start());
        const engine::TempDir temp("hs-window");
        ScreenReader screen(display.display());
        ASSERT_TRUE(screen.isOpen());
        WindowedProgram program(display.display(), temp.root(), {});
        program.dump();
        const unsigned long window = program.window();
        ASSERT_NE(window, 0u);
        const ScreenReader::Box opened = screen.windowBox(window);
        EXPECT_EQ(opened.width, c.width);
        EXPECT_EQ(opened.height, c.height);
        EXPECT_EQ(program.quit(), 0);
    }
}

namespace {

// Where a design point shows in a window of `width` x `height` pixels over a 1420 x 800 design
// area shown whole (letterboxed), in window pixels from the top-left.
std::string windowPoint(float x, float y, int width, int height) {
    const float scale = std::min(width / 1420.0f, height / 800.0f);
    const float left = (width - 1420 * scale) / 2, top = (height - 800 * scale) / 2;
    return std::to_string(static_cast<int>(left + x * scale)) + " " +
           std::to_string(static_cast<int>(top + (800 - y) * scale));
}

rapidjson::Document::ConstArray boxOf(const rapidjson::Value& node) {
    return node["bbox"].GetArray();
}

// The strip's list: the x of its inner container in the window's last dump.
float listX(const rapidjson::Value& dump) {
    const rapidjson::Value* strip = findNamed(dump, "ObjectScroll");
    if (!strip)
        return 1;
    for (const auto& child : (*strip)["children"].GetArray())
        if (std::string(child["type"].GetString()) == "ScrollView")
            return child["children"][0]["position"][0].GetFloat();
    return 1;
}

int secondsOn(const rapidjson::Value& dump) {
    const rapidjson::Value* label = findNamed(dump, "TimeLabel");
    const std::string text = label ? (*label)["text"].GetString() : "";
    return text.size() == 5 ? std::stoi(text.substr(0, 2)) * 60 + std::stoi(text.substr(3)) : -1;
}

}  // namespace

// Clicks on the strip's arrows in a real window turn the strip a page each way and cost no
// time however quickly they come; P then pauses the play, as the pause button would.
TEST_F(DesktopWindow, TheStripsArrowsScrollItAndPPausesThePlay) {
    const engine::TempDir temp("hs-window");
    WindowedProgram program(x.display(), temp.root(), {"--level", "1", "--mode", "image"});
    rapidjson::Document dump = program.dump();
    for (int i = 0; i < 120 && !onScreen(dump, "PlayScene"); ++i) {
        program.send("wait 0.25");
        dump = program.dump();
    }
    ASSERT_TRUE(onScreen(dump, "PlayScene"));
    const std::string window = std::to_string(program.window());
    ScreenReader screen(x.display());
    const ScreenReader::Box box = screen.windowBox(std::stoul(window));
    auto click = [&](const std::string& name) {
        const rapidjson::Value* node = findNamed(dump, name);
        ASSERT_NE(node, nullptr) << name;
        const auto b = boxOf(*node);
        const std::string at =
            windowPoint((b[0].GetFloat() + b[2].GetFloat()) / 2,
                        (b[1].GetFloat() + b[3].GetFloat()) / 2, box.width, box.height);
        program.xdotool("mousemove --window " + window + " " + at + " click 1");
    };
    click("PanZoomLayer");  // the first play's tutorial goes with a touch
    program.send("wait 1");
    dump = program.dump();
    ASSERT_EQ(listX(dump), 0.0f);
    const int secondsBefore = secondsOn(dump);
    const auto before = std::chrono::steady_clock::now();

    click("RightArrow");
    click("LeftArrow");
    click("RightArrow");
    program.send("wait 0.8");
    dump = program.dump();
    EXPECT_LT(listX(dump), 0.0f) << "a page on, back, and on again";
    click("LeftArrow");
    program.send("wait 1.5");  // past a wrong-tap check
    dump = program.dump();
    EXPECT_EQ(listX(dump), 0.0f);
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    EXPECT_LE(secondsBefore - secondsOn(dump), elapsed + 1.5) << "no five seconds taken";

    program.xdotool("key p");
    program.send("wait 0.5");
    dump = program.dump();
    const rapidjson::Value* options = findNamed(dump, "InGame");
    ASSERT_NE(options, nullptr);
    const auto& hud = (*options)["children"].GetArray();
    EXPECT_TRUE(hud[hud.Size() - 1]["visible"].GetBool()) << "the options dialog shows";
    EXPECT_EQ(program.quit(), 0);
}
