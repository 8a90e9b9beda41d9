#include "engine/render/sdl/SdlRenderer.h"

#include <gtest/gtest.h>
#include <malloc.h>

#ifdef __SANITIZE_ADDRESS__
extern "C" size_t __sanitizer_get_current_allocated_bytes();  // the address checker's own count
#endif

#include "PixelProbe.h"
#include "engine/render/sdl/RendererBackends.h"

using namespace engine;
using namespace engine::testing_pixels;

namespace {

// Bytes the heap holds for the program now (not what the address checker keeps of freed blocks).
long long liveHeapBytes() {
#ifdef __SANITIZE_ADDRESS__
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
#endif
}

constexpr Color4B BLACK{0, 0, 0, 255};
constexpr Color4B WHITE{255, 255, 255, 255};
constexpr Color4B RED{255, 0, 0, 255};

// Every pixel test runs on both headless backends: the offscreen one used for screenshots and
// the software one that is the last fallback.
class SdlRendererTest : public ::testing::TestWithParam<RendererBackends::Kind> {
protected:
    void SetUp() override {
        auto choice = RendererBackends::create({GetParam()}, 200, 100);
        if (!choice.renderer)
            GTEST_SKIP() << RendererBackends::name(GetParam()) << " backend does not start here";
        renderer = std::move(choice.renderer);
        renderer->setViewport({200, 100}, {200, 100}, {0, 0, 200, 100});
    }

    Image frame() {
        Image image;
        EXPECT_TRUE(renderer->readPixels(image));
        return image;
    }

    std::unique_ptr<Renderer> renderer;
};

TEST_P(SdlRendererTest, ColouredQuadLandsWhereWorldCoordinatesSayWithYUp) {
    renderer->beginFrame();
    drawQuad(*renderer, nullptr, {10, 10, 40, 20}, RED);  // bottom-left area of the frame
    renderer->endFrame();
    Image image = frame();
    ASSERT_EQ(image.width, 200);
    ASSERT_EQ(image.height, 100);
    EXPECT_TRUE(near(pixelAt(image, 30, 80), RED));    // y up: world y 20 is pixel row 80
    EXPECT_TRUE(near(pixelAt(image, 30, 20), BLACK));  // the top stays black
    EXPECT_TRUE(near(pixelAt(image, 5, 80), BLACK));
}

TEST_P(SdlRendererTest, VertexColourTintsAndStraightAlphaBlends) {
    Image picture = solidImage(4, 4, {200, 100, 50, 255});
    // The right half is half transparent: straight alpha, so blending over white gives the mean.
    for (int y = 0; y < 4; ++y) {
        for (int x = 2; x < 4; ++x)
            picture.rgba[(y * 4 + x) * 4 + 3] = 128;
    }
    Ptr<Texture> texture = renderer->createTexture(picture);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getPixelsWide(), 4);

    renderer->beginFrame();
    drawQuad(*renderer, nullptr, {0, 0, 200, 100}, WHITE);
    drawQuad(*renderer, texture.get(), {0, 0, 80, 80}, WHITE);             // as it is
    drawQuad(*renderer, texture.get(), {100, 0, 80, 80}, {0, 0, 0, 255});  // black tint
    renderer->endFrame();
    Image image = frame();

    EXPECT_TRUE(near(pixelAt(image, 10, 60), {200, 100, 50, 255}));
    EXPECT_TRUE(near(pixelAt(image, 70, 60), {227, 177, 152, 255}));   // over white at alpha 128
    EXPECT_TRUE(near(pixelAt(image, 110, 60), BLACK));                 // silhouette
    EXPECT_TRUE(near(pixelAt(image, 170, 60), {127, 127, 127, 255}));  // silhouette, half alpha
}

