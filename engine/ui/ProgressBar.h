#pragma once

#include <string>

#include "engine/ui/Widget.h"
#include "engine/ui/WidgetPicture.h"

namespace engine {

// A loading bar: its picture shown from the left edge to `percent` of its width (0..100).
// The picture's texture rectangle is cut, so the bar draws one partial quad, not a squeezed
// picture. Its content size is the whole picture's. It takes no touches.
class ProgressBar : public Widget {
    friend class TwoPhase;  // create()

public:
    static Ptr<ProgressBar> create();
    // Null when the picture cannot be loaded (logged).
    static Ptr<ProgressBar> create(const std::string& name, float percent = 0,
                                   TextureResType type = TextureResType::LOCAL);

    bool loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const WidgetPicture& getPicture() const { return _picture; }

    void setPercent(float percent);  // clamped to 0..100
    float getPercent() const { return _percent; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    ProgressBar() = default;

private:
    void _cut();

    WidgetPicture _picture;
    Ptr<SpriteFrame> _whole;  // the loaded frame, of which the shown one is a cut
    float _percent = 0;
};

}  // namespace engine
