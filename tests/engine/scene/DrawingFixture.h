#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/sdl/PngWriter.h"
#include "engine/render/sdl/RendererBackends.h"
#include "engine/runtime/Director.h"
#include "engine/testing/Harness.h"
#include "engine/testing/TempDir.h"
#include "tests/engine/PixelTestTools.h"

namespace engine::drawing_test {

using pixel_test::paint;
using pixel_test::pixelAt;
using pixel_test::solidImage;

// Channel-wise, with room for the scaling and blending of whole scenes.
inline bool near(Color4B a, Color4B b, int tolerance = 8) {
    return pixel_test::channelsWithin(a, b, tolerance);
}

// A headless game whose frames are drawn for real (offscreen, else software) over a resource
// folder of pictures that the test writes. Design points equal frame pixels unless a test says
// otherwise, so a design point can be read back as a pixel (origin top-left, y down).
class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override { start({200, 100}, {200, 100}); }

    void start(Size frame, Size design) {
        harness.reset();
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

    void TearDown() override { harness.reset(); }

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
    TempDir temp{"hs-drawing"};
    const std::string root = temp.path();
};

}  // namespace engine::drawing_test
