/*
 * Checks that Ptr counts its owners and destroys the object when the last one goes.
 */
#include "engine/core/Ref.h"

#include <gtest/gtest.h>

namespace {
// Adds one to the caller's counter on destruction, so a leak shows as 0 and a double free as more
// than 1.
struct Probe : engine::Ref {
    explicit Probe(int* deaths) : deaths(deaths) {}
    ~Probe() override { ++*deaths; }
    int* deaths;
};
}  // namespace

TEST(CoreRef, PointersShareOwnershipAndFreeOnLastRelease) {
    int deaths = 0;
    {
        engine::Ptr<Probe> a = engine::makeRef<Probe>(&deaths);
        EXPECT_EQ(a->getReferenceCount(), 1);
        {
            engine::Ptr<engine::Ref> b = a;
            EXPECT_EQ(a->getReferenceCount(), 2);
        }
        // A move hands over the reference without raising the count and leaves the source empty.
        engine::Ptr<Probe> moved = std::move(a);
        EXPECT_FALSE(a);
        EXPECT_EQ(moved->getReferenceCount(), 1);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}
