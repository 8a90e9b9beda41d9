// A play end to end on the real program, started with --level and --mode: the tutorial of the
// first play, the ten objects tapped, the cleared dialog and the progress kept; a time-out and
// its replay; the silhouettes of silhouette mode in a screenshot.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/render/ImageDecoder.h"
#include "engine/render/sdl/RendererBackends.h"
#include "tests/desktop/ScriptedProgram.h"

namespace {

using namespace scripted_program;

class PlayProgram : public ScriptedProgramTest {
protected:
    // The play of the command line, with its first-play tutorial dismissed.
    rapidjson::Document startPlay(const std::string& level, const std::string& mode) {
        start({"--level", level, "--mode", mode});
        // The loading screen lasts as long as its pictures take to decode on this machine.
        rapidjson::Document dump = waitForScreen("PlayScene", 60);
        EXPECT_TRUE(shown(typed(dump, "Tutorial"))) << "a fresh install's first play";
        tap(kCentre);
        wait(0.6);
        dump = sceneDump();
        EXPECT_FALSE(shown(typed(dump, "Tutorial")));
        return dump;
    }

    // The objects to find as the picture holds them, top-most (drawn last) first.
    static std::vector<const Value*> objectsToFind(const Value& dump) {
        std::vector<const Value*> objects;
        if (!dump.IsObject())
            return objects;
        const Value* picture = named(dump, "PanZoomLayer");
        const Value* strip = named(dump, "ObjectScroll");
        if (!picture || !strip)
            return objects;
        for (const Value& sprite : (*picture)["children"].GetArray()) {
            const std::string name = sprite["name"].GetString();
            if (!name.empty() && name != "tick" && named(*strip, name))
                objects.insert(objects.begin(), &sprite);
        }
        return objects;
    }
    // The centre of an object's box, moved into the band a finger can reach: above the strip's
    // list and below the top of the screen.
    static Point reachableCentre(const Value& object) {
        const auto& box = object["bbox"];
        const Point centre = centreOf(object);
        return {centre.x, std::clamp(centre.y, std::max(box[1].GetFloat(), 125.0f),
                                     std::min(box[3].GetFloat(), 797.0f))};
    }

    // The HUD's clock in seconds; -1 without one.
    static int secondsShown(const Value& dump) {
        const Value* clock = dump.IsObject() ? named(dump, "TimeLabel") : nullptr;
        int minutes = 0, seconds = 0;
        if (!clock || std::sscanf((*clock)["text"].GetString(), "%d:%d", &minutes, &seconds) != 2)
            return -1;
        return minutes * 60 + seconds;
    }
    static int visibleStars(const Value& dump) {
        int stars = 0;
        if (!dump.IsObject())
            return -1;
        for (const char* star : {"star1", "star2", "star3"})
            stars += shown(named(dump, star));
        return stars;
    }
};

}  // namespace

TEST_F(PlayProgram, LevelOneInImageModeClearedByTappingTheTenObjects) {
    rapidjson::Document dump = startPlay("1", "image");
    ASSERT_TRUE(dump.IsObject());
    const std::vector<const Value*> objects = objectsToFind(dump);
    ASSERT_EQ(objects.size(), 10u);
    std::vector<Point> points;
    for (const Value* object : objects)
        points.push_back(reachableCentre(*object));
    for (const Point& point : points) {
        tap(point);
        wait(0.1);
    }
    dump = waitFor([](const Value& d) { return shown(typed(d, "ClearLevel")); }, 3);
    EXPECT_TRUE(objectsToFind(dump).empty());
    wait(2);  // the stars pop in one after the other
    EXPECT_EQ(visibleStars(sceneDump()), 3) << "found in seconds";

    rapidjson::Document settings = storedSettings();
    EXPECT_EQ(settingInt(settings, "IMAGE_MODE_LEVEL_1_STAR"), 3);
    EXPECT_EQ(settingInt(settings, "IMAGE_MODE_OPENED_LEVEL"), 2);
    EXPECT_EQ(settingInt(settings, "SILHOUETTE_MODE_OPENED_LEVEL", 0), 0);
    ASSERT_TRUE(settings.HasMember("IS_LOADED_FIRST_TIME"));
    EXPECT_TRUE(settings["IS_LOADED_FIRST_TIME"].GetBool());
    EXPECT_EQ(finish(), 0) << errors();
}

