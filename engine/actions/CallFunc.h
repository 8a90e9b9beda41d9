/*
 * Wraps a function as an instant action, with update() making the call whatever progress it is
 * given.
 */
#pragma once

#include <functional>

#include "engine/actions/ActionInstant.h"

namespace engine {

// Calls a function once.
class CallFunc : public ActionInstant {
public:
    static Ptr<CallFunc> create(std::function<void()> function) {
        return Ptr<CallFunc>(new CallFunc(std::move(function)));
    }
    void update(float) override {
        // Calling an empty std::function would throw, so an empty one does nothing.
        if (_function)
            _function();
    }

protected:
    explicit CallFunc(std::function<void()> function) : _function(std::move(function)) {}

private:
    std::function<void()> _function;
};

}  // namespace engine
