#pragma once

#include <string>

#include "engine/storage/ResourceGroups.h"

namespace web {

// The levels' pictures as the page fetches them (page.js's art): a group is one pack of the
// chosen profile, laid out under the resource root before the page counts it as in. The page
// never calls into the program from its fetches' callbacks (they may come while an automation
// command's frame sleeps, when the program must not be entered): each frame asks the page which
// groups have come in since.
class PageArt : public engine::ResourceGroups::Source {
public:
    PageArt();
    ~PageArt() override;

    void fetch(const std::string& group, bool needed) override;

private:
    static void _takeArrivals();
};

}  // namespace web
