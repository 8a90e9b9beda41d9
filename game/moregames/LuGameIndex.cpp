/*
 * Indexes a catalog document without copying it: build fills a map and an ordered list with views
 * and pointers into the document, which find then reads.
 */
#include "game/moregames/LuGameIndex.h"

#include "game/moregames/LuCatalog.h"

void LuGameIndex::build(const rapidjson::Value* manifest) {
    clear();
    const rapidjson::Value* games = LuCatalog::getGames(manifest);
    if (games == nullptr) {
        return;
    }
    _byId.reserve(games->MemberCount());
    for (const auto& game : games->GetObject()) {
        const std::string_view id(game.name.GetString(), game.name.GetStringLength());
        const bool usable = LuCatalog::isUsableGame(game.name, game.value);
        // The first entry of a name decides, usable or not.
        if (_byId.emplace(id, usable ? &game.value : nullptr).second && usable) {
            _games.push_back({id, &game.value});
        }
    }
}

void LuGameIndex::clear() {
    _byId.clear();
    _games.clear();
}

const rapidjson::Value* LuGameIndex::find(std::string_view id) const {
    const auto it = _byId.find(id);
    return it == _byId.end() ? nullptr : it->second;
}
