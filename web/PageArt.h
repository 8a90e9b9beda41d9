#pragma once

#include <string>

#include "engine/storage/ResourceGroups.h"

namespace web {

// The levels' pictures as the page fetches them (page.js's art): a group is one pack of the
// chosen profile, laid out under the resource root before the page answers that it is in
// (hs_web_group_arrived).
class PageArt : public engine::ResourceGroups::Source {
public:
    void fetch(const std::string& group, bool needed) override;
};

}  // namespace web
