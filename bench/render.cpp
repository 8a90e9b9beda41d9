// Drawing and loading speed: a software-rendered frame of a play screen's size, and the
// asynchronous load of the start-up sheets and a background.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "engine/render/TextureCache.h"
#include "engine/render/sdl/JpegWriter.h"
#include "engine/render/sdl/PngWriter.h"
#include "engine/render/sdl/RendererBackends.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/Files.h"
#include "engine/testing/Harness.h"
#include "engine/testing/TempDir.h"

using namespace engine;

namespace {

// Makes a picture of random colours. The seed is the caller's, so the same arguments give the same
// picture in each run.
Image noise(int width, int height, bool translucent, unsigned seed) {
    Image image;
    image.width = width, image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    std::minstd_rand random(seed);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        // One draw has more than 24 random bits, enough for the three colour bytes.
        const unsigned value = random();
        image.rgba[i] = value & 0xFF, image.rgba[i + 1] = (value >> 8) & 0xFF;
        image.rgba[i + 2] = (value >> 16) & 0xFF;
        // The translucent alpha climbs by one a pixel and wraps after 255: pixel 300 gets 44. In a
        // picture 80 wide the second row therefore starts at 80, and the sprites mix clear,
        // partial and full cover.
        image.rgba[i + 3] = translucent ? static_cast<uint8_t>((i / 4) % 256) : 255;
    }
    return image;
}

// The folder outlives a single benchmark call, so later repetitions find the pictures the first
// one wrote.
std::string benchFolder() {
    static const TempDir folder("hs-bench-render");  // removed when the process ends
    return folder.path();
}

void BM_SoftwareFrame(benchmark::State& state) {
    Harness::Options options;
    // Frame and design size are equal, so that the view has no scaling to do between them.
    options.frameSize = {1420, 800};
    options.designSize = {1420, 800};
    Harness harness(options);
    // The renderer is replaced before any texture is made, because the textures below are created
    // by the renderer that will draw them.
    harness.director().setRenderer(
        RendererBackends::create({RendererBackends::Kind::SOFTWARE}, 1420, 800).renderer);
    Renderer* renderer = harness.director().getRenderer();

    Ptr<Scene> scene = Scene::create();
    Ptr<Sprite> background =
        Sprite::createWithTexture(renderer->createTexture(noise(1420, 800, false, 1)).get());
    background->setPosition(710, 400);
    scene->addChild(background);
    // One texture serves all 60 objects; they differ in position alone.
    Ptr<Texture> objectPicture = renderer->createTexture(noise(80, 80, true, 2));
    for (int i = 0; i < 60; ++i) {
        Ptr<Sprite> object = Sprite::createWithTexture(objectPicture.get());
        // Twelve columns by five rows: object 59 is in column 11, row 4, at (1270, 660).
        object->setPosition(60 + (i % 12) * 110, 100 + (i / 12) * 140);
        scene->addChild(object);
    }
    harness.runScene(scene);
    for (auto _ : state)
        harness.director().mainLoop();
}
BENCHMARK(BM_SoftwareFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_AsyncLoadOfTwoSheetsAndABackground(benchmark::State& state) {
    const std::string folder = benchFolder();
    RendererBackends::installPictureAndTextServices();
    // The first sheet stands for all three files: they are written together, before any timing
    // starts.
    if (!std::filesystem::exists(folder + "ui1.png")) {
        // Sheets are packed interface art: shaded shapes with soft edges on clear ground.
        for (const char* name : {"ui1.png", "ui2.png"}) {
            Image sheet;
            sheet.width = sheet.height = 2048;
            sheet.rgba.resize(2048 * 2048 * 4);
            for (int y = 0; y < 2048; ++y) {
                for (int x = 0; x < 2048; ++x) {
                    uint8_t* p = &sheet.rgba[(static_cast<size_t>(y) * 2048 + x) * 4];
                    const int cx = x % 128 - 64, cy = y % 128 - 64;
                    // Positive inside a disc of radius 60 (60 squared is 3600) centred in each
                    // 128-pixel cell, negative outside it.
                    const int inside = 3600 - (cx * cx + cy * cy);
                    p[0] = static_cast<uint8_t>(x / 8), p[1] = static_cast<uint8_t>(y / 8);
                    p[2] = static_cast<uint8_t>((x ^ y) & 0xFF);
                    // The clamp makes the soft edge: the centre gives 900 and so 255, a point 55
                    // pixels out gives 575 / 4 = 143, and anything beyond the disc gives 0.
                    p[3] = static_cast<uint8_t>(std::clamp(inside / 4, 0, 255));
                }
            }
            PngWriter::write(sheet, folder + name);
        }
        Image background = noise(1420, 900, false, 4);
        JpegWriter::write(background, folder + "main.jpg", 90);
    }
    Harness::Options options;
    options.resourceRoot = folder;
    Harness harness(options);
    harness.director().setRenderer(
        RendererBackends::create({RendererBackends::Kind::SOFTWARE}, 1420, 800).renderer);
    Scheduler scheduler;
    for (auto _ : state) {
        // A new cache for each iteration, so that no picture is found already loaded from the one
        // before.
        TextureCache cache(harness.director().getRenderer(), &scheduler);
        int delivered = 0;
        for (const char* name : {"ui1.png", "ui2.png", "main.jpg"})
            cache.addImageAsync(name, [&](Texture* texture) { delivered += texture != nullptr; });
        // The callbacks hold a reference to the counter, so the iteration must not end before all
        // three have come. No director frame runs here, so the loop runs the scheduler's
        // main-thread tasks itself.
        while (delivered < 3) {
            scheduler.runMainThreadTasks();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
}
BENCHMARK(BM_AsyncLoadOfTwoSheetsAndABackground)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
