#pragma once

#include "engine/scene/Scene.h"

namespace engine {

// A scene that shows the change from the running scene to another over a time. Input is off
// while it runs; the incoming scene enters the stage at its start, the outgoing one leaves at
// its end, and then the incoming scene runs on as the running scene.
class TransitionScene : public Scene {
public:
    Scene* getInScene() const { return _in.get(); }
    Scene* getOutScene() const { return _out.get(); }
    float getDuration() const { return _duration; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    TransitionScene() = default;
    bool initWithDuration(float seconds, const Ptr<Scene>& scene);
    // Shows the change at progress t in [0, 1]; t = 1 must leave the incoming scene as it was.
    virtual void _showProgress(float t) = 0;

private:
    friend class Director;  // hands over the outgoing scene, and ends a replaced transition

    void _setOutScene(const Ptr<Scene>& scene) { _out = scene; }
    void _finish();  // ends at once (also used when another scene replaces it meanwhile)

    Ptr<Scene> _in, _out;
    float _duration = 0;
    double _elapsed = 0;
    bool _finished = false;
};

}  // namespace engine
