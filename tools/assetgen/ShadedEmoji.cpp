/*
 * Finds, decodes and caches emoji pictures read from a folder of WebP files. A request for a size
 * looks in the cache of sized pictures, then falls back on the full picture, which is decoded from
 * the first file name that works. Each cache has its own mutex, and the two are never held
 * together, so several threads can share one object.
 */
#include "tools/assetgen/ShadedEmoji.h"

#include <webp/decode.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Utf8.h"

namespace assetgen {
namespace {

constexpr std::uint32_t kVariationSelector = 0xfe0f;

// The file name stems an emoji may have: its code points in hex joined by '-', without the
// variation selector or, as the package names some, with it after the first code point.
std::vector<std::string> _stems(const std::string& utf8) {
    // For the heart U+2764 U+FE0F this gives "2764" and then "2764-fe0f", the same as for U+2764
    // alone. Text with no code point besides the selector gives no stems.
    std::vector<std::uint32_t> points;
    for (std::uint32_t point : engine::utf8::codePoints(utf8)) {
        if (point != kVariationSelector) {
            points.push_back(point);
        }
    }
    auto join = [&](bool selector) {
        std::string stem;
        char hex[16];
        for (size_t i = 0; i < points.size(); ++i) {
            std::snprintf(hex, sizeof hex, "%s%04x", i ? "-" : "", points[i]);
            stem += hex;
            if (i == 0 && selector) {
                stem += "-fe0f";
            }
        }
        return stem;
    };
    if (points.empty()) {
        return {};
    }
    return {join(false), join(true)};
}

}  // namespace

const char* ShadedEmoji::defaultFolder() {
    return HS_EMOJI_PICTURES;
}

std::unique_ptr<ShadedEmoji> ShadedEmoji::open(const std::string& folder) {
    std::error_code ec;
    // One known picture stands for the whole set: if it is there, the folder is accepted.
    if (!std::filesystem::is_regular_file(std::filesystem::path(folder) / "1f4d5.webp", ec)) {
        std::fprintf(stderr,
                     "assetgen: no shaded emoji pictures in %s (scripts/setup installs them)\n",
                     folder.c_str());
        return nullptr;
    }
    return std::unique_ptr<ShadedEmoji>(new ShadedEmoji(folder));
}

// A missing file gives an empty picture silently, because the caller may have another stem to try;
// a file that does not decode is reported. The decoder's buffer is copied into the image and must
// be released with WebPFree.
Image ShadedEmoji::_decode(const std::string& stem) const {
    std::ifstream in(_folder + "/" + stem + ".webp", std::ios::binary);
    if (!in) {
        return {};
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    int w = 0, h = 0;
    std::uint8_t* rgba = WebPDecodeRGBA(bytes.data(), bytes.size(), &w, &h);
    if (!rgba) {
        std::fprintf(stderr, "assetgen: %s/%s.webp is not a WebP picture\n", _folder.c_str(),
                     stem.c_str());
        return {};
    }
    Image out(w, h);
    std::copy(rgba, rgba + static_cast<size_t>(w) * h * 4, out.data());
    WebPFree(rgba);
    return out.trimmed(0.02f);
}

// The lock is held while decoding, so no emoji is decoded twice. A failure is cached as an empty
// picture, which saves searching the folder again.
Image ShadedEmoji::picture(const std::string& utf8) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (auto found = _cache.find(utf8); found != _cache.end()) {
        return found->second;
    }
    Image out;
    for (const std::string& stem : _stems(utf8)) {
        if (out = _decode(stem); !out.empty()) {
            break;
        }
    }
    _cache.emplace(utf8, out);
    return out;
}

Image ShadedEmoji::sized(const std::string& utf8, int width, int height) {
    const auto key = std::make_tuple(utf8, width, height);
    {
        std::lock_guard<std::mutex> lock(_sizedMutex);
        if (auto found = _sized.find(key); found != _sized.end()) {
            return found->second;
        }
    }
    // Resizing runs without the lock so that other threads are not held up. Two threads may then
    // make the same picture; emplace keeps the first, and both return that one.
    const Image out = picture(utf8).resized(width, height);
    std::lock_guard<std::mutex> lock(_sizedMutex);
    return _sized.emplace(key, out).first->second;
}

}  // namespace assetgen
