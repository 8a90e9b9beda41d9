/*
 * Checks the life of an object managed by the singleton template: made on first use, known before
 * its init runs, released by destroyInstance and made anew on the next use. Small probe classes
 * count their own construction, init and destruction in static fields, which outlive the objects
 * and can be read after these are gone. The fixture sets Probe's counters back before each test
 * and releases what is left after it, so no instance passes from one test to the next.
 */
#include "game/services/LuSingleton.h"

#include <gtest/gtest.h>

namespace {

// Counts what the template does to it; its init looks itself up, as the framework's does.
class Probe : public engine::Ref, public LuSingleton<Probe> {
public:
    static inline int made = 0;
    static inline int inits = 0;
    static inline int destroyed = 0;
    static inline Probe* seenByInit = nullptr;

    // Tells a new object from an old one by number; an address would not do, as it may be used
    // again.
    int serial = 0;

private:
    // The constructor and init are private, so the template can reach them only as a friend.
    friend class LuSingleton<Probe>;

    Probe() : serial(++made) {}
    ~Probe() override { ++destroyed; }
    void init() {
        ++inits;
        // This works only if the template stores its pointer before calling init; otherwise the
        // lookup would make a second object, whose init would look itself up in turn, without end.
        seenByInit = getInstance();
    }
};

// No init: the constructor is the whole set-up.
class PlainProbe : public engine::Ref, public LuSingleton<PlainProbe> {
    friend class LuSingleton<PlainProbe>;
    PlainProbe() = default;
};

// Asks for its own singleton while it is being destroyed, as a destructor may through the
// objects it ends.
class LooksBackWhenEnding : public engine::Ref, public LuSingleton<LooksBackWhenEnding> {
public:
    static inline int destroyed = 0;
    static inline bool gotItself = false;

private:
    friend class LuSingleton<LooksBackWhenEnding>;
    LooksBackWhenEnding() = default;
    ~LooksBackWhenEnding() override {
        // Asks only the first time, since the lookup makes a new object. If that one asked as well
        // when destroyed, every release would leave another behind.
        if (++destroyed == 1)
            gotItself = getInstance() == this;
    }
};

class LuSingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        Probe::made = Probe::inits = Probe::destroyed = 0;
        Probe::seenByInit = nullptr;
    }
    void TearDown() override {
        Probe::destroyInstance();
        PlainProbe::destroyInstance();
        LooksBackWhenEnding::destroyInstance();
    }
};

}  // namespace

TEST_F(LuSingletonTest, MadeOnceAndKnownBeforeItsInitRuns) {
    Probe* first = Probe::getInstance();
    EXPECT_EQ(Probe::getInstance(), first);
    EXPECT_EQ(Probe::made, 1);
    EXPECT_EQ(Probe::inits, 1);
    EXPECT_EQ(Probe::seenByInit, first) << "init found the object being set up, not a second one";
    EXPECT_EQ(first->getReferenceCount(), 1) << "the singleton holds exactly one reference";

    PlainProbe* plain = PlainProbe::getInstance();
    EXPECT_EQ(PlainProbe::getInstance(), plain);
    EXPECT_EQ(plain->getReferenceCount(), 1);
}

TEST_F(LuSingletonTest, DestroyInstanceReleasesAndForgets) {
    Probe::destroyInstance();  // nothing made yet: nothing happens
    EXPECT_EQ(Probe::destroyed, 0);

    Probe::getInstance();
    Probe::destroyInstance();
    EXPECT_EQ(Probe::destroyed, 1);
    Probe::destroyInstance();
    EXPECT_EQ(Probe::destroyed, 1) << "a second call has nothing left to release";

    // Serial 2 shows that it is a fresh object, and the init count that it was set up again.
    EXPECT_EQ(Probe::getInstance()->serial, 2) << "the next use makes and sets up a new one";
    EXPECT_EQ(Probe::inits, 2);
}

TEST_F(LuSingletonTest, AHolderKeepsTheOldObjectWhileTheNextOneIsMade) {
    // The holder adds a second reference. destroyInstance gives up just the singleton's own, so
    // the object lives on with a count of 1.
    engine::Ptr<Probe> held(Probe::getInstance());
    Probe::destroyInstance();
    EXPECT_EQ(Probe::destroyed, 0);
    EXPECT_EQ(held->getReferenceCount(), 1);

    Probe* next = Probe::getInstance();
    EXPECT_NE(next, held.get());
    EXPECT_EQ(next->serial, 2);
    // Drops the last reference to the old object; its end must not disturb the instance that has
    // taken its place.
    held.reset();
    EXPECT_EQ(Probe::destroyed, 1);
    EXPECT_EQ(Probe::getInstance(), next);
}

TEST_F(LuSingletonTest, WhileItIsDestroyedItIsNoLongerHandedOut) {
    // Passes only if the stored pointer is cleared before the reference is released. The object
    // made by the lookup in the destructor is still alive at the count below, and goes in
    // TearDown.
    LooksBackWhenEnding::getInstance();
    LooksBackWhenEnding::destroyInstance();
    EXPECT_EQ(LooksBackWhenEnding::destroyed, 1);
    EXPECT_FALSE(LooksBackWhenEnding::gotItself) << "the dying object was handed out";
}
