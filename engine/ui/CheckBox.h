#pragma once

#include <functional>
#include <string>

#include "engine/ui/Widget.h"
#include "engine/ui/WidgetPicture.h"

namespace engine {

// A switch: a background with a check mark over it while selected. A completed tap toggles the
// selection and tells the event listener; setSelected changes it silently. The selected
// background is the background shown while the box is pressed; the disabled pictures, when
// given, replace the background and the mark while the box is disabled. Its content size is
// the background's.
class CheckBox : public Widget {
    friend class TwoPhase;  // create()

public:
    enum class EventType { SELECTED, UNSELECTED };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    static Ptr<CheckBox> create();
    // Null when the background cannot be loaded (logged). Empty names mean no picture.
    static Ptr<CheckBox> create(const std::string& background,
                                const std::string& backgroundSelected, const std::string& cross,
                                TextureResType type = TextureResType::LOCAL);
    static Ptr<CheckBox> create(const std::string& background,
                                const std::string& backgroundSelected, const std::string& cross,
                                const std::string& backgroundDisabled,
                                const std::string& crossDisabled,
                                TextureResType type = TextureResType::LOCAL);

    // False (logged) when a picture cannot be loaded; that picture is then empty.
    bool loadTextures(const std::string& background, const std::string& backgroundSelected,
                      const std::string& cross, const std::string& backgroundDisabled,
                      const std::string& crossDisabled,
                      TextureResType type = TextureResType::LOCAL);
    bool loadTextureBackGround(const std::string& name,
                               TextureResType type = TextureResType::LOCAL);
    bool loadTextureBackGroundSelected(const std::string& name,
                                       TextureResType type = TextureResType::LOCAL);
    bool loadTextureFrontCross(const std::string& name,
                               TextureResType type = TextureResType::LOCAL);
    bool loadTextureBackGroundDisabled(const std::string& name,
                                       TextureResType type = TextureResType::LOCAL);
    bool loadTextureFrontCrossDisabled(const std::string& name,
                                       TextureResType type = TextureResType::LOCAL);

    void setSelected(bool selected) { _selected = selected; }
    bool isSelected() const { return _selected; }
    void addEventListener(EventCallback callback) { _eventCallback = std::move(callback); }

    // The pictures drawn now: the background, and the mark (null while unselected).
    const WidgetPicture& getShownBackground() const;
    const WidgetPicture* getShownCross() const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    CheckBox() = default;
    void _onReleased() override;

private:
    WidgetPicture _background, _backgroundSelected, _cross, _backgroundDisabled, _crossDisabled;
    bool _selected = false;
    EventCallback _eventCallback;
};

}  // namespace engine
