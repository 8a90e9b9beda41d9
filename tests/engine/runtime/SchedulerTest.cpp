#include "engine/runtime/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using engine::Scheduler;

TEST(RuntimeScheduler, UpdatesRunByPriorityThenSchedulingOrder) {
    Scheduler s;
    std::string order;
    int a, b, c, d;
    s.scheduleUpdate(&a, 5, [&](float) { order += 'a'; });
    s.scheduleUpdate(&b, -1, [&](float) { order += 'b'; });
    s.scheduleUpdate(&c, 5, [&](float) { order += 'c'; });
    s.scheduleUpdate(&d, 0, [&](float) { order += 'd'; });
    s.update(1 / 60.f);
    EXPECT_EQ(order, "bdac");
}

TEST(RuntimeScheduler, ChangesDuringAnUpdate) {
    Scheduler s;
    int self, other, late;
    int selfRuns = 0, otherRuns = 0, lateRuns = 0;
    s.scheduleUpdate(&self, 0, [&](float) {
        ++selfRuns;
        s.unscheduleUpdate(&self);
        s.unscheduleAllForTarget(&other);  // removal takes effect within this frame
        s.scheduleUpdate(&late, -5, [&](float) { ++lateRuns; });  // addition waits a frame
    });
    s.scheduleUpdate(&other, 1, [&](float) { ++otherRuns; });
    s.update(0.1f);
    EXPECT_EQ(selfRuns, 1);
    EXPECT_EQ(otherRuns, 0);
    EXPECT_EQ(lateRuns, 0);
    s.update(0.1f);
    EXPECT_EQ(selfRuns, 1);
    EXPECT_EQ(lateRuns, 1);
    EXPECT_FALSE(s.isScheduled(&self));
    EXPECT_TRUE(s.isScheduled(&late));
}

TEST(RuntimeScheduler, TasksFromOtherThreadsRunOnTheMainThread) {
    Scheduler s;
    const auto mainThread = std::this_thread::get_id();
    int ran = 0;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            s.performFunctionInMainThread([&] {
                EXPECT_EQ(std::this_thread::get_id(), mainThread);
                ++ran;
            });
    });
    worker.join();
    EXPECT_EQ(ran, 0);
    s.runMainThreadTasks();
    EXPECT_EQ(ran, 100);
}
