/*
 * Checks how one line of an automation script becomes a ScriptCommand, or an error that names the
 * line and the wanted form. parse has three outcomes: a command, no command with an empty error
 * for blank lines, and no command with a message for bad ones. The last test ties the command list
 * in the README to the one the parser produces.
 */
#include "engine/automation/ScriptCommand.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

using engine::ScriptCommand;
using Kind = ScriptCommand::Kind;

namespace {

ScriptCommand parsed(const std::string& text) {
    std::string error;
    auto command = ScriptCommand::parse(text, 7, error);
    EXPECT_TRUE(command) << text << ": " << error;
    return command.value_or(ScriptCommand{});
}

}  // namespace

TEST(DesktopScriptCommand, ReadsEveryCommand) {
    EXPECT_EQ(parsed("wait 1.5").seconds, 1.5);
    EXPECT_EQ(parsed("frames 30").count, 30);
    EXPECT_EQ(parsed("tap 710 400").from, engine::Vec2(710, 400));
    // Leading spaces and a trailing comment are dropped, and coordinates may be fractional or
    // negative. For touch commands `count` holds the finger's id.
    ScriptCommand down = parsed("  down 1 10.5 -20   # a comment");
    EXPECT_EQ(down.kind, Kind::DOWN);
    EXPECT_EQ(down.count, 1);
    EXPECT_EQ(down.from, engine::Vec2(10.5f, -20));
    EXPECT_EQ(down.line, 7);
    EXPECT_EQ(parsed("move 2 1 2").kind, Kind::MOVE);
    // Each finger takes three numbers, id, X and Y, so six numbers make two fingers.
    const ScriptCommand two = parsed("down 1 650 400 2 750.5 400");  // one event, two fingers
    ASSERT_EQ(two.fingers.size(), 2u);
    EXPECT_EQ(two.fingers[1].id, 2);
    EXPECT_EQ(two.fingers[1].location, engine::Vec2(750.5f, 400));
    EXPECT_EQ(parsed("up 2 1 2").kind, Kind::UP);
    EXPECT_EQ(parsed("cancel").kind, Kind::CANCEL);
    ScriptCommand drag = parsed("drag 100 200 300 400 0.5");
    EXPECT_EQ(drag.to, engine::Vec2(300, 400));
    EXPECT_EQ(drag.seconds, 0.5);
    ScriptCommand pinch = parsed("pinch 710 400 100 250 1");
    EXPECT_EQ(pinch.startDistance, 100);
    EXPECT_EQ(pinch.endDistance, 250);
    EXPECT_EQ(parsed("key back").kind, Kind::KEY);
    EXPECT_EQ(parsed("key back").key, engine::EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_EQ(parsed("key p").key, engine::EventKeyboard::KeyCode::KEY_P);
    EXPECT_EQ(parsed("key space").key, engine::EventKeyboard::KeyCode::KEY_SPACE);
    EXPECT_EQ(parsed("dump").file, "");
    EXPECT_EQ(parsed("dump out/scene.json").file, "out/scene.json");
    EXPECT_EQ(parsed("shot menu.png").file, "menu.png");
    // The extension may be png, jpg or jpeg in either case, and the name keeps its spelling.
    EXPECT_EQ(parsed("shot menu.JPG").file, "menu.JPG");
    EXPECT_EQ(parsed("shot out/menu.jpeg").file, "out/menu.jpeg");
    EXPECT_EQ(parsed("settings").kind, Kind::SETTINGS);
    // The plus sign is required and marks a step forward, here by one day in seconds.
    EXPECT_EQ(parsed("clock +86400").seconds, 86400);
    EXPECT_EQ(parsed("stats").kind, Kind::STATS);
    EXPECT_EQ(parsed("stats frames.json").file, "frames.json");
    // A bare `idle` still has a time limit, taken from the constant.
    EXPECT_EQ(parsed("idle").seconds, ScriptCommand::kIdleLimitSeconds);
    EXPECT_EQ(parsed("idle 2.5").seconds, 2.5);
    EXPECT_EQ(parsed("quit").kind, Kind::QUIT);
}

TEST(DesktopScriptCommand, BlankAndCommentLinesAreNoCommand) {
    for (const char* text : {"", "   ", "# wait 3", "\t# tap 1 2"}) {
        // Starting with old text proves that parse clears the error, which is how a caller tells a
        // blank line from a bad one.
        std::string error = "stale";
        EXPECT_FALSE(ScriptCommand::parse(text, 1, error));
        EXPECT_EQ(error, "") << text;
    }
}

TEST(DesktopScriptCommand, BadLinesNameTheLineAndTheWantedForm) {
    // The message only has to occur somewhere in the error, so most rows leave out the line
    // number. Among the edges covered are a count that is not whole, nan as a coordinate, a
    // negative finger id, a zero pinch distance, a file name that is only an extension, and a sign
    // after the plus of `clock`.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"jump 3", "line 4: unknown command 'jump'"},
        {"wait", "line 4: malformed 'wait' (want: wait SECONDS)"},
        {"wait -1", "malformed 'wait'"},
        {"wait soon", "malformed 'wait'"},
        {"frames 2.5", "malformed 'frames'"},
        {"tap 1", "malformed 'tap' (want: tap X Y)"},
        {"tap 1 2 3", "malformed 'tap'"},
        {"tap 1 nan", "malformed 'tap'"},
        {"down -1 2 3", "malformed 'down'"},
        {"drag 1 2 3 4", "malformed 'drag'"},
        {"pinch 1 2 0 5 1", "malformed 'pinch'"},
        {"key home", "malformed 'key' (want: key back|p|space)"},
        {"shot", "malformed 'shot' (want: shot FILE.png)"},
        {"dump a b", "malformed 'dump'"},
        {"stats a b", "malformed 'stats' (want: stats [FILE])"},
        {"idle 0", "malformed 'idle' (want: idle [SECONDS])"},
        {"shot menu.gif", "malformed 'shot' (want: shot FILE.png)"},
        {"shot .png", "malformed 'shot'"},
        {"idle soon", "malformed 'idle'"},
        {"clock 60", "malformed 'clock' (want: clock +SECONDS)"},
        {"clock +-60", "malformed 'clock'"},
        {"cancel 1", "malformed 'cancel'"},
        {"quit now", "malformed 'quit'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ScriptCommand::parse(c.text, 4, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(DesktopScriptCommand, TheReadmeListsTheCommandsAsTheParserHasThem) {
    std::ifstream file(HS_SOURCE_DIR "/README.md");
    // The empty braces make the end-of-stream iterator, so the whole file is read.
    const std::string readme((std::istreambuf_iterator<char>(file)), {});
    ASSERT_FALSE(readme.empty());
    // The text must match exactly, lead and line breaks included, so a change to the commands or
    // their forms needs the same change in the README.
    const std::string listed = ScriptCommand::synopsisLines("  #   ", 100);
    EXPECT_NE(readme.find(listed), std::string::npos)
        << "README.md's list of automation commands should read:\n"
        << listed;
}
