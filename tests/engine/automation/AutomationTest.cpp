/*
 * Feeds script lines to an Automation and checks the status it returns, the frames it runs and
 * what it hands to its sink. The fixture supplies a scene with one red layer, a frame callback
 * that counts, and a sink that keeps everything in memory, so no files are written. Each
 * Automation made by the fixture shares that sink, the statistics and the frame counter, so their
 * contents add up within a test unless it resets them.
 */
#include "engine/automation/Automation.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/automation/AutomationSink.h"
#include "engine/automation/FrameStats.h"
#include "engine/render/sdl/RendererBackends.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// Keeps what a shell would deliver, as a browser shell keeps answers in memory.
struct RecordingSink : AutomationSink {
    // The file name is empty when the command named none, as with a bare `dump`.
    struct Answer {
        std::string json, file;
    };
    std::vector<Answer> texts;
    std::vector<std::pair<Image, std::string>> pictures;
    std::vector<std::string> problems;
    bool refuse = false;  // every delivery fails, as a full disk would

    // A refused delivery stores nothing and only fills in the error, which Automation then reports
    // with the script line in front.
    bool writeText(const std::string& json, const std::string& file, std::string& error) override {
        if (refuse) {
            error = "cannot write '" + file + "'";
            return false;
        }
        texts.push_back({json, file});
        return true;
    }
    bool writePicture(const Image& frame, const std::string& file, std::string& error) override {
        if (refuse) {
            error = "shot: cannot write '" + file + "'";
            return false;
        }
        pictures.emplace_back(frame, file);
        return true;
    }
    void reportProblem(const std::string& message) override { problems.push_back(message); }
};

class AutomationTest : public ::testing::Test {
protected:
    // The layer's name and its pure red colour are what the dump and shot tests look for.
    AutomationTest() {
        auto scene = Scene::create();
        auto layer = ColorLayer::create({255, 0, 0, 255});
        layer->setName("red");
        scene->addChild(layer);
        harness.runScene(scene);
    }

    Automation automation() {
        // The callback runs one turn of the director's main loop and counts it, so `frames` shows
        // how many frames a script really ran. It captures the fixture, which must outlive the
        // Automation.
        return Automation({[this] {
                               ++frames;
                               harness.director().mainLoop();
                               return true;
                           },
                           &harness.clock(), 1.0 / 60, sink, stats});
    }

    Harness harness;
    RecordingSink sink;
    FrameStats stats;
    int frames = 0;
};

}  // namespace

TEST_F(AutomationTest, LinesRunOneAtATimeAndAnswerThroughTheSink) {
    Automation run = automation();
    EXPECT_EQ(run.runLine("frames 3", 1), Automation::kRunning);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(run.runLine("# only a comment", 2), Automation::kRunning);
    // The trailing carriage return stands for a script with Windows line endings and must not
    // become part of the command.
    EXPECT_EQ(run.runLine("dump\r", 3), Automation::kRunning);
    EXPECT_EQ(run.runLine("settings state.json", 4), Automation::kRunning);
    ASSERT_EQ(sink.texts.size(), 2u);
    EXPECT_EQ(sink.texts[0].file, "");
    rapidjson::Document dump;
    dump.Parse(sink.texts[0].json.c_str());
    ASSERT_FALSE(dump.HasParseError());
    EXPECT_STREQ(dump["children"][0]["name"].GetString(), "red");
    EXPECT_EQ(sink.texts[1].file, "state.json");
    EXPECT_EQ(sink.texts[1].json, "{}");  // a fresh settings store

    EXPECT_EQ(run.runLine("quit", 5), Automation::kDone);
    EXPECT_EQ(run.runLine("frames 10", 6), Automation::kDone);  // nothing runs after the end
    EXPECT_EQ(frames, 3);
    EXPECT_TRUE(sink.problems.empty());
}

