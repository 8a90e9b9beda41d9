#pragma once

#include <vector>

#include "engine/actions/ActionInterval.h"

namespace engine {

// Runs actions at the same time; it lasts as long as the longest of them.
class Spawn : public ActionInterval {
public:
    // Null (with a log line) when there is no action to run.
    static Ptr<Spawn> create(std::vector<Ptr<FiniteTimeAction>> actions);
    template <typename... A>
    static Ptr<Spawn> create(const Ptr<A>&... actions) {
        return create(std::vector<Ptr<FiniteTimeAction>>{actions...});
    }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    Spawn(Ptr<FiniteTimeAction> first, Ptr<FiniteTimeAction> second);

private:
    Ptr<FiniteTimeAction> _first, _second;  // the shorter one padded with a delay
};

}  // namespace engine
