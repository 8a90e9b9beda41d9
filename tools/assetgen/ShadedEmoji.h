#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

#include "tools/assetgen/Image.h"

namespace assetgen {

// The shaded 3-D emoji pictures of the npm package that scripts/setup installs (one 256 x 256
// WebP file per emoji, named by its code points in hex), decoded once and shared by every
// thread.
class ShadedEmoji {
public:
    // The folder the build was configured with.
    static const char* defaultFolder();
    // Null, with a line on stderr naming the folder, when it holds no such pictures.
    static std::unique_ptr<ShadedEmoji> open(const std::string& folder = defaultFolder());

    // The picture of an emoji given in UTF-8 (a variation selector may be left out), trimmed to
    // its visible pixels; empty when the package has none.
    Image picture(const std::string& utf8);
    // The same picture resized to exactly width x height pixels; the scenes ask for the same
    // sizes many times, so each is made once.
    Image sized(const std::string& utf8, int width, int height);

private:
    explicit ShadedEmoji(std::string folder) : _folder(std::move(folder)) {}
    Image _decode(const std::string& stem) const;

    std::string _folder;
    std::mutex _mutex;
    std::map<std::string, Image> _cache;
    std::mutex _sizedMutex;
    std::map<std::tuple<std::string, int, int>, Image> _sized;
};

}  // namespace assetgen
