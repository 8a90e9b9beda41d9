#pragma once

#include "engine/actions/FadeTo.h"

namespace engine {

// Fades the node's opacity to 255.
class FadeIn : public FadeTo {
public:
    static Ptr<FadeIn> create(float seconds) { return Ptr<FadeIn>(new FadeIn(seconds)); }

protected:
    explicit FadeIn(float seconds) : FadeTo(seconds, 255) {}
};

}  // namespace engine
