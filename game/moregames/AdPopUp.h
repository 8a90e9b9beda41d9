#pragma once

#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/ColorLayer.h"
#include "engine/ui/Button.h"

// The full-screen pop-up that promotes one of the maker's other games: its feature picture in
// the "ad-bg" frame with a store badge and a close button. Built hidden; while shown it swallows
// every touch that its own buttons do not take.
class AdPopUp : public engine::ColorLayer {
    friend class engine::TwoPhase;  // create()

public:
    static engine::Ptr<AdPopUp> create();

    bool init() override;
    void onEnter() override;

    bool isGotAd();  // without a picture it asks once more, so a missing picture is requested
    void show();
    void hide();

protected:
    AdPopUp() = default;

private:
    engine::Node* content = nullptr;
    engine::Button* adButton = nullptr;  // null when no picture was available at creation
    engine::Ptr<engine::EventListenerTouchOneByOne> touchListener;
};
