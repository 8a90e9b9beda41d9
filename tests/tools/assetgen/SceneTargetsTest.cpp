#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/testing/ProgramProcess.h"
#include "engine/testing/TempDir.h"

namespace {

struct Measure {
    int level;
    std::string name;
    double visibleShare, contrast, spread, salience, detail, size;
    int nearby;
    double chromaRatio, coveredByFindable, ellipseCover, rectCover;
    double colourKept, hueTurn;
    int lures;
    double turn;
    bool hung;
    int wallCompany;
    double companyHeights;
};

struct Scene {
    int level;
    int propRepeats;
    std::string mostRepeated;
    double closestRepeat;
    std::string closestPicture;
    int longestRow;
    double turnedProps;
};

// Takes its own copy because it sorts. An even count averages the middle pair, so {1, 2, 3, 10}
// gives 2.5; an empty list gives 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The generator's scene report of the 720p art, as the play composes it, read back line by line.
class SceneTargets : public testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::TempDir dir("hs-scene-report");
        const std::string report = dir.path("report.jsonl");
        test_program::ProgramProcess run(HS_ASSETGEN, {{"--scene-report", report}, {}, {}});
        run.closeInput();
        ASSERT_EQ(run.wait(240), 0) << run.output();
        summary = new std::string(run.output());
        measures = new std::vector<Measure>;
        scenes = new std::vector<Scene>;
        std::istringstream lines(engine::TempDir::read(report));
        for (std::string line; std::getline(lines, line);) {
            rapidjson::Document d;
            ASSERT_FALSE(d.Parse(line.c_str()).HasParseError()) << line;
            if (d.HasMember("scene")) {
                scenes->push_back({d["scene"].GetInt(), d["propRepeats"].GetInt(),
                                   d["mostRepeated"].GetString(), d["closestRepeat"].GetDouble(),
                                   d["closestPicture"].GetString(), d["longestRow"].GetInt(),
                                   d["turnedProps"].GetDouble()});
                continue;
            }
            measures->push_back({d["level"].GetInt(),
                                 d["name"].GetString(),
                                 d["visibleShare"].GetDouble(),
                                 d["contrast"].GetDouble(),
                                 d["spread"].GetDouble(),
                                 d["salience"].GetDouble(),
                                 d["detail"].GetDouble(),
                                 d["size"].GetDouble(),
                                 d["nearby"].GetInt(),
                                 d["chromaRatio"].GetDouble(),
                                 d["coveredByFindable"].GetDouble(),
                                 d["ellipseCover"].GetDouble(),
                                 d["rectCover"].GetDouble(),
                                 d["colourKept"].GetDouble(),
                                 d["hueTurn"].GetDouble(),
                                 d["lures"].GetInt(),
                                 d["turn"].GetDouble(),
                                 d["hung"].GetBool(),
                                 d["wallCompany"].GetInt(),
                                 d["companyHeights"].GetDouble()});
        }
    }
    static void TearDownTestSuite() {
        delete measures;
        delete scenes;
        delete summary;
    }

    // The pointers lead into the shared vector, which does not grow after the set-up, so they stay
    // valid through a test.
    static std::map<int, std::vector<const Measure*>> byLevel() {
        std::map<int, std::vector<const Measure*>> out;
        for (const Measure& m : *measures)
            out[m.level].push_back(&m);
        return out;
    }

    static std::vector<Measure>* measures;
    static std::vector<Scene>* scenes;
    static std::string* summary;
};

std::vector<Measure>* SceneTargets::measures = nullptr;
std::vector<Scene>* SceneTargets::scenes = nullptr;
std::string* SceneTargets::summary = nullptr;

TEST_F(SceneTargets, TheReportHasEveryFindableObjectOfEveryLevelAndASummary) {
    const auto levels = byLevel();
    ASSERT_EQ(levels.size(), 12u);
    for (const auto& [level, ms] : levels)
        EXPECT_GE(ms.size(), 40u) << "level " << level;
    EXPECT_NE(summary->find("all "), std::string::npos) << *summary;
    ASSERT_EQ(scenes->size(), 12u);
    for (size_t i = 0; i < scenes->size(); ++i)
        EXPECT_EQ((*scenes)[i].level, static_cast<int>(i) + 1);
}

