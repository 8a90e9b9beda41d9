/*
 * Passes requests for groups of art to the page's script and, polling on the engine's scheduler,
 * hands the groups that have since arrived to ResourceGroups.
 */
#include "web/PageArt.h"

#include <emscripten.h>

#include <cstdlib>
#include <sstream>

#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"

namespace web {

namespace {

// clang-format off
EM_JS(void, hs_page_fetch_group, (const char* group, int needed), {
    Module.hsPage.fetchGroup(UTF8ToString(group), needed !== 0);
});
// The groups laid out since the last call, one a line; null when none.
EM_JS(char*, hs_page_take_arrived_groups, (), {
    const groups = Module.hsPage.takeArrivedGroups();
    return groups.length ? stringToNewUTF8(groups.join("\n")) : 0;
});
// clang-format on

}  // namespace

PageArt::PageArt() {
    engine::Director::getInstance()->getScheduler()->scheduleUpdate(this, 0,
                                                                    [](float) { _takeArrivals(); });
}

PageArt::~PageArt() {
    // The director may already be gone at shutdown, and its scheduler is then out of reach.
    if (engine::Director* director = engine::Director::getInstanceIfAlive())
        director->getScheduler()->unscheduleUpdate(this);
}

void PageArt::fetch(const std::string& group, bool needed) {
    hs_page_fetch_group(group.c_str(), needed ? 1 : 0);
}

void PageArt::_takeArrivals() {
    char* arrived = hs_page_take_arrived_groups();
    if (!arrived)
        return;
    std::istringstream lines(arrived);
    // stringToNewUTF8 allocated the text on the C heap, so it is freed here; the stream reads from
    // its own copy.
    free(arrived);
    // One call per line: "a\nb" reports a, then b.
    for (std::string group; std::getline(lines, group);)
        engine::ResourceGroups::getInstance()->arrived(group);
}

}  // namespace web
