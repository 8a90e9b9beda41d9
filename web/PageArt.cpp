#include "web/PageArt.h"

#include <emscripten.h>

namespace web {

namespace {

// clang-format off
EM_JS(void, hs_page_fetch_group, (const char* group, int needed), {
    Module.hsPage.fetchGroup(UTF8ToString(group), needed !== 0);
});
// clang-format on

}  // namespace

void PageArt::fetch(const std::string& group, bool needed) {
    hs_page_fetch_group(group.c_str(), needed ? 1 : 0);
}

}  // namespace web

// The page laid out a group's files.
extern "C" EMSCRIPTEN_KEEPALIVE void hs_web_group_arrived(const char* group) {
    engine::ResourceGroups::getInstance()->arrived(group ? group : "");
}
