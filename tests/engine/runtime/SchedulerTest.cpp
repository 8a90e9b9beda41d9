#include "engine/runtime/Scheduler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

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

TEST(RuntimeScheduler, ExpectedResultsRunInTheOrderTheirPlacesWereTaken) {
    Scheduler s;
    std::string order;
    const Scheduler::Ticket first = s.expectTask(), second = s.expectTask(),
                            abandoned = s.expectTask();
    EXPECT_EQ(s.getExpectedTaskCount(), 3u);

    // The second arrives first and runs alone: a frame that does not wait takes what is there.
    std::thread([&] { s.performFunctionInMainThread(second, [&] { order += '2'; }); }).join();
    s.performFunctionInMainThread([&] { order += 'p'; });  // an ordinary task runs after them
    s.runMainThreadTasks();
    EXPECT_EQ(order, "2p");

    // A waiting frame holds until every place is filled or given up, then runs them in order.
    order.clear();
    const Scheduler::Ticket third = s.expectTask();
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        s.performFunctionInMainThread(third, [&] { order += '3'; });
        s.forgetTask(abandoned);
        s.performFunctionInMainThread(first, [&] { order += '1'; });
    });
    EXPECT_TRUE(s.awaitExpectedTasks(30));
    late.join();
    s.runMainThreadTasks();
    EXPECT_EQ(order, "13");
    EXPECT_EQ(s.getExpectedTaskCount(), 0u);

    // A ticket of another scheduler is an ordinary task here; a place never filled ends the
    // wait at its limit, and the frame goes on.
    order.clear();
    Scheduler other;
    s.performFunctionInMainThread(other.expectTask(), [&] { order += 'o'; });
    const Scheduler::Ticket stuck = s.expectTask();
    EXPECT_FALSE(s.awaitExpectedTasks(0.05));
    s.runMainThreadTasks();
    EXPECT_EQ(order, "o");
    EXPECT_EQ(s.getExpectedTaskCount(), 1u);
    s.forgetTask(stuck);
}

TEST(RuntimeScheduler, HeldResultsRunTheirFramesLaterHoweverSoonTheyArrive) {
    Scheduler s;
    s.setHoldsResults(true);
    std::string order;
    // A late result is waited for in the step it is due, and not before.
    const Scheduler::Ticket late = s.expectTask(2);
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        s.performFunctionInMainThread(late, [&] { order += 'l'; });
    });
    // Results that arrive at once wait for their steps; two large ones asked for together come
    // a step apart.
    const Scheduler::Ticket large = s.expectTask(3), small = s.expectTask(0),
                            larger = s.expectTask(3);
    std::thread([&] {
        s.performFunctionInMainThread(large, [&] { order += 'L'; });
        s.performFunctionInMainThread(small, [&] { order += 's'; });
        s.performFunctionInMainThread(larger, [&] { order += 'M'; });
    }).join();
    std::vector<std::string> steps;
    for (int step = 0; step < 5; ++step) {
        EXPECT_TRUE(s.awaitExpectedTasks(30));
        s.runMainThreadTasks();
        steps.push_back(order);
        order.clear();
    }
    worker.join();
    EXPECT_EQ(steps, (std::vector<std::string>{"s", "", "l", "L", "M"}));
    EXPECT_EQ(s.getExpectedTaskCount(), 0u);

    // Given up, a held place is no longer waited for; not holding, `frames` is ignored.
    const Scheduler::Ticket abandoned = s.expectTask(1);
    s.forgetTask(abandoned);
    s.awaitEarlyResults(30);  // nothing left on its way: returns at once
    s.setHoldsResults(false);
    const Scheduler::Ticket quick = s.expectTask(5);
    s.performFunctionInMainThread(quick, [&] { order += 'q'; });
    s.runMainThreadTasks();
    EXPECT_EQ(order, "q");
}
