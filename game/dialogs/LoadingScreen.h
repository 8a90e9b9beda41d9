#pragma once

#include "engine/scene/ColorLayer.h"

namespace engine {
class Sprite;
}

// The black screen that covers everything while the next play is being made: a promoted game
// in its frame at the centre (the frame alone without one) and the "loading" mark in the
// bottom-right corner. Built hidden, full screen; its owner shows it.
class LoadingScreen : public engine::ColorLayer {
    friend class engine::TwoPhase;  // create()

public:
    static engine::Ptr<LoadingScreen> create();

    engine::Sprite* getMark() const { return mark; }  // null when the frame is missing

protected:
    LoadingScreen() = default;
    bool init() override;

private:
    engine::Sprite* mark = nullptr;
};