TEST_F(AutomationTest, AShotHandsTheLastFrameToTheSink) {
    // The shot needs a renderer that keeps its pictures, which the harness's own does not. It is
    // put in place before the frame that will be captured.
    harness.director().setRenderer(RendererBackends::createHeadless(1280, 720).renderer);
    Automation run = automation();
    ASSERT_EQ(run.runLine("frames 1", 1), Automation::kRunning);
    // The streamed message is evaluated only when the assertion fails, so at(0) is not reached
    // while the problem list is empty. The capital extension is accepted and passed on unchanged.
    ASSERT_EQ(run.runLine("shot out/red.PNG", 2), Automation::kRunning) << sink.problems.at(0);
    ASSERT_EQ(sink.pictures.size(), 1u);
    const Image& frame = sink.pictures[0].first;
    EXPECT_EQ(sink.pictures[0].second, "out/red.PNG");
    ASSERT_EQ(frame.width, 1280);
    ASSERT_EQ(frame.height, 720);
    // Four bytes per pixel, row by row: (360 * 1280 + 640) * 4 = 1845760 is the red byte of the
    // centre pixel, and the next one is green.
    const size_t middle = (size_t(frame.height / 2) * frame.width + frame.width / 2) * 4;
    EXPECT_EQ(frame.rgba[middle], 255);  // the red layer
    EXPECT_EQ(frame.rgba[middle + 1], 0);
}

TEST_F(AutomationTest, ProblemsNameTheLineAndGiveTheExitStatus) {
    // A script that cannot be understood gives kBadScript, while a valid command that could not be
    // carried out gives kFailed.
    struct Case {
        const char* line;
        bool refuse;
        int status;
        const char* problem;
    };
    const Case cases[] = {
        {"jump 3", false, Automation::kBadScript, "script line 4: unknown command 'jump'"},
        {"tap 1", false, Automation::kBadScript, "script line 4: malformed 'tap' (want: tap X Y)"},
        {"shot frame.png", false, Automation::kFailed,
         "script line 4: shot: this renderer keeps no pictures"},  // the null renderer
        {"dump scene.json", true, Automation::kFailed, "script line 4: cannot write 'scene.json'"},
        {"stats", true, Automation::kFailed, "script line 4: cannot write ''"},
    };
    for (const Case& c : cases) {
        // Clears the answers of the case before, so that exactly one problem can be expected.
        sink = RecordingSink{};
        sink.refuse = c.refuse;
        Automation run = automation();
        EXPECT_EQ(run.runLine(c.line, 4), c.status) << c.line;
        ASSERT_EQ(sink.problems.size(), 1u) << c.line;
        // rfind from position 0 tests for a prefix, because the reported problem may go on after
        // the expected text, for instance with the script line itself.
        EXPECT_EQ(sink.problems[0].rfind(c.problem, 0), 0u) << sink.problems[0];
    }
    Automation run = automation();
    EXPECT_EQ(run.runLine("bad", 1), Automation::kBadScript);
    EXPECT_EQ(run.runLine("frames 2", 2), Automation::kBadScript);  // a bad script stays stopped
}

TEST_F(AutomationTest, AScriptIsCheckedWholeOrRunAsItComes) {
    // With true the whole script is parsed before anything runs; with false each line runs as it
    // is read.
    std::istringstream file("frames 2\nframes 2\nnonsense\n");
    EXPECT_EQ(automation().run(file, true), Automation::kBadScript);
    EXPECT_EQ(frames, 0);  // the bad third line stopped it before the first ran

    std::istringstream driver("frames 2\nframes 2\nnonsense\nframes 2\n");
    EXPECT_EQ(automation().run(driver, false), Automation::kBadScript);
    // Both good lines ran, 2 + 2 frames, and the line after the bad one did not.
    EXPECT_EQ(frames, 4);
    // One problem comes from each run, since both used the same sink; the second entry belongs to
    // the line-by-line run.
    ASSERT_EQ(sink.problems.size(), 2u);
    EXPECT_EQ(sink.problems[1], "script line 3: unknown command 'nonsense': nonsense");
}