TEST_F(PlayProgram, TheTimeRunsOutAndTheReplayStartsTheLevelAgain) {
    startPlay("2", "image");
    rapidjson::Document dump;
    // In steps, so that each answer comes within a minute also on a busy machine.
    for (int step = 0; step < 18; ++step) {
        wait(179.0 / 18);
        dump = sceneDump();
    }
    ASSERT_TRUE(dump.IsObject());
    EXPECT_FALSE(shown(typed(dump, "Timeout")));
    wait(1.5);
    dump = sceneDump();
    ASSERT_TRUE(dump.IsObject());
    EXPECT_TRUE(shown(typed(dump, "Timeout")));
    EXPECT_FALSE(shown(typed(dump, "ClearLevel")));
    wait(0.5);
    dump = sceneDump();
    const Value* timeout = dump.IsObject() ? typed(dump, "Timeout") : nullptr;
    const Value* replay = timeout ? named(*timeout, "replayButton") : nullptr;
    ASSERT_NE(replay, nullptr);
    tap(centreOf(*replay));
    wait(1.2);  // the hide, then the shrink-grow transition
    dump = waitForScreen("PlayScene", 2);
    ASSERT_TRUE(dump.IsObject());
    EXPECT_FALSE(shown(typed(dump, "Timeout")));
    EXPECT_FALSE(shown(typed(dump, "Tutorial"))) << "played before";
    const int left = secondsShown(dump);
    EXPECT_GE(left, 177) << "a new play's full clock";
    wait(1.5);
    EXPECT_LT(secondsShown(sceneDump()), left) << "and it runs";
    EXPECT_EQ(settingInt(storedSettings(), "IMAGE_MODE_OPENED_LEVEL", 0), 0);
    EXPECT_EQ(finish(), 0) << errors();
}

TEST_F(PlayProgram, SilhouetteModeShowsBlackThumbnailsInAShot) {
    rapidjson::Document dump = startPlay("3", "silhouette");
    ASSERT_TRUE(dump.IsObject());
    const fs::path shot = dir / "silhouettes.png";
    send("shot " + shot.string());
    wait(0.1);
    EXPECT_EQ(finish(), 0) << errors();

    engine::RendererBackends::installPictureAndTextServices();
    std::ifstream file(shot, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
    engine::Image image;
    std::string error;
    ASSERT_TRUE(engine::ImageDecoder::get()->decode(bytes, image, error)) << error;
    const float pixelsPerPoint = image.width / 1420.0f;

    // Each thumbnail in the list's view, dark at its centre (and its colour picture is not).
    const Value* strip = named(dump, "ObjectScroll");
    ASSERT_NE(strip, nullptr);
    int inView = 0, dark = 0;
    for (const Value* object : objectsToFind(dump)) {
        const Value* thumbnail = named(*strip, object->operator[]("name").GetString());
        ASSERT_NE(thumbnail, nullptr);
        const Point centre = centreOf(*thumbnail);
        if (centre.x < 305 || centre.x > 1115)
            continue;  // scrolled out of the list's view
        ++inView;
        const int x = static_cast<int>(centre.x * pixelsPerPoint);
        const int y = image.height - 1 - static_cast<int>(centre.y * pixelsPerPoint);
        const uint8_t* pixel = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
        dark += pixel[0] < 40 && pixel[1] < 40 && pixel[2] < 40;
    }
    EXPECT_GE(inView, 6);
    EXPECT_EQ(dark, inView);
}
