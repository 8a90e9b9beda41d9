#pragma once

#include <string_view>
#include <unordered_map>
#include <vector>

#include <rapidjson/document.h>

// The games of one catalog document that every reader takes (LuCatalog::isUsableGame, the first
// entry of each name), by id and in file order. Built once per load, so that a lookup does not
// walk the catalog: a reader that looked up every game of a large catalog would take the
// square of its size. Valid while its document lives unchanged. Main thread.
class LuGameIndex {
public:
    struct Game {
        std::string_view id;
        const rapidjson::Value* entry;
    };

    // Indexes the "games" of manifest (none when it is null or has no games).
    void build(const rapidjson::Value* manifest);
    void clear();

    // The usable entry named id, or null (none, or the first of that name is unusable).
    const rapidjson::Value* find(std::string_view id) const;
    // The usable games in file order.
    const std::vector<Game>& games() const { return _games; }

private:
    std::unordered_map<std::string_view, const rapidjson::Value*> _byId;  // null: unusable
    std::vector<Game> _games;
};
