#pragma once

#include <string>
#include <vector>

#include "engine/render/null/NullRenderer.h"
#include "engine/render/sdl/PngWriter.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/testing/Harness.h"
#include "tests/engine/PixelTestTools.h"

namespace engine::testing_widgets {

// A plain picture file of the given pixel size in the harness's temporary directory; returns its
// full path.
inline std::string writePicture(const Harness& harness, const std::string& name, int width,
                                int height) {
    const std::string path = harness.writablePath() + name;
    PngWriter::write(pixel_test::solidImage(width, height, {255, 255, 255, 255}), path);
    return path;
}

// Registers a picture file as a sprite frame of that name, the whole texture.
inline void addFrame(const std::string& name, const std::string& file) {
    Texture* texture = TextureCache::getInstance()->addImage(file);
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(texture), name);
}

// Keeps the quads a node draws, to measure them.
class QuadRecorder : public NullRenderer {
public:
    void drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount,
                       const uint16_t* indices, int indexCount, BlendMode blend) override {
        NullRenderer::drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
        quads.push_back({vertices, vertices + vertexCount});
    }

    // The world bounding box of every vertex drawn.
    Rect bounds() const {
        Rect box;
        bool first = true;
        for (const auto& quad : quads) {
            for (const Vertex& v : quad) {
                if (first) {
                    box = {v.position.x, v.position.y, 0, 0};
                    first = false;
                    continue;
                }
                const float minX = std::min(box.getMinX(), v.position.x);
                const float minY = std::min(box.getMinY(), v.position.y);
                const float maxX = std::max(box.getMaxX(), v.position.x);
                const float maxY = std::max(box.getMaxY(), v.position.y);
                box = {minX, minY, maxX - minX, maxY - minY};
            }
        }
        return box;
    }

    std::vector<std::vector<Vertex>> quads;
};

}  // namespace engine::testing_widgets
