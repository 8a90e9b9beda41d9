#pragma once

#include <functional>
#include <string>

#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/ColorLayer.h"
#include "game/app/ScreenLayout.h"

namespace engine {
class Button;
class Sprite;
}  // namespace engine

// The shape every dialog and panel of the game shares: a full-screen black layer dimmed to 127
// while shown, a centred panel that rises in and leaves upwards, and a blocker that swallows
// every touch its buttons do not take while the dialog is shown. A dialog is built once by its
// owner, kept hidden, and lives as long as the owner; the scene graph owns all of its nodes.
//
// A dialog leaves once: from show() on, the first leaving action (a button's, the tutorial's
// dismissing touch) runs and later ones do nothing until the next show(), so a second quick tap
// cannot advance, replay or change screens a second time. Main thread only.
class Dialog : public engine::ColorLayer {
public:
    void onEnter() override;

    void show();
    void hide();

    bool isShown() const { return isVisible(); }
    bool isLeaving() const { return leaving; }  // a leaving action ran since the last show

protected:
    Dialog() = default;
    bool init() override;  // the build: the layer, the panel, the content, hidden

    // The dialog's own content, added to the panel (or to the dialog itself) in draw order.
    // False fails the build.
    virtual bool buildContent() = 0;
    // Runs as the panel's entrance begins (the cleared dialog starts its stars here).
    virtual void onShowing() {}
    // The last call of the hide, after the dialog went invisible and its blocker was disabled.
    // By default it resumes the play that holds the dialog.
    virtual void onHidden();

    engine::Node& getPanel() const { return *panel; }
    engine::EventListenerTouchOneByOne& getTouchBlocker() const { return *touchBlocker; }

    // A sprite of the sprite sheets on the panel; null (logged) when the frame is missing.
    engine::Sprite* addSprite(const std::string& frame, layout::Point position);
    // A tap button of the sprite sheets on the panel, named `name`, whose action is a leaving
    // one (see above); null when the frame is missing.
    engine::Button* addButton(const std::string& frame, const std::string& name,
                              layout::Point position, std::function<void()> action);
    // Runs `action` if no leaving action ran since the last show.
    void leave(const std::function<void()>& action);
    // On the dialog node: hide, wait as long as the hide lasts, then `then`.
    void hideThen(std::function<void()> then);

    // The nearest ancestor of type T ("the scene that holds the dialog"), or null.
    template <typename T>
    T* findHolder() const {
        for (engine::Node* node = getParent(); node; node = node->getParent())
            if (auto* holder = dynamic_cast<T*>(node))
                return holder;
        return nullptr;
    }

private:
    void _fadeTo(float seconds, uint8_t opacity, std::function<void()> then);

    engine::Node* panel = nullptr;
    engine::Ptr<engine::EventListenerTouchOneByOne> touchBlocker;
    bool leaving = false;
};
