#pragma once

// The real program end to end, headless, driven a command at a time through its standard
// input: what it shows read through "dump", what it keeps through "settings". Shared by the
// end-to-end tests of the screens.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <rapidjson/document.h>

#include "engine/storage/Files.h"
#include "engine/storage/Settings.h"
#include "engine/testing/ProgramProcess.h"
#include "engine/testing/TempDir.h"

namespace scripted_program {

namespace fs = std::filesystem;
using rapidjson::Value;

struct Point {
    float x, y;
};

// The screen's centre at the 1280 × 720 frame: the design size is 1420 × 800.
constexpr Point kCentre{710, 400};

inline const Value* findNode(const Value& node, const std::function<bool(const Value&)>& matches) {
    if (matches(node))
        return &node;
    if (node.HasMember("children"))
        for (const Value& child : node["children"].GetArray())
            if (const Value* found = findNode(child, matches))
                return found;
    return nullptr;
}
inline const Value* named(const Value& root, const std::string& name) {
    return findNode(root, [&](const Value& n) { return name == n["name"].GetString(); });
}
inline const Value* typed(const Value& root, const std::string& type) {
    return findNode(root, [&](const Value& n) { return type == n["type"].GetString(); });
}
inline std::string pictureOf(const Value& node) {
    return node.HasMember("picture") ? node["picture"].GetString() : "";
}
inline Point centreOf(const Value& node) {
    const auto& box = node["bbox"];
    return {(box[0].GetFloat() + box[2].GetFloat()) / 2,
            (box[1].GetFloat() + box[3].GetFloat()) / 2};
}
inline bool contains(const Value& node, Point p) {
    const auto& box = node["bbox"];
    return p.x >= box[0].GetFloat() && p.x <= box[2].GetFloat() && p.y >= box[1].GetFloat() &&
           p.y <= box[3].GetFloat();
}
inline bool shown(const Value* node) {
    return node && (*node)["visible"].GetBool();
}
// What the running scene shows: the type of its first child, or the transition's type while a
// transition runs.
inline std::string screenOf(const Value& dump) {
    const std::string root = dump["type"].GetString();
    if (root != "Scene" || dump["children"].Empty())
        return root;
    return dump["children"][0]["type"].GetString();
}

// The program headless on a 1280 × 720 frame at a fixed wall clock, driven a command at a time
// through its standard input; its standard error goes to a file.
class ScriptedProgramTest : public testing::Test {
protected:
    void SetUp() override { std::ofstream(dir / "lsan.supp") << "leak:libfontconfig\n"; }

    void start(std::vector<std::string> arguments = {}, std::vector<std::string> environment = {}) {
        test_program::ProgramProcess::Options options;
        options.arguments = {"--headless",        "--script",      "-",
                             "--clock-start",     "1700000000",    "--writable",
                             writable().string(), "--catalog-url", "http://127.0.0.1:9"};
        options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
        options.environment = {"LSAN_OPTIONS=suppressions=" + (dir / "lsan.supp").string()};
        options.environment.insert(options.environment.end(), environment.begin(),
                                   environment.end());
        options.errorFile = (dir / "errors.txt").string();
        program = std::make_unique<test_program::ProgramProcess>(HOLLOWSEEK_BINARY, options);
        ASSERT_TRUE(program->started());
    }
    // Quits the run; its exit status.
    int finish() {
        send("quit");
        program->closeInput();
        const int status = program->wait(30);
        program.reset();
        return status;
    }
    std::string errors() const { return engine::TempDir::read(dir / "errors.txt"); }

    void send(const std::string& line) { program->write(line + "\n"); }
    // A command that answers with one line of JSON ("dump", "settings").
    rapidjson::Document ask(const std::string& command) {
        send(command);
        rapidjson::Document document;
        document.Parse(program->nextLine(60).c_str());
        return document;
    }
    rapidjson::Document sceneDump() { return ask("dump"); }
    rapidjson::Document storedSettings() { return ask("settings"); }

    // Runs the program in small steps until the dump satisfies `done`; its last dump.
    rapidjson::Document waitFor(const std::function<bool(const Value&)>& done,
                                double seconds = 10) {
        rapidjson::Document dump = sceneDump();
        for (double t = 0; t < seconds && !(dump.IsObject() && done(dump)); t += 0.25) {
            send("wait 0.25");
            dump = sceneDump();
        }
        EXPECT_TRUE(dump.IsObject() && done(dump)) << "waited " << seconds << " s";
        return dump;
    }
    rapidjson::Document waitForScreen(const std::string& type, double seconds = 10) {
        return waitFor([&](const Value& d) { return screenOf(d) == type; }, seconds);
    }
    // The screen after the loading scene. The loading waits for its pictures, which are decoded
    // off the virtual clock, so on a busy machine it can take any number of virtual seconds:
    // this wait is bounded in real time instead.
    rapidjson::Document waitPastLoading(const std::string& type, double realSeconds = 60) {
        const auto end = std::chrono::steady_clock::now() +
                         std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                             std::chrono::duration<double>(realSeconds));
        rapidjson::Document dump = sceneDump();
        while (!(dump.IsObject() && screenOf(dump) == type) &&
               std::chrono::steady_clock::now() < end) {
            send("wait 0.25");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            dump = sceneDump();
        }
        EXPECT_TRUE(dump.IsObject() && screenOf(dump) == type) << "no " << type;
        return dump;
    }
    void tap(Point p) { send("tap " + std::to_string(p.x) + " " + std::to_string(p.y)); }
    // Taps the centre of the first node named `name` (inside the first node named `within`,
    // when given), as the running screen shows it now.
    void tapNamed(const std::string& name, const std::string& within = {}) {
        rapidjson::Document dump = sceneDump();
        const Value* root = !dump.IsObject() ? nullptr
                            : within.empty() ? &dump
                                             : named(dump, within);
        const Value* node = root ? named(*root, name) : nullptr;
        ASSERT_NE(node, nullptr) << within << "/" << name;
        tap(centreOf(*node));
    }
    void wait(double seconds) { send("wait " + std::to_string(seconds)); }

    // The settings store before the program starts, written through the engine's own store.
    void seedSettings(const std::function<void(engine::Settings&)>& write) const {
        fs::create_directories(writable());
        engine::Files::getInstance()->setWritablePath(writable().string() + "/");
        engine::Settings::getInstance()->reopen();
        write(*engine::Settings::getInstance());
        engine::Files::getInstance()->setWritablePath(dir.string() + "/");
        engine::Settings::getInstance()->reopen();
    }

    int settingInt(const rapidjson::Document& settings, const std::string& key, int fallback = -1) {
        return settings.HasMember(key.c_str()) ? settings[key.c_str()].GetInt() : fallback;
    }

    // Finds every object to find of the running play, panning the picture to reach those off
    // the tappable band, until the cleared dialog shows: the automation helpers' search
    // (scripts/hs_automation.py find-objects), run on this program's own input and output.
    void clearThePlay() {
        const int status =
            program->lend({HS_PYTHON, HS_SOURCE_DIR "/scripts/hs_automation.py", "find-objects"});
        ASSERT_EQ(status, 0) << "the play did not clear";
    }

    fs::path writable() const { return dir / "data"; }

    engine::TempDir temp{"hs-program"};
    const fs::path dir = temp.root();
    std::unique_ptr<test_program::ProgramProcess> program;
};

}  // namespace scripted_program
