/*
 * Walks UTF-8 text one sequence at a time. decodeAt does the checking, and the other functions
 * advance by the length it returns, which is at least 1 even for a bad byte, so their loops end.
 * No state is kept between calls, and empty text gives an empty result or 0.
 */
#include "engine/core/Utf8.h"

namespace engine::utf8 {

Decoded decodeAt(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return {lead, 1, true};
    constexpr Decoded bad{kReplacement, 1, false};
    // 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only start overlong forms, so
    // these get length 0.
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || i + length > text.size())
        return bad;
    // The mask keeps the lead's payload bits: E2 82 AC starts as 2, then becomes 0x82 and finally
    // 0x20AC.
    uint32_t point = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return bad;
        point = (point << 6) | (byte(i + k) & 0x3F);
    }
    const unsigned char second = byte(i + 1);
    const bool overlongOrOutOfRange =
        (lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90);
    return overlongOrOutOfRange ? bad : Decoded{point, length, true};
}

std::vector<uint32_t> codePoints(std::string_view text) {
    std::vector<uint32_t> points;
    for (size_t i = 0; i < text.size();) {
        const Decoded decoded = decodeAt(text, i);
        points.push_back(decoded.codePoint);
        i += decoded.length;
    }
    return points;
}

size_t prefixBytes(std::string_view text, size_t count) {
    size_t end = 0;
    for (size_t taken = 0; taken < count && end < text.size(); ++taken)
        end += decodeAt(text, end).length;
    return end;
}

std::string sanitized(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const Decoded decoded = decodeAt(text, i);
        if (decoded.valid) {
            out.append(text, i, decoded.length);
        } else {
            out += "\xEF\xBF\xBD";
        }
        i += decoded.length;
    }
    return out;
}

}  // namespace engine::utf8
