#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/automation/ScriptCommand.h"
#include "engine/testing/ProgramProcess.h"
#include "engine/testing/TempDir.h"
#include "tools/catalog/CatalogServer.h"

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
    // No program can exit with -1, so a result that was never filled in cannot pass for a success.
    int status = -1;
    std::string out;  // standard output and standard error together
};

// The picture and font services keep fontconfig's caches for the life of the process.
const char* kLeakSuppressions = "leak:libfontconfig\n";

// Googletest builds a new fixture object for each test, so nothing under `dir` is shared between
// tests.
class DesktopProgram : public testing::Test {
protected:
    // The file has to exist before start(), which names it in LSAN_OPTIONS. The stream is a
    // temporary, so it is flushed and closed by the end of the statement.
    void SetUp() override { std::ofstream(dir / "lsan.supp") << kLeakSuppressions; }

    // The program's standard output and standard error while it runs to its end.
    ProgramRun launch(std::vector<std::string> arguments, const std::string& script = {}) {
        // An empty script adds no flag at all, which leaves tests free to pass "--help" alone or a
        // "--script" of their own.
        if (!script.empty()) {
            // Closed at the semicolon, so the whole script is on disk before the program starts. A
            // later launch in the same test overwrites it.
            std::ofstream(dir / "script.txt") << script;
            arguments.insert(arguments.end(), {"--script", (dir / "script.txt").string()});
        }
        auto program = start(arguments);
        // Nothing more will be written, so a run that reads its script from standard input does
        // not sit waiting for a line.
        program->closeInput();
        ProgramRun result;
        result.status = program->wait(120);
        result.out = program->output();
        return result;
    }

    // The test's arguments go after the defaults, so a flag given again, as the idle tests do with
    // --catalog-url, relies on the later value winning. The default catalog address is on the
    // loopback interface, which keeps ordinary runs off the network.
    std::unique_ptr<test_program::ProgramProcess> start(const std::vector<std::string>& arguments) {
        test_program::ProgramProcess::Options options;
        options.arguments = {"--writable", (dir / "data").string(), "--catalog-url",
                             "http://127.0.0.1:9"};
        options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
        options.environment = {"LSAN_OPTIONS=suppressions=" + (dir / "lsan.supp").string()};
        return std::make_unique<test_program::ProgramProcess>(HOLLOWSEEK_BINARY, options);
    }

    // Must stay above `dir`: members are initialised in the order of their declaration, and `dir`
    // is read from `temp`.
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
    EXPECT_EQ(unknown.status, 2) << unknown.out;
    EXPECT_NE(unknown.out.find("line 2: unknown command 'fly'"), std::string::npos) << unknown.out;
}

TEST_F(DesktopProgram, ABadCommandLineStopsWithStatusTwoNamingTheFlag) {
    struct Case {
        std::vector<std::string> arguments;
        // Looked for in the output, so the message has to name the flag that is wrong and not just
        // fail.
        const char* flag;
    } cases[] = {
        {{"--frame-size", "big", "--headless", "--script", "-"}, "--frame-size"},
        {{"--level", "13", "--mode", "image"}, "--level"},
        {{"--level", "1", "--mode", "colour"}, "--mode"},
    };
    // launch() gets no script here. The last two cases also lack --headless, so the bad value has
    // to be refused before the run gets as far as needing a window.
    for (const Case& c : cases) {
        const ProgramRun run = launch(c.arguments);
        EXPECT_EQ(run.status, 2) << c.flag;
        EXPECT_NE(run.out.find(c.flag), std::string::npos) << run.out;
    }
}

