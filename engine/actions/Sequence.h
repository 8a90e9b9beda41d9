#pragma once

#include <vector>

#include "engine/actions/ActionInterval.h"

namespace engine {

// Runs actions one after another; each starts from where the one before left the node. Its
// duration is the sum of theirs.
class Sequence : public ActionInterval {
public:
    // Null (with a log line) when there is no action to run.
    static Ptr<Sequence> create(std::vector<Ptr<FiniteTimeAction>> actions);
    template <typename... A>
    static Ptr<Sequence> create(const Ptr<A>&... actions) {
        return create(std::vector<Ptr<FiniteTimeAction>>{actions...});
    }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    Sequence(Ptr<FiniteTimeAction> first, Ptr<FiniteTimeAction> second);

private:
    Ptr<FiniteTimeAction> _actions[2];
    float _split;    // the fraction of the time at which the second action takes over
    int _last = -1;  // the action updated last: -1 none yet, 0 or 1
};

}  // namespace engine
