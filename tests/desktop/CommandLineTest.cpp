/*
 * Checks the desktop program's command-line parser from both sides. Good lines must give the
 * expected fields, with flags that were not given left empty; bad lines must give no result and an
 * error text that names the offending flag. Parsing takes a plain list of strings, so no program
 * is started.
 */
#include "desktop/CommandLine.h"

#include <gtest/gtest.h>

#include "game/level/PlayMode.h"

using desktop::CommandLine;

TEST(DesktopCommandLine, ReadsEveryFlagInBothForms) {
    std::string error;
    // The line mixes "--flag value" with "--flag=value". The "-" after --script has to be taken as
    // its value although it begins like a flag.
    auto line = CommandLine::parse(
        {"--resources", "/r", "--writable=/w", "--catalog-url", "http://127.0.0.1:8080",
         "--frame-size", "1024x768", "--headless", "--script", "-", "--clock-start=1700000000.5",
         "--wait-for-folder", "2.5"},
        error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->resources, "/r");
    EXPECT_EQ(line->writable, "/w");
    EXPECT_EQ(line->catalogUrl, "http://127.0.0.1:8080");
    EXPECT_EQ(line->frameSize, engine::Size(1024, 768));
    EXPECT_TRUE(line->headless);
    EXPECT_EQ(line->script, "-");
    // An exact comparison works because a double holds 1700000000.5 without rounding, and 2.5
    // below likewise.
    EXPECT_EQ(line->clockStart, 1700000000.5);
    EXPECT_EQ(line->folderWait, 2.5);

    auto play = CommandLine::parse({"--level", "12", "--mode=silhouette"}, error);
    ASSERT_TRUE(play) << error;
    EXPECT_EQ(play->level, 12);
    EXPECT_EQ(play->mode, SILHOUETTE_MODE);
    // A mode is accepted without a level.
    EXPECT_EQ(CommandLine::parse({"--mode", "random"}, error)->mode, RANDOM_MODE);
    EXPECT_EQ(CommandLine::parse({"--level=1", "--mode", "image"}, error)->mode, IMAGE_MODE);

    // An empty line is valid, and the optional fields stay empty instead of taking a default
    // value, so a caller can tell "not given" from a given value.
    auto defaults = CommandLine::parse({}, error);
    ASSERT_TRUE(defaults);
    EXPECT_FALSE(defaults->headless);
    EXPECT_FALSE(defaults->frameSize);
    EXPECT_FALSE(defaults->clockStart);
    EXPECT_FALSE(defaults->level);
    EXPECT_FALSE(defaults->mode);
}

TEST(DesktopCommandLine, BadLinesNameTheFlag) {
    // Each message is only a part of the expected error, searched for within the whole text. The
    // headless cases about the clock and the folder wait also pass a script, so that the
    // missing-script error cannot come up in place of the one under test.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--frame-size", "1280"}, "--frame-size wants WIDTHxHEIGHT"},
        {{"--frame-size", "0x720"}, "--frame-size wants WIDTHxHEIGHT"},
        {{"--frame-size", "1280x720px"}, "--frame-size wants WIDTHxHEIGHT"},
        {{"--frame-size", "99999x720"}, "--frame-size wants WIDTHxHEIGHT"},
        {{"--headless"}, "--headless needs --script"},
        {{"--headless", "--script", "s", "--clock-start", "soon"},
         "--clock-start wants a Unix time"},
        {{"--headless", "--script", "s", "--clock-start", "-5"}, "--clock-start wants a Unix time"},
        {{"--clock-start", "5"}, "--clock-start only works with --headless"},
        {{"--headless", "--script", "s", "--wait-for-folder", "long"},
         "--wait-for-folder wants seconds"},
        {{"--wait-for-folder", "5"}, "--wait-for-folder only works with --headless"},
        {{"--script"}, "--script needs a value"},
        {{"--resources="}, "--resources needs a value"},
        {{"--script", "s", "--headless=yes"}, "--headless takes no value"},
        {{"--fullscreen"}, "unknown flag '--fullscreen'"},
        {{"level1"}, "unknown flag 'level1'"},
        {{"--level", "0"}, "--level wants a level from 1 to 12, not '0'"},
        {{"--level", "13"}, "--level wants a level from 1 to 12"},
        {{"--level", "2x"}, "--level wants a level from 1 to 12"},
        {{"--level"}, "--level needs a value"},
        {{"--mode", "Image"}, "--mode wants random, image or silhouette, not 'Image'"},
        {{"--mode="}, "--mode needs a value"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a text left by an earlier one cannot satisfy the search.
        std::string error;
        EXPECT_FALSE(CommandLine::parse(c.args, error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}