TEST_F(DesktopProgram, HelpListsTheFlagsAndEveryAutomationCommand) {
    const ProgramRun run = launch({"--help"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("--headless"), std::string::npos) << run.out;
    // The expected text comes from the engine's own command list, so a new command needs no edit
    // here. The match is exact: the help must be built with the same two arguments.
    EXPECT_NE(run.out.find(engine::ScriptCommand::synopsisLines("  ", 100)), std::string::npos)
        << run.out;
}

TEST_F(DesktopProgram, HeadlessScriptDumpsTheSceneAndTheSettingsAndShoots) {
    const std::string shot = (dir / "loading.png").string();
    const ProgramRun run = launch({"--headless", "--clock-start", "1700000000"},
                                  "frames 3\ndump\nsettings\nclock +60\nshot " + shot + "\nquit\n");
    // A failed run ends the test here, before the checks below look for output and a picture that
    // were never made.
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("{\"type\":\"Scene\",\"name\":\"\",\"visible\":true,"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\"type\":\"LoadingScene\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"bbox\":[0.0,0.0,1420.0,800.0]"), std::string::npos);
    EXPECT_NE(run.out.find("\n{}\n"), std::string::npos);  // the fresh settings store is empty
    ASSERT_TRUE(fs::exists(shot));
    std::ifstream png(shot, std::ios::binary);
    // Zero-filled, so a file shorter than eight bytes compares unequal instead of reading stray
    // memory. The letters stand after the signature's first byte, hence the + 1 below.
    char magic[8] = {};
    png.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

// A machine that has little time for the program: while it lives, this thread and the programs
// it starts share one core with a thread that keeps that core busy. The other cores (and the
// tests running on them) are left alone.
class BusyCore {
public:
    BusyCore() {
        // Kept so that the destructor can give this thread back exactly the cores it had.
        sched_getaffinity(0, sizeof _before, &_before);
        // Takes the first core this thread may use, not simply core 0, which a container or a test
        // runner may have ruled out. With cores 2 and 3 allowed, the loop stops at 2.
        int core = 0;
        while (core < CPU_SETSIZE && !CPU_ISSET(core, &_before))
            ++core;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(core, &one);
        sched_setaffinity(0, sizeof one, &one);  // new threads and programs inherit it
        // Started only after the pinning: a thread created earlier would keep the wide mask and
        // could spin on another core, leaving this one idle.
        _spinner = std::thread([this] {
            // Writes to a volatile have to be carried out, so the compiler cannot thin out the
            // work of the loop.
            volatile unsigned long spin = 0;
            // Relaxed order is enough, because the flag guards no other data; join() does the
            // synchronising.
            while (!_stop.load(std::memory_order_relaxed))
                spin = spin + 1;
        });
    }
    ~BusyCore() {
        // The flag goes up before the join, which would otherwise wait for ever. The mask is
        // restored last, so later tests in this process get their cores back.
        _stop = true;
        _spinner.join();
        sched_setaffinity(0, sizeof _before, &_before);
    }

private:
    cpu_set_t _before;
    std::atomic<bool> _stop{false};
    // Started in the constructor's body, when the members are all built, so the thread can read
    // `_stop` from its first step.
    std::thread _spinner;
};

TEST_F(DesktopProgram, HeadlessRunsSeeTheSameStateAtTheSameVirtualTimeOnABusyMachine) {
    // Dumps while the loading screen's pictures decode and while its bar runs.
    const std::vector<std::string> steps = {"frames 1", "frames 1", "frames 5", "wait 1"};
    // Makes the folder the dumps go to as well as the text, so it has to be called before the run.
    // For "calm" the first step becomes "frames 1" followed by a dump to calm/0.
    auto script = [&](const std::string& name) {
        fs::create_directories(dir / name);
        std::string text;
        for (size_t i = 0; i < steps.size(); ++i)
            text += steps[i] + "\ndump " + (dir / name / std::to_string(i)).string() + "\n";
        return text;
    };
    // Reads the dumps back in the order of the steps. A dump that was never written reads as an
    // empty string, which the checks on calm[1] to calm[3] would refuse.
    auto read = [&](const std::string& name) {
        std::vector<std::string> dumps;
        for (size_t i = 0; i < steps.size(); ++i) {
            std::ifstream in(dir / name / std::to_string(i));
            dumps.emplace_back(std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>());
        }
        return dumps;
    };

    const std::vector<std::string> flags = {"--headless", "--clock-start", "1700000000"};
    ASSERT_EQ(launch(flags, script("calm")).status, 0);
    // The second run must start from the same empty store as the first. Only "data" goes; the calm
    // dumps lie beside it and are still needed.
    fs::remove_all(dir / "data");
    {
        // Lives for this one launch: the block ends before the dumps are read and compared.
        BusyCore busy;
        ASSERT_EQ(launch(flags, script("busy")).status, 0);
    }
    const std::vector<std::string> calm = read("calm");
    EXPECT_EQ(calm, read("busy"));
    // The pictures asked for in the first frame (two sheets of two million pixels, four frames
    // each, then the background) arrive one a frame from the fifth, the last in the seventh,
    // whatever the machine: until then the bar counts time alone, and from there it runs on.
    EXPECT_NE(calm[1].find("\"percent\":0.66"), std::string::npos) << calm[1];
    // Index 2 is the dump after 1 + 1 + 5 = 7 frames, the frame in which the last picture arrives.
    EXPECT_NE(calm[2].find("\"percent\":3.44"), std::string::npos) << calm[2];
    EXPECT_NE(calm[3].find("\"type\":\"LoadingScene\""), std::string::npos) << calm[3];
}

TEST_F(DesktopProgram, StatsCountTheFramesSinceTheLastStatsAndWhatTheStageHolds) {
    const fs::path file = dir / "stats.json";
    // The second period is one virtual second, counted as 60 frames. It would be 70 if the first
    // "stats" did not start the count afresh.
    const ProgramRun run =
        launch({"--headless"}, "frames 9\nstats\nwait 1\nstats " + file.string() + "\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out;
    // The first period also holds the frame that puts the first scene on the stage.
    EXPECT_NE(run.out.find("{\"frames\":10,\"frameMilliseconds\":{\"median\":"), std::string::npos)
        << run.out;
    std::ifstream in(file);
    const std::string second{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // rfind with position 0 can only match at the very start, so this asks whether the file begins
    // with the text.
    EXPECT_EQ(second.rfind("{\"frames\":60,\"frameMilliseconds\":{\"median\":", 0), 0u) << second;
    // The loading screen's pictures are textures by now; its logo, bar and frame are nodes.
    EXPECT_EQ(second.find("\"textureBytes\":0,"), std::string::npos) << second;
    // The closing brace makes the count exact: without it, 60 nodes would match as well.
    EXPECT_NE(second.find("\"nodes\":6}"), std::string::npos) << second;
}

// The largest resident size of any program this test process has waited for, in kilobytes.
long largestChildResidentKilobytes() {
    rusage usage{};
    // For children the system gives the size of the largest one, not a sum, and this mark never
    // goes down. A later reading is therefore at least as large as an earlier one.
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

TEST_F(DesktopProgram, AHeadlessRunKeepsItsMemoryFlatHoweverLongItRuns) {
    // Without the address checker's store of freed blocks, which fills up as a run goes on.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Set in this process for the programs it starts to inherit. The new option goes after those
    // already there, because the last one wins: "a=1" becomes "a=1:quarantine_size_mb=0".
    setenv("ASAN_OPTIONS",
           ((asan ? std::string(asan) + ":" : std::string()) + "quarantine_size_mb=0").c_str(), 1);
    // A drawn play, past the loading screen: a short run, then a run ten times as long.
    const std::vector<std::string> flags = {"--headless", "--level",       "1",         "--mode",
                                            "image",      "--clock-start", "1700000000"};
    ASSERT_EQ(launch(flags, "wait 8\nwait 2\nquit\n").status, 0);
    // Read before the second launch, whose size would otherwise be mixed into this mark.
    const long shortRun = largestChildResidentKilobytes();
    fs::remove_all(dir / "data");
    ASSERT_EQ(launch(flags, "wait 8\nwait 20\nquit\n").status, 0);
    const long longRun = largestChildResidentKilobytes();  // the larger of the two
    if (asan)
        setenv("ASAN_OPTIONS", asan, 1);
    else
        unsetenv("ASAN_OPTIONS");
    // The longer run plays 18 virtual seconds more, about 1080 frames at 60 a second. Growth of
    // some 28 kB a frame would use up the 30 MB allowed.
    EXPECT_LT(longRun - shortRun, 30 * 1024) << shortRun << " kB, then " << longRun << " kB";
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
        // "{}" answers the "settings" line, so the signal reaches a run that is already working
        // through its script and not one still starting up.
        EXPECT_TRUE(program->readUntil("{}", 60)) << program->output();  // the script runs
        kill(program->pid(), c.signal);
        // SIGTERM (15) gives 143 and SIGINT (2) gives 130. A process that the signal itself had
        // killed would be reported as 256 + the signal, so the two ends cannot be confused.
        EXPECT_EQ(program->wait(20), 128 + c.signal) << program->output();
        EXPECT_NE(program->output().find(std::string("ended by ") + strsignal(c.signal)),
                  std::string::npos)
            << program->output();
        EXPECT_EQ(program->output().find("ending now"), std::string::npos) << program->output();
    }
}

// One copy owns a writable folder. A second one headless waits for it: it gives up after its
// bound with the message and status 1, or goes on once the first has ended, however it ended
// (the system lets go of a killed copy's lock).
TEST_F(DesktopProgram, ASecondCopyOnTheFolderWaitsForTheFirstOrSaysItIsRunning) {
    // Uses EXPECT because googletest's ASSERT macros return without a value, which a lambda that
    // returns the process cannot do. It waits for "}" and not "{}", so a settings store that is no
    // longer empty will do too.
    auto first = [&] {
        auto program = start({"--headless", "--script", "-"});
        program->write("frames 2\nsettings\n");  // its input stays open: it runs on
        EXPECT_TRUE(program->readUntil("}", 60)) << program->output();  // it has started
        return program;
    };
    auto running = first();
    const ProgramRun refused = launch({"--headless", "--wait-for-folder", "0.3"}, "frames 1\n");
    // Status 1, not the 2 of a bad command line or script: the request was sound, but the folder
    // was taken.
    EXPECT_EQ(refused.status, 1) << refused.out;
    EXPECT_NE(refused.out.find("hollowseek: Hollowseek is already running"), std::string::npos)
        << refused.out;
    EXPECT_NE(refused.out.find("E/hollowseek: Hollowseek is already running"), std::string::npos)
        << refused.out;

    struct Case {
        const char* name;
        std::function<void(test_program::ProgramProcess&)> end;
    } cases[] = {
        {"the first quits", [](test_program::ProgramProcess& p) { p.write("quit\n"); }},
        {"the first is killed", [](test_program::ProgramProcess& p) { kill(p.pid(), SIGKILL); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case ends the copy that turned the launch above away; the next case finds
        // `running` empty and starts another.
        if (!running)
            running = first();
        std::ofstream(dir / "second.txt") << "frames 2\nsettings\n";
        auto second = start(
            {"--headless", "--wait-for-folder", "60", "--script", (dir / "second.txt").string()});
        // The first copy may only be ended once the second is known to be waiting. Otherwise the
        // second could find the folder free and the wait would go untested.
        EXPECT_TRUE(second->readUntil("waiting for it up to 60 s", 30)) << second->output();
        c.end(*running);
        running->wait(30);
        // Emptying the pointer is what tells the next round to start a new first copy.
        running.reset();
        second->closeInput();
        EXPECT_EQ(second->wait(60), 0) << second->output();
        EXPECT_EQ(second->output().find("already running"), std::string::npos) << second->output();
    }
}

// A lock path that is no lock file (a folder, a link) does not let two copies share the folder:
// the first moves it aside and makes the lock file, and the second is refused as usual.
TEST_F(DesktopProgram, ALockPathThatIsNoFileIsMadeAgainAndStillKeepsASecondCopyOff) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& lock)> make;
    } cases[] = {
        {"a folder", [](const fs::path& lock) { fs::create_directories(lock / "inside"); }},
        {"a link to nowhere",
         [&](const fs::path& lock) { fs::create_symlink(dir / "nowhere", lock); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        c.make(dir / "data" / "instance.lock");
        auto running = start({"--headless", "--script", "-"});
        running->write("frames 2\nsettings\n");
        EXPECT_TRUE(running->readUntil("}", 60)) << running->output();
        EXPECT_NE(running->output().find("not a lock file: moved aside"), std::string::npos)
            << running->output();

        const ProgramRun refused = launch({"--headless", "--wait-for-folder", "0.3"}, "frames 1\n");
        EXPECT_EQ(refused.status, 1) << refused.out;
        EXPECT_NE(refused.out.find("Hollowseek is already running"), std::string::npos)
            << refused.out;
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "nowhere")));
        running->write("quit\n");
        EXPECT_EQ(running->wait(30), 0) << running->output();
    }
}

// A catalog server's tree (/data/android/): the seed's games and a new one, with its pictures.
void writeServerCatalog(const fs::path& root) {
    fs::create_directories(root / "manifest" / "720p");
    std::ofstream(root / "manifest-version.js") << R"({"version":2})";
    std::ofstream(root / "manifest.js")
        << R"({"version":2,"frequency":86400,"games":{)"
        << R"("ember-isle":{"title":"Ember Isle","bundleId":"com.example.emberisle",)"
        << R"("type":"hidden","weight":5,"version":1}}})";
    // Both pictures are copies of one file, so they have the same size; the test below relies on
    // that.
    for (const char* kind : {"-icon.webp", "-feature.webp"}) {
        fs::copy_file(fs::path(HS_ASSETS_DIR) / "720p" / "object" / "3" / "flower.webp",
                      root / "manifest" / "720p" / (std::string("ember-isle") + kind));
    }
}

TEST_F(DesktopProgram, IdleWaitsForACatalogUpdateFromTheServerToLandOnDisk) {
    writeServerCatalog(dir / "server");
    CatalogServer server((dir / "server").string());
    // Port 0 lets the system pick a free one. The port must be known before the program starts,
    // since it goes into the URL, and the assertion comes before the thread, because leaving the
    // test with an unjoined thread would end the whole process.
    const int port = server.bind(0);
    ASSERT_GT(port, 0);
    std::thread serving([&] { server.listen(); });

    const ProgramRun run =
        launch({"--headless", "--catalog-url", "http://127.0.0.1:" + std::to_string(port)},
               "idle 20\nsettings\nquit\n");
    // Stopped and joined before the first assertion on the run, for the same reason: a failed
    // ASSERT returns at once, and destroying a thread still joinable calls std::terminate.
    server.stop();
    serving.join();
    ASSERT_EQ(run.status, 0) << run.out;
    std::ifstream catalog(dir / "data" / "manifest.js");
    const std::string merged{std::istreambuf_iterator<char>(catalog),
                             std::istreambuf_iterator<char>()};
    EXPECT_NE(merged.find("\"ember-isle\""), std::string::npos) << merged;
    for (const char* kind : {"-icon.webp", "-feature.webp"}) {
        // The icon's size stands for both kinds. file_size throws when the file is missing, so a
        // picture that never landed fails the test as well. The server's "720p" level is absent
        // from the path in the program's own folder.
        EXPECT_EQ(fs::file_size(dir / "data" / "manifest" / (std::string("ember-isle") + kind)),
                  fs::file_size(dir / "server" / "manifest" / "720p" / "ember-isle-icon.webp"));
    }
}

TEST_F(DesktopProgram, IdleThatRunsOutOfTimeFailsNamingItsLine) {
    // A server that takes the connection and never answers.
    const int listening = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listening, 8), 0);
    // The port was left at zero, so bind() had the system choose one; this call reads back which.
    // It is in network byte order, hence the ntohs below.
    ASSERT_EQ(getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length), 0);

    const ProgramRun run = launch({"--headless", "--catalog-url",
                                   "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port))},
                                  "frames 2\nidle 1\nquit\n");
    close(listening);
    // Status 1 sets a script that fails while running apart from one refused for its wording,
    // which ends with 2.
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("script line 2: idle: after 1 s still 1 downloads"), std::string::npos)
        << run.out;
}

