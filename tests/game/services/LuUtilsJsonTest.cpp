/*
 * Checks the JSON and file helpers: parsing text, converting it to engine values, reading and
 * saving JSON files, copying files, cutting paths and reading the clock. Parsing and conversion
 * each have their own depth limit, tested separately because a document can also be built without
 * being parsed. The saving and copying tests look at the disk after a failure as well as after a
 * success, since the old file must survive and no temporary file may stay. File work is done in a
 * temporary folder.
 */
#include "game/services/LuUtils.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/testing/TempDir.h"
#include "tests/engine/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <optional>

namespace fs = std::filesystem;
using engine::TempDir;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

Value convert(const std::string& text) {
    rapidjson::Document doc;
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(LuUtils::parseJson(text, doc)) << text;
    return LuUtils::getInstance()->parseJsonValue(doc);
}

// Builds the text in loops, so any depth can be made without recursion here: nested(2, "[", "]",
// "1") gives "[[1]]".
std::string nested(int depth, const std::string& open, const std::string& close,
                   const std::string& inner = "") {
    std::string text;
    text.reserve(depth * (open.size() + close.size()) + inner.size());
    for (int i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

TEST(LuUtilsJson, ConversionToValues) {
    // Whole numbers too wide for an int keep their low 32 bits. 4294967296 is 2 to the 32nd, whose
    // low bits are all zero, so it becomes 0; -2147483649 is one below the smallest int and wraps
    // round to the largest.
    struct Case {
        const char* text;
        Value expected;
    } cases[] = {
        {"true", Value(true)},
        {"false", Value(false)},
        {"1", Value(1)},
        {"1.0", Value(1.0)},
        {"1e2", Value(100.0)},
        {"-7", Value(-7)},
        {"4294967295", Value(-1)},  // the low 32 bits
        {"4294967296", Value(0)},
        {"9223372036854775807", Value(-1)},
        {"18446744073709551615", Value(-1)},
        {"-2147483649", Value(2147483647)},
        {"\"text\"", Value("text")},
        {"\"a\\u0000b\"", Value("a")},  // an embedded NUL ends the text
        {"null", Value()},
        {"{\"a\":1,\"a\":2}", Value(ValueMap{{"a", Value(1)}})},  // the first of a name stays
        {"[1,[2,3],{\"k\":null}]",
         Value(ValueVector{Value(1), Value(ValueVector{Value(2), Value(3)}),
                           Value(ValueMap{{"k", Value()}})})},
        {"{}", Value(ValueMap{})},
        {"[]", Value(ValueVector{})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convert(c.text), c.expected) << c.text;
}

TEST(LuUtilsJson, MalformedAndTooDeepTextIsRefusedWithoutCrashing) {
    // Deep enough to exhaust the stack of a parser that calls itself for each level, so the limit
    // has to act during the parse and not after it.
    const std::string deep = nested(100'000, "[", "]");
    const std::string deepObjects = nested(100'000, "{\"a\":", "}", "1");
    // Arrays and objects share the limit: 64 levels pass and 65 do not. The two oversized numbers
    // exceed the largest double, about 1.8e308; the negative one has an exponent of only 298, but
    // its 18 digits bring it to about -1.8e315.
    struct Case {
        const char* name;
        std::string text;
        bool parses;
    } cases[] = {
        {"empty", "", false},
        {"spaces", "   \n\t", false},
        {"truncated", "{\"a\":[1,2", false},
        {"trailing garbage", "{} x", false},
        {"a number beyond a double", "[1e400]", false},
        {"a negative one", "{\"a\":-184075112184405025e298}", false},
        {"64 levels", nested(64, "[", "]"), true},
        {"65 levels", nested(65, "[", "]"), false},
        {"64 levels of objects", nested(64, "{\"a\":", "}", "0"), true},
        {"65 levels of objects", nested(65, "{\"a\":", "}", "0"), false},
        {"100 000 arrays", deep, false},
        {"100 000 objects", deepObjects, false},
        {"100 000 unclosed", std::string(100'000, '['), false},
    };
    for (const auto& c : cases) {
        rapidjson::Document doc;
        EXPECT_EQ(LuUtils::parseJson(c.text, doc), c.parses) << c.name;
        if (!c.parses) {
            // A refused text must leave nothing half parsed behind for a caller to use by mistake.
            EXPECT_TRUE(doc.IsNull()) << c.name;
        }
    }
}

TEST(LuUtilsJson, ConversionOfADocumentBuiltTooDeepStopsAtTheLimit) {
    rapidjson::Document doc;
    doc.SetArray();
    rapidjson::Value* innermost = &doc;
    // Built by hand, so parseJson's own limit never sees it. Each array gets a single element and
    // does not grow again, so the pointer to that element stays good.
    for (int i = 0; i < 200; ++i) {
        innermost->PushBack(rapidjson::Value(rapidjson::kArrayType), doc.GetAllocator());
        innermost = &(*innermost)[0];
    }
    engine::LogCapture log;
    Value v = LuUtils::getInstance()->parseJsonValue(doc);
    int depth = 0;
    // Follows the first entry of each vector down to the first value that is not a vector, which
    // is where the conversion gave up.
    for (const Value* p = &v; p->getType() == Value::Type::VECTOR; p = &p->asValueVector()[0])
        ++depth;
    EXPECT_EQ(depth, LuUtils::kMaxJsonDepth);
    EXPECT_TRUE(log.contains("deeper than 64"));
}

TEST(LuUtilsJson, ValueMapFromFileIsEmptyForAnythingButAnObject) {
    TempDir dir;
    // The last text is given with its length, because it contains a NUL at which a plain literal
    // would end after "{}".
    const std::string cases[] = {
        "   ",
        "{\"a\":",
        "[1,2]",
        "\"text\"",
        "3",
        "null",
        "true",
        nested(100'000, "[", "]"),
        std::string("{}\0{\"a\":1}", 11),
    };
    for (const auto& text : cases) {
        TempDir::write(dir.path("f.js"), text);
        EXPECT_TRUE(LuUtils::getInstance()->getValueMapFromJsonFile(dir.path("f.js")).empty())
            << text.substr(0, 20);
    }
    EXPECT_TRUE(LuUtils::getInstance()->getValueMapFromJsonFile(dir.path("missing.js")).empty());

    // A relative name goes through the search paths.
    TempDir::write(dir.path("res/data/m.js"), "{\"version\":3,\"games\":{\"x\":{\"weight\":1.5}}}");
    // The root and the search path together turn "m.js" into res/data/m.js, the file written
    // above.
    engine::Files::getInstance()->setResourceRoot(dir.path("res"));
    engine::Files::getInstance()->setSearchPaths({"data"});
    ValueMap map = LuUtils::getInstance()->getValueMapFromJsonFile("m.js");
    EXPECT_EQ(map["version"], Value(3));
    EXPECT_EQ(map["games"].asValueMap().at("x").asValueMap().at("weight"), Value(1.5));
}

TEST(LuUtilsJson, SaveWritesCompactJsonAndReplacesTheFileWhole) {
    TempDir dir;
    rapidjson::Document doc;
    doc.Parse("{ \"version\" : 2, \"games\" : { \"a\" : [1, 2.5, \"t\"] } }");
    const std::string target = dir.path("manifest.js");
    // Writing over this file in place without shortening it would leave a tail of x's after the
    // new text.
    TempDir::write(target, std::string(10'000, 'x'));  // an older, longer file
    ASSERT_TRUE(LuUtils::getInstance()->saveJsonToFile(doc, target));
    EXPECT_EQ(TempDir::read(target), "{\"version\":2,\"games\":{\"a\":[1,2.5,\"t\"]}}");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::owner_read, fs::perms::owner_read);
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1);  // no temporary file left behind

    std::string failure;
    EXPECT_FALSE(
        LuUtils::getInstance()->saveJsonToFile(doc, dir.path("no/such/folder/m.js"), &failure));
    // The system's own wording for the error, passed on to the caller.
    EXPECT_EQ(failure, "No such file or directory");
    // Saving does not create missing folders.
    EXPECT_FALSE(fs::exists(dir.path("no")));
    rapidjson::Document infinite;
    // JSON has no way to write infinity, so this document cannot be saved. The check below shows
    // that the good file was not touched before the failure was known.
    infinite.SetArray().PushBack(std::numeric_limits<double>::infinity(), infinite.GetAllocator());
    EXPECT_FALSE(LuUtils::getInstance()->saveJsonToFile(infinite, target));
    EXPECT_EQ(TempDir::read(target), "{\"version\":2,\"games\":{\"a\":[1,2.5,\"t\"]}}");
    fs::create_directories(dir.path("taken"));
    // A folder stands where the file should go; it must be neither replaced nor removed.
    EXPECT_FALSE(LuUtils::getInstance()->saveJsonToFile(doc, dir.path("taken")));
    EXPECT_TRUE(fs::is_directory(dir.path("taken")));
}

TEST(LuUtilsJson, CopyFile) {
    TempDir dir;
    // The explicit length keeps the bytes from the NUL on. A copy that treated the data as text
    // would lose them.
    const std::string bytes("PK\3\4\0\xff", 6);
    TempDir::write(dir.path("src.zip"), bytes);
    EXPECT_TRUE(LuUtils::getInstance()->copyFile(dir.path("src.zip"), dir.path("dst.zip")));
    EXPECT_EQ(TempDir::read(dir.path("dst.zip")), bytes);

    // A copy that fails says why and leaves what stood at the destination as it was.
    TempDir::write(dir.path("old.zip"), "old");
    // The limit of 2 bytes is below the 6 bytes of the source, so the write itself fails partway,
    // as it would on a full disk. Two of the cases aim at old.zip, which must still read "old"
    // afterwards.
    struct Case {
        const char* name;
        std::string src, dst;
        rlim_t fileSizeLimit;  // 0: none
        const char* reason;
    } cases[] = {
        {"unreadable source", dir.path("missing.zip"), dir.path("old.zip"), 0, "cannot read"},
        {"no such folder", dir.path("src.zip"), dir.path("none/dst.zip"), 0,
         "No such file or directory"},
        {"full disk", dir.path("src.zip"), dir.path("old.zip"), 2, "File too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string failure;
        {
            // The limit lasts just for the copy and is gone at the closing brace, so the checks
            // and the test's own output run without it.
            std::optional<FileSizeLimit> limit;
            if (c.fileSizeLimit > 0)
                limit.emplace(c.fileSizeLimit);
            EXPECT_FALSE(LuUtils::getInstance()->copyFile(c.src, c.dst, &failure));
        }
        // Looks for the reason anywhere in the message, so the wording around it may vary.
        EXPECT_NE(failure.find(c.reason), std::string::npos) << failure;
        EXPECT_EQ(TempDir::read(dir.path("old.zip")), "old");
    }
    EXPECT_FALSE(fs::exists(dir.path("none")));
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().string().find(".tmp-"), std::string::npos) << e.path();
}

TEST(LuUtilsJson, BasenameIsTheFolderPart) {
    // The text is cut at its last "/", and a backslash does not count as a separator: "a/b\c"
    // gives "a/b". Without any "/" the text comes back whole, and "/x" leaves nothing.
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {"dir/sub/file.zip", "dir/sub"},
        {"dir/sub/", "dir/sub"},
        {"/x", ""},
        {"file.zip", "file.zip"},
        {"a/b\\c", "a/b"},
        {"a\\b/c", "a\\b"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LuUtils::getInstance()->basename(c.path), c.expected) << c.path;
}

TEST(LuUtilsJson, TimestampComesFromTheEngineClock) {
    // The first number is beyond a signed 32-bit integer, so the result must be wider than that.
    // The second, 999'999, must not round it up.
    engine::Clock::install(
        std::make_shared<engine::VirtualClock>(engine::WallTime{4'102'444'800, 999'999}));
    EXPECT_EQ(LuUtils::getInstance()->getCurrentTimestamp(), 4'102'444'800);
    // The clock is shared by the whole process, so the fixed one is taken out again before other
    // tests run.
    engine::Clock::install(nullptr);
}

}  // namespace
