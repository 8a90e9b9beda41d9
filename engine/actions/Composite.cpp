/*
 * Combines actions into sequences, parallel pairs and endless loops, and bends their progress with
 * easing curves. Sequence and Spawn hold two parts each, so longer lists become nested pairs.
 * Their parts are not stepped: the outermost action turns elapsed time into progress, and update()
 * hands it down, rescaled or eased. RepeatForever steps its inner action with real time instead,
 * because it carries leftover time into the next round. Parts must be started before they are
 * updated.
 */
#include <algorithm>
#include <cmath>

#include "engine/actions/ActionEase.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseBackIn.h"
#include "engine/actions/EaseBackOut.h"
#include "engine/actions/EaseExponentialOut.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Nests the actions in pairs, ((a, b), c) ..., with `pair` making each pair. Null entries are
// left out with a log line naming the maker; null when none is left. A lone action is paired
// with an empty delay.
template <typename Pair, typename MakePair>
Ptr<Pair> _inPairs(std::vector<Ptr<FiniteTimeAction>> actions, const char* maker, MakePair pair) {
    size_t before = actions.size();
    std::erase(actions, nullptr);
    if (actions.size() != before)
        logAt(LogLevel::WARNING, "Action", "%s: %zu null action(s) left out", maker,
              before - actions.size());
    if (actions.empty()) {
        logAt(LogLevel::WARNING, "Action", "%s: no action to run", maker);
        return nullptr;
    }
    if (actions.size() == 1)
        actions.push_back(DelayTime::create(0));
    Ptr<Pair> chain = pair(actions[0], actions[1]);
    for (size_t i = 2; i < actions.size(); ++i)
        chain = pair(chain, actions[i]);
    return chain;
}
}  // namespace

// --- Sequence ---

Ptr<Sequence> Sequence::create(std::vector<Ptr<FiniteTimeAction>> actions) {
    return _inPairs<Sequence>(std::move(actions), "Sequence", [](auto first, auto second) {
        return Ptr<Sequence>(new Sequence(first, second));
    });
}

// The base is initialised before the members, so both durations are read before the pointers are
// moved away.
Sequence::Sequence(Ptr<FiniteTimeAction> first, Ptr<FiniteTimeAction> second)
    : ActionInterval(first->getDuration() + second->getDuration()),
      _actions{std::move(first), std::move(second)} {
    _split = _duration > 0 ? _actions[0]->getDuration() / _duration : 0;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // -1 means that neither part has started, so stop() then has nothing to pass on.
    _last = -1;
}

void Sequence::stop() {
    if (_last != -1)
        _actions[_last]->stop();
    ActionInterval::stop();
}

// Maps the whole progress onto one part. With durations 1 and 3, _split is 0.25: t = 0.125 puts
// the first part at 0.5, and t = 0.625 puts the second at 0.375 / 0.75 = 0.5.
void Sequence::update(float t) {
    int found;
    float localT;
    if (t < _split) {
        found = 0;
        localT = _split > 0 ? t / _split : 1;
    } else {
        found = 1;
        // When the second part takes no time, _split is 1 and the division would be by zero; that
        // part goes straight to its end.
        localT = _split >= 1 ? 1 : (t - _split) / (1 - _split);
    }
    if (found == 1 && _last != 1) {
        // The first action ends before the second begins, even when a long frame skipped it.
        if (_last == -1)
            _actions[0]->startWithTarget(_target);
        _actions[0]->update(1);
        _actions[0]->stop();
    }
    if (found != _last)
        _actions[found]->startWithTarget(_target);
    _actions[found]->update(localT);
    _last = found;
}

// --- Spawn ---

Ptr<Spawn> Spawn::create(std::vector<Ptr<FiniteTimeAction>> actions) {
    return _inPairs<Spawn>(std::move(actions), "Spawn", [](auto first, auto second) {
        return Ptr<Spawn>(new Spawn(first, second));
    });
}

Spawn::Spawn(Ptr<FiniteTimeAction> first, Ptr<FiniteTimeAction> second)
    : ActionInterval(std::max(first->getDuration(), second->getDuration())),
      _first(std::move(first)),
      _second(std::move(second)) {
    // Both parts then run over the whole time; an instant part happens once, at the start.
    const float d1 = _first->getDuration(), d2 = _second->getDuration();
    // The shorter part is padded with a delay. Parts of 1 and 3 seconds become a sequence of 1 + 2
    // seconds beside the 3, so the same t suits both.
    if (d1 > d2)
        _second = Sequence::create(_second, DelayTime::create(d1 - d2));
    else if (d2 > d1)
        _first = Sequence::create(_first, DelayTime::create(d2 - d1));
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _first->startWithTarget(target);
    _second->startWithTarget(target);
}

void Spawn::stop() {
    _first->stop();
    _second->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    _first->update(t);
    _second->update(t);
}

// --- RepeatForever ---

Ptr<RepeatForever> RepeatForever::create(const Ptr<ActionInterval>& action) {
    if (!action) {
        logAt(LogLevel::WARNING, "Action", "RepeatForever: no action to repeat");
        return nullptr;
    }
    return Ptr<RepeatForever>(new RepeatForever(action));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    _inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    _inner->step(dt);
    if (!_inner->isDone())
        return;
    // The time past the end counts towards the next round (once: a frame is one round at most).
    const double over = _inner->getElapsed() - _inner->getDuration();
    // Restarting clears the inner elapsed time, so the excess is read beforehand.
    _inner->startWithTarget(_target);
    // For a 0.5 second round, an excess of 0.02 is stepped as it is, while 2 seconds is cut to
    // 0.4995, short of the end. A round of zero length has no progress to carry over.
    if (_inner->getDuration() > 0 && over > 0)
        _inner->step(static_cast<float>(std::min<double>(over, _inner->getDuration() * 0.999)));
}

// --- easing ---

ActionEase::ActionEase(Ptr<ActionInterval> action)
    : ActionInterval(action->getDuration()), _inner(std::move(action)) {}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // The eased value is not clamped, so the inner action must accept progress below 0 or above 1.
    _inner->update(ease(t));
}

namespace {
constexpr float _overshoot = 1.70158f;
}

float EaseBackIn::ease(float t) const {
    // Dips below zero before rising: t = 0.5 gives about -0.088.
    return t * t * ((_overshoot + 1) * t - _overshoot);
}

float EaseBackOut::ease(float t) const {
    // Shifting t to run from -1 to 0 mirrors EaseBackIn, so t = 0.5 gives about 1.088 before
    // settling at 1.
    t -= 1;
    return t * t * ((_overshoot + 1) * t + _overshoot) + 1;
}

float EaseExponentialOut::ease(float t) const {
    // The power still leaves 1/1024 at t = 1, so the end is set to exactly 1.
    return t >= 1 ? 1 : 1 - std::pow(2.f, -10 * t);
}

}  // namespace engine
