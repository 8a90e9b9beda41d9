/*
 * Swaps sprites between their own pictures and finer ones as the scale crosses two limits. add()
 * fills the list, scaleChanged() starts the decodes or goes back, and detach() empties the list
 * before the sprites go. Arrivals are matched to the current zoom-in by generation.
 */
#include "game/play/ZoomArt.h"

#include <array>

#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

std::string ZoomArt::finerFolder(const std::string& folder) {
    static constexpr std::array<const char*, 4> kCoarseToFine = {"480p", "720p", "1080p", "2k"};
    // Stops one short of the end, so "2k" finds nothing finer and the index stays in range.
    for (size_t i = 0; i + 1 < kCoarseToFine.size(); ++i) {
        if (folder == kCoarseToFine[i])
            return kCoarseToFine[i + 1];
    }
    return {};
}

void ZoomArt::add(engine::Sprite* sprite, const std::string& path) {
    // Without a finer folder the list stays empty, which makes scaleChanged() return at once.
    if (_finer.empty() || !sprite)
        return;
    _entries.push_back({sprite, path, sprite->getTexture(), nullptr});
}

void ZoomArt::scaleChanged(float scale) {
    if (_entries.empty())
        return;
    // Between the limits nothing changes: 1.2 stays coarse on the way up and sharp on the way down
    // from 1.4, so a small wobble does not reload pictures.
    if (!_sharp && scale > kSharpFrom) {
        _sharp = true;
        ++_generation;
        _next = 0;
        _inFlight = 0;
        _askForMore();
    } else if (_sharp && scale < kCoarseBelow) {
        _sharp = false;
        ++_generation;
        _backToOwn();
    }
}

void ZoomArt::detach() {
    _entries.clear();
    _sharp = false;
    ++_generation;
}

void ZoomArt::_askForMore() {
    // A few at a time, as the play's preload asks: a headless frame waits for every decode
    // asked for before it.
    const int most = engine::TextureCache::workerCount();
    while (_sharp && _inFlight < most && _next < _entries.size()) {
        const size_t index = _next++;
        ++_inFlight;
        engine::TextureCache::getInstance()->addImageAsync(
            _finer + "/" + _entries[index].path,
            [self = engine::Ptr<ZoomArt>(this), asked = _generation,
             index](engine::Texture* texture) {
                if (asked != self->_generation)
                    return;
                --self->_inFlight;
                self->_arrived(index, texture);
                self->_askForMore();
            });
    }
}

void ZoomArt::_arrived(size_t index, engine::Texture* texture) {
    if (!texture || index >= _entries.size())
        return;  // the cache has said why; that sprite stays as it is
    Entry& entry = _entries[index];
    entry.finer = texture;
    entry.sprite->setTextureKeepingSize(texture);
}

void ZoomArt::_backToOwn() {
    for (Entry& entry : _entries) {
        if (entry.finer) {
            // The sprite gets its own picture before the hold on the finer one is dropped.
            entry.sprite->setTextureKeepingSize(entry.own.get());
            entry.finer = nullptr;
        }
    }
    // The finer pictures are held by the cache alone now.
    engine::TextureCache::getInstance()->removeUnusedTextures();
}