TEST_P(SdlRendererTest, OpacityInVertexAlphaAndAdditiveBlend) {
    renderer->beginFrame();
    drawQuad(*renderer, nullptr, {0, 0, 100, 100}, {255, 255, 255, 64});
    drawQuad(*renderer, nullptr, {100, 0, 100, 100}, {100, 0, 0, 255}, BlendMode::ADDITIVE);
    drawQuad(*renderer, nullptr, {150, 0, 50, 100}, {0, 100, 0, 255}, BlendMode::ADDITIVE);
    renderer->endFrame();
    Image image = frame();
    EXPECT_TRUE(near(pixelAt(image, 50, 50), {64, 64, 64, 255}));
    EXPECT_TRUE(near(pixelAt(image, 120, 50), {100, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(image, 170, 50), {100, 100, 0, 255}));
}

TEST_P(SdlRendererTest, ShowAllViewportLetterboxesAFourByThreeDesign) {
    // A 400 x 300 design in a 320 x 160 frame: scale 160 / 300, 213 pixels wide, centred.
    const float scale = 160.0f / 300.0f;
    const float width = 400 * scale;
    renderer->setViewport({400, 300}, {320, 160}, {(320 - width) / 2, 0, width, 160});
    renderer->beginFrame();
    drawQuad(*renderer, nullptr, {-100, -100, 600, 500}, WHITE);  // spills past the design area
    drawQuad(*renderer, nullptr, {0, 0, 200, 150}, RED);          // its bottom-left quarter
    renderer->endFrame();
    Image image = frame();
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 160);
    EXPECT_TRUE(near(pixelAt(image, 20, 80), BLACK));   // left bar
    EXPECT_TRUE(near(pixelAt(image, 300, 80), BLACK));  // right bar
    EXPECT_TRUE(near(pixelAt(image, 60, 150), RED));
    EXPECT_TRUE(near(pixelAt(image, 60, 10), WHITE));
    EXPECT_TRUE(near(pixelAt(image, 250, 150), WHITE));
}

TEST_P(SdlRendererTest, NestedClipsIntersectAndPopRestores) {
    renderer->beginFrame();
    renderer->pushClip({0, 0, 100, 100});   // left half
    renderer->pushClip({50, 50, 150, 50});  // with the top half: the top-left's right part
    drawQuad(*renderer, nullptr, {0, 0, 200, 100}, RED);
    renderer->popClip();
    drawQuad(*renderer, nullptr, {0, 0, 20, 20}, WHITE);  // back to the left half
    renderer->pushClip({300, 300, 10, 10});               // nothing in view: draws nothing at all
    drawQuad(*renderer, nullptr, {0, 0, 200, 100}, WHITE);
    renderer->popClip();
    renderer->popClip();
    renderer->endFrame();
    Image image = frame();
    EXPECT_TRUE(near(pixelAt(image, 75, 25), RED));
    EXPECT_TRUE(near(pixelAt(image, 25, 25), BLACK));
    EXPECT_TRUE(near(pixelAt(image, 125, 25), BLACK));
    EXPECT_TRUE(near(pixelAt(image, 75, 75), BLACK));
    EXPECT_TRUE(near(pixelAt(image, 10, 90), WHITE));
    EXPECT_TRUE(near(pixelAt(image, 150, 90), BLACK));
}

TEST_P(SdlRendererTest, RejectsPicturesItCannotHold) {
    Image empty;
    EXPECT_FALSE(renderer->createTexture(empty));
    Image inconsistent = solidImage(4, 4, RED);
    inconsistent.rgba.resize(10);
    EXPECT_FALSE(renderer->createTexture(inconsistent));
}

TEST_P(SdlRendererTest, TexturesOutlivingTheirRendererAreHarmless) {
    Ptr<Texture> texture = renderer->createTexture(solidImage(2, 2, RED));
    ASSERT_TRUE(texture);
    renderer.reset();
    texture.reset();  // must not touch the destroyed SDL renderer
}

// A headless run draws frames that nobody presents; the drawing must not pile up behind them.
TEST_P(SdlRendererTest, FramesThatAreNeverPresentedKeepNoMemory) {
    auto frameSized = RendererBackends::create({GetParam()}, 1280, 720);
    ASSERT_TRUE(frameSized.renderer);
    Renderer& r = *frameSized.renderer;
    r.setViewport({1420, 800}, {1280, 720}, {0, 0, 1280, 720});
    Ptr<Texture> picture = r.createTexture(solidImage(64, 64, {200, 100, 50, 200}));
    ASSERT_TRUE(picture);
    auto drawFrames = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            r.beginFrame();
            drawQuad(r, picture.get(), {100, 100, 200, 100}, WHITE);
            r.pushClip({300, 100, static_cast<float>(100 + i % 100), 40});  // a progress bar's clip
            drawQuad(r, picture.get(), {300, 100, 200, 40}, WHITE);
            r.popClip();
            r.endFrame();
        }
    };
    drawFrames(300);  // the driver's own caches fill up first
    const long long before = liveHeapBytes();
    drawFrames(3000);
    EXPECT_LT(liveHeapBytes() - before, 4 << 20) << "bytes kept over 3000 frames";
}

INSTANTIATE_TEST_SUITE_P(Backends, SdlRendererTest,
                         ::testing::Values(RendererBackends::Kind::OFFSCREEN,
                                           RendererBackends::Kind::SOFTWARE),
                         [](const auto& info) { return RendererBackends::name(info.param); });

}  // namespace