// Objects hide among varied things, not on plain walls: low salience, a busy ring, painted
// detail and neighbours all round.
TEST_F(SceneTargets, ObjectsAreOneThingAmongManyInEveryLevel) {
    std::vector<double> salience, spread, detail, nearby;
    for (const Measure& m : *measures) {
        salience.push_back(m.salience);
        spread.push_back(m.spread);
        detail.push_back(m.detail);
        nearby.push_back(m.nearby);
    }
    EXPECT_LE(median(salience), 1.2) << *summary;
    EXPECT_GE(median(spread), 20) << *summary;
    EXPECT_GE(median(detail), 0.05) << *summary;
    EXPECT_GE(median(nearby), 6) << *summary;
    for (const auto& [level, ms] : byLevel()) {
        std::vector<double> s;
        for (const Measure* m : ms)
            s.push_back(m->salience);
        // A single level may stray further than all levels together: 1.6 here against 1.2 above.
        EXPECT_LE(median(s), 1.6) << "level " << level;
    }
}

// Hidden, never camouflaged or hunted for: every object readable against its ring, big enough,
// and mostly in sight.
TEST_F(SceneTargets, NoObjectIsCamouflagedTinyOrMostlyCovered) {
    for (const Measure& m : *measures) {
        const std::string who = "level " + std::to_string(m.level) + " " + m.name;
        EXPECT_GE(m.contrast, 6) << who;
        EXPECT_GE(m.size, 45) << who;
        EXPECT_GE(m.visibleShare, 0.6) << who;
    }
}

// Some objects are tucked behind things, more of them from level 4 on; the first level is the
// gentlest and the last the hardest.
TEST_F(SceneTargets, ObjectsAreTuckedMoreAndHideBetterInTheLaterLevels) {
    std::map<int, double> tuckedShare, salience;
    for (const auto& [level, ms] : byLevel()) {
        const auto tucked = std::count_if(ms.begin(), ms.end(), [](const Measure* m) {
            return 1 - m->visibleShare >= 0.10 && 1 - m->visibleShare <= 0.40;
        });
        tuckedShare[level] = static_cast<double>(tucked) / ms.size();
        EXPECT_GE(tuckedShare[level], level >= 4 ? 0.55 : 0.45) << "level " << level;
        std::vector<double> s;
        for (const Measure* m : ms)
            s.push_back(m->salience);
        salience[level] = median(s);
    }
    EXPECT_LT(tuckedShare[1], tuckedShare[12]);
    EXPECT_GT(salience[1], salience[12]);
}

// Nothing is found for its size alone: the large things are drawn near the small ones' size,
// a little smaller still from level 4 on.
TEST_F(SceneTargets, ObjectsAreDrawnNearOneSize) {
    for (const auto& [level, ms] : byLevel()) {
        std::vector<double> sizes;
        for (const Measure* m : ms) {
            sizes.push_back(m->size);
            EXPECT_LE(m->size, 72) << "level " << level << " " << m->name;
        }
        EXPECT_LE(median(sizes), level >= 4 ? 53 : 55) << "level " << level;
    }
}

// A thing that lies or leans lies as things really do, 15 to 35 degrees from upright, and more
// of them lie so in the later levels; the rest stand nearly upright.
TEST_F(SceneTargets, SomeObjectsLieTurnedMoreOfThemInTheLaterLevels) {
    std::map<int, double> turnedShare;
    for (const auto& [level, ms] : byLevel()) {
        int turned = 0;
        for (const Measure* m : ms) {
            const std::string who = "level " + std::to_string(level) + " " + m->name;
            if (m->turn < 10)
                continue;
            ++turned;
            EXPECT_GE(m->turn, 15) << who;
            EXPECT_LE(m->turn, 35) << who;
        }
        turnedShare[level] = static_cast<double>(turned) / ms.size();
        EXPECT_GE(turnedShare[level], level >= 4 ? 0.1 : 0.05) << "level " << level;
    }
    EXPECT_LT(turnedShare[1], turnedShare[12]);
}

// Colour alone finds nothing: nearly every object has at least two props of a colour like its
// own and of another look-alike class within two of its diagonals.
TEST_F(SceneTargets, ObjectsStandAmongLuresOfTheirColour) {
    for (const auto& [level, ms] : byLevel()) {
        const auto lured =
            std::count_if(ms.begin(), ms.end(), [](const Measure* m) { return m->lures >= 2; });
        EXPECT_GE(static_cast<double>(lured) / ms.size(), 0.8) << "level " << level;
    }
}

