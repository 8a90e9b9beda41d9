#pragma once

// A temporary resource root for game tests, with real picture files written into it, and the
// start-up a test needs before the framework singleton comes up. Header-only: each game test
// folder that includes it links hs_sdl and libwebp (see its extra.cmake).

#include <SDL.h>
#include <SDL_image.h>
#include <webp/encode.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/render/Texture.h"
#include "engine/render/sdl/PngWriter.h"
#include "engine/render/sdl/RendererBackends.h"
#include "engine/runtime/Files.h"
#include "engine/runtime/Settings.h"

namespace game_test {

inline engine::Image solidImage(int width, int height, engine::Color4B color) {
    engine::Image image;
    image.width = width, image.height = height;
    for (int i = 0; i < width * height; ++i)
        image.rgba.insert(image.rgba.end(), {color.r, color.g, color.b, color.a});
    return image;
}

class TestResources {
public:
    TestResources() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "hs-game-res-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            _root = pattern;
    }
    ~TestResources() {
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }
    TestResources(const TestResources&) = delete;
    TestResources& operator=(const TestResources&) = delete;

    std::string root() const { return _root.string() + "/"; }
    std::string path(const std::string& rel) const { return (_root / rel).string(); }

    void addFolders(const std::vector<std::string>& folders) const {
        for (const auto& folder : folders)
            std::filesystem::create_directories(_root / folder);
    }
    void writeText(const std::string& rel, const std::string& text) const {
        std::filesystem::create_directories((_root / rel).parent_path());
        std::ofstream(_root / rel, std::ios::binary) << text;
    }
    // The format follows the extension: ".png", ".webp" (lossless) or ".jpg".
    bool writePicture(const std::string& rel, int width, int height,
                      engine::Color4B color = {200, 80, 40, 255}) const {
        std::filesystem::create_directories((_root / rel).parent_path());
        const engine::Image image = solidImage(width, height, color);
        const std::string file = path(rel);
        if (rel.ends_with(".png"))
            return engine::PngWriter::write(image, file);
        if (rel.ends_with(".webp"))
            return _writeWebp(image, file);
        if (rel.ends_with(".jpg"))
            return _writeJpeg(image, file);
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
    static bool _writeJpeg(engine::Image image, const std::string& file) {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(image.rgba.data(), image.width, image.height, 32,
                                               image.width * 4, SDL_PIXELFORMAT_RGBA32);
        const bool written = surface && IMG_SaveJPG(surface, file.c_str(), 90) == 0;
        SDL_FreeSurface(surface);
        return written;
    }

    std::filesystem::path _root;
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
