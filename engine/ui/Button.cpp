/*
 * Loads up to three pictures and picks one afresh at each draw from the enabled and highlighted
 * flags, so no picture has to be swapped when the state changes. The picture choice and the zoom
 * are worked out separately from the same flags and must stay in step.
 */
#include "engine/ui/Button.h"

namespace engine {

Ptr<Button> Button::create() {
    Ptr<Button> button = TwoPhase::create<Button>();
    if (button)
        button->setTouchEnabled(true);
    return button;
}

Ptr<Button> Button::create(const std::string& normal, const std::string& pressed,
                           const std::string& disabled, TextureResType type) {
    // Without its pressed or disabled picture (logged) a button still works; not without the
    // normal one.
    Ptr<Button> button = create();
    if (!button)
        return nullptr;
    button->loadTextures(normal, pressed, disabled, type);
    // Returning null here drops the only reference this function holds to the half-made button.
    return button->_normal.isLoaded() ? button : nullptr;
}

bool Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled, TextureResType type) {
    // All three are tried, so one bad name leaves the others in place.
    const bool normalLoaded = loadTextureNormal(normal, type);
    const bool pressedLoaded = loadTexturePressed(pressed, type);
    const bool disabledLoaded = loadTextureDisabled(disabled, type);
    return normalLoaded && pressedLoaded && disabledLoaded;
}

bool Button::loadTextureNormal(const std::string& name, TextureResType type) {
    const bool loaded = _normal.load(name, type);
    // Also set after a failed load, so the size follows the picture as it now is, not the former
    // one.
    setContentSize(_normal.getSize());
    return loaded;
}

bool Button::loadTexturePressed(const std::string& name, TextureResType type) {
    return _pressed.load(name, type);
}

bool Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    return _disabled.load(name, type);
}

const WidgetPicture& Button::getShownPicture() const {
    if (!isEnabled() && _disabled.isLoaded())
        return _disabled;
    if (isEnabled() && isHighlighted() && _pressed.isLoaded())
        return _pressed;
    return _normal;
}

float Button::_pictureScale() const {
    const bool zoomed = isEnabled() && isHighlighted() && !_pressed.isLoaded();
    // The exact case in which a highlighted button falls back to the normal picture: 1 + 0.1 draws
    // a width of 100 as 110, while the content size stays 100.
    return zoomed ? 1 + kZoomScale : 1;
}

void Button::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const Size& size = getContentSize();
    getShownPicture().draw(renderer, nodeToWorld, *this, {size.width * 0.5f, size.height * 0.5f},
                           _pictureScale());
}

}  // namespace engine
