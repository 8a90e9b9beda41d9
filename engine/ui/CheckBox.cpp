/*
 * Keeps one ticked flag and draws up to two layers from it: a background chosen by the enabled and
 * highlighted flags, and a cross on top while ticked. Both choices are made again at each draw, so
 * changing the flag is enough to change the look. A release flips the flag and then tells the
 * callback.
 */
#include "engine/ui/CheckBox.h"

namespace engine {

Ptr<CheckBox> CheckBox::create() {
    Ptr<CheckBox> box = TwoPhase::create<CheckBox>();
    if (box)
        box->setTouchEnabled(true);
    return box;
}

Ptr<CheckBox> CheckBox::create(const std::string& background, const std::string& backgroundSelected,
                               const std::string& cross, TextureResType type) {
    return create(background, backgroundSelected, cross, "", "", type);
}

Ptr<CheckBox> CheckBox::create(const std::string& background, const std::string& backgroundSelected,
                               const std::string& cross, const std::string& backgroundDisabled,
                               const std::string& crossDisabled, TextureResType type) {
    Ptr<CheckBox> box = create();
    if (!box)
        return nullptr;
    box->loadTextures(background, backgroundSelected, cross, backgroundDisabled, crossDisabled,
                      type);
    // Only the background is required, as it gives the box its size; a failed cross or state
    // picture still yields a box.
    return box->_background.isLoaded() ? box : nullptr;
}

bool CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type) {
    // Every picture is tried, so one bad name leaves the others in place.
    bool loaded = loadTextureBackGround(background, type);
    // The load stands left of && on purpose: with loaded first, an earlier failure would
    // short-circuit and skip this picture. If only the background fails, the other four are still
    // loaded and the result is false.
    loaded = loadTextureBackGroundSelected(backgroundSelected, type) && loaded;
    loaded = loadTextureFrontCross(cross, type) && loaded;
    loaded = loadTextureBackGroundDisabled(backgroundDisabled, type) && loaded;
    return loadTextureFrontCrossDisabled(crossDisabled, type) && loaded;
}

bool CheckBox::loadTextureBackGround(const std::string& name, TextureResType type) {
    const bool loaded = _background.load(name, type);
    // The background alone sets the content size, even when its load failed; the other pictures
    // never change it.
    setContentSize(_background.getSize());
    return loaded;
}

bool CheckBox::loadTextureBackGroundSelected(const std::string& name, TextureResType type) {
    return _backgroundSelected.load(name, type);
}

bool CheckBox::loadTextureFrontCross(const std::string& name, TextureResType type) {
    return _cross.load(name, type);
}

bool CheckBox::loadTextureBackGroundDisabled(const std::string& name, TextureResType type) {
    return _backgroundDisabled.load(name, type);
}

bool CheckBox::loadTextureFrontCrossDisabled(const std::string& name, TextureResType type) {
    return _crossDisabled.load(name, type);
}

const WidgetPicture& CheckBox::getShownBackground() const {
    // Disabled is settled first, so a box that is both disabled and highlighted does not show the
    // selected background.
    if (!isEnabled())
        return _backgroundDisabled.isLoaded() ? _backgroundDisabled : _background;
    if (isHighlighted() && _backgroundSelected.isLoaded())
        return _backgroundSelected;
    return _background;
}

const WidgetPicture* CheckBox::getShownCross() const {
    if (!_selected)
        return nullptr;
    // The && binds tighter than the ?:, so the disabled cross needs both conditions. While ticked
    // the result is never null, though the plain cross it points to may have no picture loaded.
    return !isEnabled() && _crossDisabled.isLoaded() ? &_crossDisabled : &_cross;
}

void CheckBox::_onReleased() {
    // Flipped before the callback runs, so a handler that asks the box sees the new state: an
    // unticked box becomes ticked and reports SELECTED.
    _selected = !_selected;
    if (_eventCallback)
        _eventCallback(this, _selected ? EventType::SELECTED : EventType::UNSELECTED);
}

void CheckBox::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const Size& size = getContentSize();
    const Vec2 centre(size.width * 0.5f, size.height * 0.5f);
    // The background goes first so that the cross lands over it; both share one centre, so a cross
    // of another size still sits in the middle.
    getShownBackground().draw(renderer, nodeToWorld, *this, centre);
    if (const WidgetPicture* cross = getShownCross())
        cross->draw(renderer, nodeToWorld, *this, centre);
}

}  // namespace engine
