#include "game/moregames/LuPromotion.h"

#include <fstream>
#include <random>
#include <vector>

#include "engine/storage/Files.h"
#include "game/moregames/LuCatalog.h"
#include "game/moregames/LuGamesManager.h"
#include "game/moregames/LuNativeApps.h"

namespace {

struct Candidate {
    std::string id;
    std::string bundleId;
    int weight;
};

// One value from the system's random device, read afresh at every draw.
uint32_t _randomSeed() {
    uint32_t seed = 0;
    std::ifstream device("/dev/urandom", std::ios::binary);
    if (!device.read(reinterpret_cast<char*>(&seed), sizeof seed)) {
        seed = std::random_device()();
    }
    return seed;
}

// Takes out every candidate that matches by moving the last candidate into its place, then
// looking at that one next.
template <typename Predicate>
void _removeSwapping(std::vector<Candidate>& candidates, Predicate matches) {
    for (size_t i = 0; i < candidates.size();) {
        if (matches(candidates[i])) {
            candidates[i] = candidates.back();
            candidates.pop_back();
        } else {
            ++i;
        }
    }
}

}  // namespace

std::string LuPromotion::drawFeaturePath() {
    LuGamesManager* games = LuGamesManager::getInstance();
    std::vector<Candidate> candidates;
    for (const LuGameIndex::Game& game : games->getGameIndex().games()) {
        candidates.push_back({std::string(game.id), LuCatalog::readText(*game.entry, "bundleId"),
                              LuCatalog::readInt(*game.entry, "weight")});
    }
    // Unlisted games go first, so the platform is asked only about listed ones.
    _removeSwapping(candidates, [](const Candidate& c) { return c.weight < 1; });
    _removeSwapping(candidates,
                    [](const Candidate& c) { return LuNativeApps::isInstalledApp(c.bundleId); });
    if (candidates.empty()) {
        return "";
    }
    // Summed in 64 bits: weights are 32-bit, so their total may not fit in 32.
    int64_t total = 0;
    for (const Candidate& c : candidates) {
        total += c.weight;
    }
    std::mt19937 generator(_randomSeed());
    const int64_t r = std::uniform_int_distribution<int64_t>(1, total)(generator);
    const Candidate* chosen = &candidates.back();
    int64_t sum = 0;
    for (const Candidate& c : candidates) {
        sum += c.weight;
        if (sum >= r) {
            chosen = &c;
            break;
        }
    }
    const std::string path =
        LuCatalog::picturePath(games->getWritablePath(), LuCatalog::featureName(chosen->id));
    if (engine::Files::getInstance()->isFileExist(path)) {
        return path;
    }
    games->downloadManifestImages(chosen->id);
    return "";
}

std::string LuPromotion::gameIdForPath(const std::string& path) {
    LuGamesManager* games = LuGamesManager::getInstance();
    if (path.empty()) {
        return "";
    }
    for (const LuGameIndex::Game& game : games->getGameIndex().games()) {
        if (LuCatalog::picturePath(games->getWritablePath(), LuCatalog::featureName(game.id)) ==
            path) {
            return std::string(game.id);
        }
    }
    return "";
}
