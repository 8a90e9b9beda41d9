/*
 * Checks the JSON report of frame times, where each report covers only the frames added since the
 * one before. Times go in as seconds and come out as milliseconds with one decimal.
 */
#include "engine/automation/FrameStats.h"

#include <gtest/gtest.h>

#include "engine/scene/Node.h"

using engine::FrameStats;

TEST(DesktopFrameStats, ReportsThePeriodSinceTheLastReport) {
    FrameStats stats;
    // With the values 1 to 100 the median lies between 50 and 51, and the 99th value in sorted
    // order is 99.
    for (int ms = 100; ms >= 1; --ms)  // in any order
        stats.add(ms / 1000.0);
    auto stage = engine::Node::create();
    stage->addChild(engine::Node::create());
    stage->getChildren().front()->addChild(engine::Node::create());
    const std::string first = stats.report(stage.get());
    EXPECT_NE(first.find("{\"frames\":100,\"frameMilliseconds\":{\"median\":50.5,\"p99\":99.0,"
                         "\"worst\":100.0},\"textureBytes\":"),
              std::string::npos)
        << first;
    // Nested nodes count too: the stage, its child and its grandchild.
    EXPECT_NE(first.find(",\"nodes\":3}"), std::string::npos) << first;

    // A period of one frame, then an empty one.
    stats.add(0.004);
    EXPECT_NE(stats.report(nullptr).find(
                  "\"frames\":1,\"frameMilliseconds\":{\"median\":4.0,\"p99\":4.0,\"worst\":4.0}"),
              std::string::npos);
    // Nothing was added since the last report, so the times read zero.
    const std::string empty = stats.report(nullptr);
    EXPECT_NE(empty.find("\"frames\":0,\"frameMilliseconds\":{\"median\":0.0,\"p99\":0.0,"
                         "\"worst\":0.0}"),
              std::string::npos)
        << empty;
    EXPECT_NE(empty.find("\"nodes\":0}"), std::string::npos);
}
