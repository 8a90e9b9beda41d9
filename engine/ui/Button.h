#pragma once

#include <string>

#include "engine/ui/Widget.h"
#include "engine/ui/WidgetPicture.h"

namespace engine {

// A push button with a normal, a pressed and a disabled picture, each a file or a sprite frame.
// Its content size is the normal picture's. While pressed it shows the pressed picture, or, when
// it has none, the normal one zoomed in slightly; while disabled it shows the disabled picture
// when it has one. A touch that ends off the button is cancelled (Widget).
class Button : public Widget {
    friend class TwoPhase;  // create()

public:
    static Ptr<Button> create();
    // Null when the normal picture cannot be loaded (logged). Empty names mean no picture.
    static Ptr<Button> create(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "",
                              TextureResType type = TextureResType::LOCAL);

    // Each returns false (logged) when the picture cannot be loaded; that picture is then empty.
    bool loadTextures(const std::string& normal, const std::string& pressed,
                      const std::string& disabled, TextureResType type = TextureResType::LOCAL);
    bool loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const WidgetPicture& getNormalPicture() const { return _normal; }
    const WidgetPicture& getPressedPicture() const { return _pressed; }
    const WidgetPicture& getDisabledPicture() const { return _disabled; }
    // The picture drawn now, as the button's state selects it.
    const WidgetPicture& getShownPicture() const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    Button() = default;

private:
    float _pictureScale() const;

    WidgetPicture _normal, _pressed, _disabled;
    // The extra scale of the normal picture while pressed without a pressed picture (110 %).
    static constexpr float kZoomScale = 0.1f;
};

}  // namespace engine
