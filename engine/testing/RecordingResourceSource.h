#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/storage/ResourceGroups.h"

namespace engine {

// A source of resource groups that records what it is asked for (group, needed), in order; the
// test answers as a page's fetch would. The list outlives the source.
class RecordingResourceSource : public ResourceGroups::Source {
public:
    explicit RecordingResourceSource(std::vector<std::pair<std::string, bool>>& asked)
        : _asked(asked) {}
    void fetch(const std::string& group, bool needed) override {
        _asked.emplace_back(group, needed);
    }

private:
    std::vector<std::pair<std::string, bool>>& _asked;
};

}  // namespace engine
