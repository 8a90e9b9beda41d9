/*
 * Checks the decoder, the sanitizer and the prefix counter against fixed byte strings. All three
 * tests rest on one rule: a byte that belongs to no well-formed sequence counts as one code point,
 * U+FFFD.
 */
#include "engine/core/Utf8.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(Utf8, DecodesWellFormedTextAndReplacesEachBadByte) {
    const std::vector<std::pair<std::string, std::vector<uint32_t>>> cases = {
        {"", {}},
        {"A\n", {'A', '\n'}},
        {"caf\xC3\xA9", {'c', 'a', 'f', 0xE9}},
        {"\xE2\x82\xAC\xF0\x9F\x8E\x83", {0x20AC, 0x1F383}},
        {"bad\xFF!", {'b', 'a', 'd', 0xFFFD, '!'}},
        {"\x80", {0xFFFD}},                                      // a stray continuation byte
        {"cut\xE2\x82", {'c', 'u', 't', 0xFFFD, 0xFFFD}},        // a sequence cut by the end
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},                          // an overlong '/'
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},              // a surrogate
        {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // past U+10FFFF
    };
    for (const auto& [text, points] : cases)
        EXPECT_EQ(utf8::codePoints(text), points) << text;
}

TEST(Utf8, SanitizedTextKeepsGoodSequencesAndIsWellFormed) {
    EXPECT_EQ(utf8::sanitized("caf\xC3\xA9 \xF0\x9F\x8E\x83"), "caf\xC3\xA9 \xF0\x9F\x8E\x83");
    // The literal is split because a hex escape takes in every hex digit after it, and "b" is one.
    EXPECT_EQ(utf8::sanitized("a\xFF"
                              "b"),
              "a\xEF\xBF\xBD"
              "b");
    // Seven code points: two bad bytes, é, three bytes of a surrogate, z. Sanitizing must keep
    // that count, so a bad run may not collapse into one replacement.
    const std::string messy = "\xE2\x82\xC3\xA9\xED\xA0\x80z";
    EXPECT_EQ(utf8::codePoints(utf8::sanitized(messy)), utf8::codePoints(messy));
}

TEST(Utf8, APrefixOfCodePointsEndsBetweenWholeSequences) {
    const std::string text = "a\xC3\xA9\xFF\xF0\x9F\x8E\x83z";  // a, é, a bad byte, an emoji, z
    // Entry i is the length of the first i code points; asking for 6 of the 5 gives the whole 9
    // bytes.
    const std::vector<size_t> bytes = {0, 1, 3, 4, 8, 9, 9};
    for (size_t count = 0; count < bytes.size(); ++count)
        EXPECT_EQ(utf8::prefixBytes(text, count), bytes[count]) << count;
    EXPECT_EQ(utf8::prefixBytes("", 3), 0u);
}

}  // namespace
