#include "engine/ui/ProgressBar.h"

#include <algorithm>
#include <cmath>

namespace engine {

Ptr<ProgressBar> ProgressBar::create() {
    return TwoPhase::create<ProgressBar>();
}

Ptr<ProgressBar> ProgressBar::create(const std::string& name, float percent, TextureResType type) {
    Ptr<ProgressBar> bar = create();
    if (!bar || !bar->loadTexture(name, type) || !bar->_whole)
        return nullptr;
    bar->setPercent(percent);
    return bar;
}

bool ProgressBar::loadTexture(const std::string& name, TextureResType type) {
    const bool loaded = _picture.load(name, type);
    _whole = _picture.getSpriteFrame();
    setContentSize(_picture.getSize());
    _cut();
    return loaded;
}

void ProgressBar::setPercent(float percent) {
    // NaN would slip through a clamp and poison the cut.
    const float clamped = std::isnan(percent) ? 0 : std::clamp(percent, 0.0f, 100.0f);
    if (clamped == _percent)
        return;
    _percent = clamped;
    _cut();
}

void ProgressBar::_cut() {
    if (!_whole)
        return;
    // In the original picture the texture rectangle covers [left, left + width) of its width
    // (a trimmed frame covers less); keep the part left of the fill line, anchored where it was.
    const Rect& rect = _whole->getRectInPixels();
    const Size original = _whole->getOriginalSizeInPixels();
    const Vec2 offset = _whole->getOffsetInPixels();
    const float left = (original.width - rect.size.width) * 0.5f + offset.x;
    const float fillLine = original.width * _percent / 100;
    const float width = std::clamp(fillLine - left, 0.0f, rect.size.width);
    if (width == rect.size.width) {
        _picture.showFrame(_whole.get());
        return;
    }
    // A rotated frame's upright width runs along the texture's y axis; the sprite maps the
    // rectangle's upright size either way, so only that width changes.
    const Rect cut(rect.origin.x, rect.origin.y, width, rect.size.height);
    const Vec2 cutOffset(left + width * 0.5f - original.width * 0.5f, offset.y);
    _picture.showFrame(
        SpriteFrame::create(_whole->getTexture(), cut, _whole->isRotated(), cutOffset, original)
            .get());
}

void ProgressBar::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (_percent <= 0)
        return;
    const Size& size = getContentSize();
    _picture.draw(renderer, nodeToWorld, *this, {size.width * 0.5f, size.height * 0.5f});
}

}  // namespace engine
