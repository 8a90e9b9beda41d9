/*
 * Checks how a Value converts between scalar types and how it behaves when read as a container.
 */
#include "engine/core/Value.h"

#include <gtest/gtest.h>

using engine::Value;

TEST(CoreValue, ScalarConversions) {
    // Integers drop the fraction, so 2.5 gives 2, and stop at the limit of int, so 1e12 gives
    // 2147483647. The string "false" reads as false.
    struct Case {
        Value value;
        bool asBool;
        int asInt;
        double asDouble;
        std::string asString;
    } cases[] = {
        {Value(), false, 0, 0.0, ""},
        {Value(true), true, 1, 1.0, "true"},
        {Value(-7), true, -7, -7.0, "-7"},
        {Value(2.5), true, 2, 2.5, "2.5"},
        {Value("12.75"), true, 12, 12.75, "12.75"},
        {Value("false"), false, 0, 0.0, "false"},
        {Value(1e12), true, 2147483647, 1e12, "1e+12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asString);
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
}

TEST(CoreValue, ContainersOfAnotherKindReadAsEmpty) {
    // Being const, this can only be read, so the wrong kind yields an empty container.
    const Value number(3);
    EXPECT_TRUE(number.asValueMap().empty());
    EXPECT_TRUE(number.asValueVector().empty());

    Value tree;
    // On a changeable empty Value the same calls turn it into a map and its new entry into a list.
    tree.asValueMap()["list"].asValueVector().emplace_back(1);
    EXPECT_EQ(tree.getType(), Value::Type::MAP);
    EXPECT_EQ(tree.asValueMap().at("list").asValueVector().at(0), Value(1));
}
