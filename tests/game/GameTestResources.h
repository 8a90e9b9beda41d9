#pragma once

// A temporary resource root for game tests, with real picture files written into it, and the
// start-up a test needs before the framework singleton comes up. Header-only: each game test
// folder that includes it links hs_sdl and libwebp (see its extra.cmake).

#include <webp/encode.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/render/Texture.h"
#include "engine/render/sdl/JpegWriter.h"
#include "engine/render/sdl/PngWriter.h"
#include "engine/render/sdl/RendererBackends.h"
#include "engine/storage/Files.h"
#include "engine/storage/Settings.h"
#include "engine/testing/TempDir.h"
#include "tests/engine/PixelTestTools.h"

namespace game_test {

class TestResources {
public:
    std::string root() const { return _dir.path(); }
    std::string path(const std::string& rel) const { return _dir.path(rel); }

    void addFolders(const std::vector<std::string>& folders) const {
        for (const auto& folder : folders)
            std::filesystem::create_directories(path(folder));
    }
    void writeText(const std::string& rel, const std::string& text) const {
        engine::TempDir::write(path(rel), text);
    }
    // The format follows the extension: ".png", ".webp" (lossless) or ".jpg".
    bool writePicture(const std::string& rel, int width, int height,
                      engine::Color4B color = {200, 80, 40, 255}) const {
        const std::string file = path(rel);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        const engine::Image image = engine::pixel_test::solidImage(width, height, color);
        if (rel.ends_with(".png"))
            return engine::PngWriter::write(image, file);
        if (rel.ends_with(".webp"))
            return _writeWebp(image, file);
        if (rel.ends_with(".jpg"))
            return engine::JpegWriter::write(image, file, 90);
        return false;
    }

private:
    static bool _writeWebp(const engine::Image& image, const std::string& file) {
        uint8_t* encoded = nullptr;
        const size_t size = WebPEncodeLosslessRGBA(image.rgba.data(), image.width, image.height,
                                                   image.width * 4, &encoded);
        if (size == 0)
            return false;
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(encoded), size);
        WebPFree(encoded);
        return true;
    }

    engine::TempDir _dir;
};

// What every game test does before the framework comes up: pictures and text can be decoded and
// rasterized, and the games manager finds its catalog freshly checked, so it asks no server.
inline void prepareFrameworkStart() {
    engine::RendererBackends::installPictureAndTextServices();
    engine::Settings::getInstance()->setDoubleForKey(
        "LuGamesManager.lastCheckedUpdate",
        static_cast<double>(engine::Clock::get().wallTime().seconds));
}

}  // namespace game_test
