#pragma once

#include "engine/actions/FadeTo.h"

namespace engine {

// Fades the node's opacity to 0.
class FadeOut : public FadeTo {
public:
    static Ptr<FadeOut> create(float seconds) { return Ptr<FadeOut>(new FadeOut(seconds)); }

protected:
    explicit FadeOut(float seconds) : FadeTo(seconds, 0) {}
};

}  // namespace engine
