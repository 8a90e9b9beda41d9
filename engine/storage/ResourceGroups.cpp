/*
 * Tracks which named groups are in and holds callbacks until theirs arrives. The sets limit the
 * source to one request ahead and one needed request per group, and arrived() hands the waiting
 * callbacks to the scheduler.
 */
#include "engine/storage/ResourceGroups.h"

#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"

namespace engine {

ResourceGroups* ResourceGroups::getInstance() {
    static ResourceGroups groups;
    return &groups;
}

void ResourceGroups::setSource(std::unique_ptr<Source> source) {
    // Callbacks still waiting on the previous source are dropped without being run.
    _source = std::move(source);
    _in.clear();
    _askedAhead.clear();
    _needed.clear();
    _waiters.clear();
}

bool ResourceGroups::isIn(const std::string& group) const {
    return !_source || _in.count(group) > 0;
}

void ResourceGroups::whenIn(const std::string& group, std::function<void()> ready) {
    if (isIn(group)) {
        ready();
        return;
    }
    // Queued before the fetch, so a source that calls arrived() from inside fetch() still finds
    // it.
    _waiters[group].push_back(std::move(ready));
    if (_needed.insert(group).second)
        _source->fetch(group, true);
}

void ResourceGroups::fetchAhead(const std::string& group) {
    if (!isIn(group) && !_needed.count(group) && _askedAhead.insert(group).second)
        _source->fetch(group, false);
}

void ResourceGroups::arrived(const std::string& group) {
    // A repeated arrival stops here.
    if (!_source || !_in.insert(group).second)
        return;
    auto waiting = _waiters.find(group);
    if (waiting == _waiters.end())
        return;
    std::vector<std::function<void()>> ready = std::move(waiting->second);
    _waiters.erase(waiting);
    // The source answers from outside the frame (a page's fetch); the game goes on in a frame.
    Director::getInstance()->getScheduler()->performFunctionInMainThread([ready] {
        for (const auto& run : ready)
            run();
    });
}

}  // namespace engine