TEST_F(DesktopProgram, AScriptFileIsCheckedWholeBeforeItsFirstLineRuns) {
    const fs::path dumped = dir / "dumped.json";
    const ProgramRun run =
        launch({"--headless"}, "frames 2\ndump " + dumped.string() + "\nfly 1 2\nquit\n");
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_NE(run.out.find("line 3: unknown command 'fly'"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(dumped)) << "line 2 ran";
}

TEST_F(DesktopProgram, AShotWritesTheFormatItsNameSays) {
    // The capitals in the second name check that the ending is matched whatever its case.
    const fs::path png = dir / "frame.png", jpeg = dir / "frame.JPG";
    const ProgramRun run = launch(
        {"--headless"}, "frames 3\nshot " + png.string() + "\nshot " + jpeg.string() + "\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out;
    // Returns four bytes in any event; what a short file lacks stays NUL and fails the comparison.
    auto head = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::string bytes(4, '\0');
        in.read(bytes.data(), 4);
        return bytes;
    };
    EXPECT_EQ(head(png), "\x89PNG");
    // Three bytes only, because the fourth differs between kinds of JPEG file.
    EXPECT_EQ(head(jpeg).substr(0, 3), "\xff\xd8\xff");
}

TEST_F(DesktopProgram, AResourceRootWithoutArtStopsAtOnceWithStatusTwo) {
    // One folder that does not exist and one that exists without any art must give the same
    // message.
    for (const fs::path& root : {dir / "nonexistent", dir}) {
        SCOPED_TRACE(root.string());
        const ProgramRun run = launch({"--headless", "--resources", root.string()}, "wait 1\n");
        EXPECT_EQ(run.status, 2) << run.out;
        EXPECT_NE(
            run.out.find("hollowseek: the resource root '" + root.string() + "' holds no art"),
            std::string::npos)
            << run.out;
    }
}

namespace {

// The dialogs' promotion picture is drawn from the system's entropy: "manifest/<game>-feature"
// reads as "feature".
std::string withoutPromotedGame(std::string text) {
    // In "manifest/ember-isle-feature" the name runs over lower-case letters, digits and hyphens
    // to "ember-isle-feature", and the whole becomes "feature". Names with another ending, such as
    // "-icon", stay as they are, and so does a bare "-feature" with no game before it.
    constexpr std::string_view kFolder = "manifest/", kSuffix = "-feature";
    for (size_t at = text.find(kFolder); at != std::string::npos; at = text.find(kFolder, at + 1)) {
        size_t end = at + kFolder.size();
        while (end < text.size() &&
               (std::islower(static_cast<unsigned char>(text[end])) ||
                std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '-'))
            ++end;
        // A view into `text`, valid only until the replace below changes the string, so it is made
        // anew for each match.
        const std::string_view name(text.data() + at + kFolder.size(), end - at - kFolder.size());
        if (name.size() > kSuffix.size() && name.ends_with(kSuffix))
            text.replace(at, end - at, "feature");
    }
    return text;
}

}  // namespace

TEST_F(DesktopProgram, ARecordedSessionReplaysHeadlessToTheSameScene) {
    const fs::path recorded = dir / "session.txt";
    const std::vector<std::string> play = {"--headless", "--level", "1", "--mode", "image"};
    // The recording run is given no frame size; the session must note the one it used, 1280x720,
    // and the replay is then started with that size and the same clock.
    std::vector<std::string> recording = play;
    recording.insert(recording.end(),
                     {"--clock-start", "1700000123", "--record", recorded.string()});
    const ProgramRun original = launch(recording,
                                       "wait 7\ntap 700 400\nwait 1\n"
                                       "drag 600 400 800 300 0.5\npinch 700 400 100 "
                                       "220 0.3\nwait 1\ntap 300 300\nwait 2\ndump " +
                                           (dir / "original.json").string() + "\n");
    ASSERT_EQ(original.status, 0) << original.out;

    std::ifstream in(recorded);
    const std::string session{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(session.find("--clock-start 1700000123 --frame-size 1280x720"), std::string::npos)
        << session;
    // A tap is recorded as the touches it is made of, so the replay goes through touch events and
    // not through the script's gestures.
    EXPECT_NE(session.find("\ndown 0 700 400\nup 0 700 400\n"), std::string::npos) << session;
    // The pinch starts with its fingers 100 apart around x = 700, so they go down at 700 - 50 =
    // 650 and 700 + 50 = 750.
    EXPECT_NE(session.find("\ndown 1 650 400 2 750 400\n"), std::string::npos) << session;

    // What the first run saved would change the replay's start, so both begin with an empty
    // folder.
    fs::remove_all(dir / "data");
    std::ofstream(dir / "replay.txt")
        << session << "dump " << (dir / "replayed.json").string() << "\n";
    std::vector<std::string> replaying = play;
    replaying.insert(replaying.end(), {"--clock-start", "1700000123", "--frame-size", "1280x720",
                                       "--script", (dir / "replay.txt").string()});
    const ProgramRun replay = launch(replaying);
    ASSERT_EQ(replay.status, 0) << replay.out;
    auto scene = [&](const char* name) {
        std::ifstream file(dir / name);
        const std::string text{std::istreambuf_iterator<char>(file),
                               std::istreambuf_iterator<char>()};
        return withoutPromotedGame(text);
    };
    // Checked first because two empty dumps, or two of a loading screen, would also be equal.
    EXPECT_NE(scene("original.json").find("\"type\":\"PlayScene\""), std::string::npos);
    EXPECT_EQ(scene("original.json"), scene("replayed.json"));
}
