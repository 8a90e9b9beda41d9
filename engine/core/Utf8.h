#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::utf8 {

inline constexpr uint32_t kReplacement = 0xFFFD;

struct Decoded {
    uint32_t codePoint;
    size_t length;  // bytes taken: the sequence's, or 1 for a bad byte
    bool valid;
};

// Decodes the sequence that starts at text[i] (i < text.size()). Texts may come from outside
// (the catalog), so a byte that starts no well-formed sequence (a stray continuation byte, a cut
// sequence, an overlong form, a surrogate, a value past U+10FFFF) decodes as U+FFFD, one byte
// long: one bad byte costs one replacement character and the rest of the text survives.
Decoded decodeAt(std::string_view text, size_t i);

// Every code point of `text`, bad bytes as U+FFFD.
std::vector<uint32_t> codePoints(std::string_view text);

// The length in bytes of the first `count` code points of `text` (a bad byte is one), so that a
// cut there falls between two whole sequences; text.size() when it holds no more than `count`.
size_t prefixBytes(std::string_view text, size_t count);

// `text` with every bad byte replaced by U+FFFD's encoding: well-formed UTF-8.
std::string sanitized(std::string_view text);

}  // namespace engine::utf8