// What counts and what does not look alike: the objects are no more colourful than the things
// round them, nor duller, in any level.
TEST_F(SceneTargets, ObjectsTakeTheColourOfTheirSurroundings) {
    for (const auto& [level, ms] : byLevel()) {
        std::vector<double> chroma;
        for (const Measure* m : ms)
            chroma.push_back(m->chromaRatio);
        EXPECT_GE(median(chroma), 0.8) << "level " << level;
        EXPECT_LE(median(chroma), 1.25) << "level " << level;
    }
}

// The scene's light and colour hold never make an object another thing than its thumbnail: a
// red bow stays red under the night light, not maroon-brown, and a red lantern never turns beige.
TEST_F(SceneTargets, EveryObjectKeepsItsThumbnailsHueAndMostOfItsColour) {
    for (const Measure& m : *measures) {
        const std::string who = "level " + std::to_string(m.level) + " " + m.name;
        EXPECT_GE(m.colourKept, 0.55) << who;
        EXPECT_LE(m.hueTurn, 20) << who;
    }
}

// Hidden, never buried: what covers a findable object is scenery or a prop, never another of
// the level's findable objects (a pixel's overlap at the rim aside).
TEST_F(SceneTargets, NoFindableObjectCoversAnother) {
    for (const Measure& m : *measures)
        EXPECT_LE(m.coveredByFindable, 0.01) << "level " << m.level << " " << m.name;
}

// A black silhouette says what it is only when it is neither a plain disc nor a plain box.
TEST_F(SceneTargets, EverySilhouetteIsMoreThanADiscOrABox) {
    std::map<std::string, const Measure*> byName;
    for (const Measure& m : *measures)
        byName[m.name] = &m;
    for (const auto& [name, m] : byName) {
        EXPECT_LE(m->ellipseCover, 0.95) << name;
        EXPECT_LE(m->rectCover, 0.95) << name;
    }
}

// Scenes look gathered, not stamped: no prop picture comes back more than three times or twice
// close together, and nothing stands in a long evenly spaced row.
TEST_F(SceneTargets, NoSceneRepeatsAPropOrLinesThingsUp) {
    for (const Scene& s : *scenes) {
        const std::string who = "level " + std::to_string(s.level);
        EXPECT_LE(s.propRepeats, 3) << who << ": " << s.mostRepeated;
        if (s.propRepeats > 1) {
            EXPECT_GE(s.closestRepeat, 2.0) << who << ": " << s.closestPicture;
        }
        EXPECT_LE(s.longestRow, 4) << who;
    }
}

// A picture, a clock or a mask alone on a bare stretch of wall is found at a glance: what hangs
// has other hung things round it, most with company on both sides.
TEST_F(SceneTargets, NoHungObjectHangsAloneOnABareWall) {
    int levelsWithHung = 0;
    for (const auto& [level, ms] : byLevel()) {
        std::vector<double> company;
        for (const Measure* m : ms) {
            if (m->hung) {
                EXPECT_GE(m->wallCompany, 1) << "level " << level << " " << m->name;
                company.push_back(m->wallCompany);
            }
        }
        if (!company.empty()) {
            ++levelsWithHung;
            EXPECT_GE(median(company), 2) << "level " << level;
        }
    }
    // Most scenes hang some of their objects on a wall, so the target is not held vacuously.
    EXPECT_GE(levelsWithHung, 10);
}

// Piles are not even heaps: a share of the standing props lies or leans, and what an object
// stands among is of mixed heights.
TEST_F(SceneTargets, PilesMixHeightsAndThingsThatLieOrLean) {
    for (const Scene& s : *scenes) {
        EXPECT_GE(s.turnedProps, 0.15) << "level " << s.level;
        EXPECT_LE(s.turnedProps, 0.5) << "level " << s.level;
    }
    for (const auto& [level, ms] : byLevel()) {
        std::vector<double> heights;
        for (const Measure* m : ms) {
            if (m->companyHeights > 0) {
                heights.push_back(m->companyHeights);
            }
        }
        EXPECT_GE(median(heights), 2) << "level " << level;
    }
}

}  // namespace
