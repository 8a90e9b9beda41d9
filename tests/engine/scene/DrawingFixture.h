#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/sdl/PngWriter.h"
#include "engine/render/sdl/RendererBackends.h"
#include "engine/runtime/Director.h"
#include "engine/testing/Harness.h"

namespace engine::drawing_test {

inline Image solid(int width, int height, Color4B color) {
    Image image;
    image.width = width, image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = color.r, image.rgba[i + 1] = color.g;
        image.rgba[i + 2] = color.b, image.rgba[i + 3] = color.a;
    }
    return image;
}

inline void paint(Image& image, int x0, int y0, int w, int h, Color4B color) {
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            p[0] = color.r, p[1] = color.g, p[2] = color.b, p[3] = color.a;
        }
    }
}

inline Color4B pixelAt(const Image& image, int x, int y) {
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

inline bool near(Color4B a, Color4B b, int tolerance = 8) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// A headless game whose frames are drawn for real (offscreen, else software) over a resource
// folder of pictures that the test writes. Design points equal frame pixels unless a test says
// otherwise, so a design point can be read back as a pixel (origin top-left, y down).
class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override { start({200, 100}, {200, 100}); }

    void start(Size frame, Size design) {
        harness.reset();
        if (root.empty())
            root = harness_root();
        Harness::Options options;
        options.frameSize = frame;
        options.designSize = design;
        options.resourceRoot = root;
        harness = std::make_unique<Harness>(options);
        RendererBackends::installPictureAndTextServices();
        auto choice = RendererBackends::createHeadless(static_cast<int>(frame.width),
                                                       static_cast<int>(frame.height));
        ASSERT_TRUE(choice.renderer);
        harness->director().setRenderer(std::move(choice.renderer));
    }

    void TearDown() override {
        harness.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    // Writes a PNG under the resource root (folders are made as needed).
    void writePicture(const std::string& name, const Image& image) {
        std::filesystem::path path = std::filesystem::path(root) / name;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(PngWriter::write(image, path.string()));
    }

    Image shot() {
        Image image;
        EXPECT_TRUE(harness->director().getRenderer()->readPixels(image));
        return image;
    }

    std::unique_ptr<Harness> harness;
    std::string root;

private:
    static std::string harness_root() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "hs-drawing-XXXXXX").string();
        return mkdtemp(pattern.data()) ? pattern + "/" : std::string();
    }
};

}  // namespace engine::drawing_test
