#include "engine/storage/ResourceGroups.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/testing/Harness.h"
#include "engine/testing/RecordingResourceSource.h"

using engine::ResourceGroups;

namespace {

class ResourceGroupsTest : public ::testing::Test {
protected:
    void TearDown() override { groups->setSource(nullptr); }

    engine::Harness harness;
    ResourceGroups* groups = ResourceGroups::getInstance();
    std::vector<std::pair<std::string, bool>> asked;
};

TEST_F(ResourceGroupsTest, WithoutASourceEveryGroupIsInAtOnce) {
    bool ran = false;
    groups->whenIn("level-1", [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(groups->isIn("anything"));
}

TEST_F(ResourceGroupsTest, AWaiterRunsInTheFrameAfterItsGroupArrives) {
    groups->setSource(std::make_unique<engine::RecordingResourceSource>(asked));
    groups->fetchAhead("level-1");
    groups->fetchAhead("level-2");
    groups->fetchAhead("level-1");  // asked once
    int ran = 0;
    groups->whenIn("level-2", [&] { ++ran; });
    groups->whenIn("level-2", [&] { ++ran; });
    // Waited for, a group asked for ahead is asked for again, once, as needed.
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, bool>>{
                         {"level-1", false}, {"level-2", false}, {"level-2", true}}));
    EXPECT_FALSE(groups->isIn("level-2"));

    groups->arrived("level-1");
    groups->arrived("level-2");
    EXPECT_EQ(ran, 0) << "the page answers outside the frame";
    EXPECT_TRUE(groups->isIn("level-2"));
    harness.runFrames(1);
    EXPECT_EQ(ran, 2);
    groups->arrived("level-2");  // a second answer runs nothing again
    harness.runFrames(1);
    EXPECT_EQ(ran, 2);

    // In now: no more asking, and a waiter runs at once.
    groups->fetchAhead("level-2");
    groups->whenIn("level-1", [&] { ++ran; });
    EXPECT_EQ(ran, 3);
    EXPECT_EQ(asked.size(), 3u);
}

}  // namespace
