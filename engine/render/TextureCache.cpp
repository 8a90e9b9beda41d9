/*
 * Loads picture files into textures and keeps one texture for each full path. addImage does all
 * its work in the calling thread; addImageAsync queues a request, a worker reads and decodes the
 * file, and _finish makes the texture on the main thread and calls the completions. The queue, the
 * epoch and the stop flag are shared with the workers under _mutex, while _textures and _waiting
 * belong to the main thread and take no lock.
 */
#include "engine/render/TextureCache.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/PictureHeader.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/storage/Files.h"

namespace engine {

namespace {

// Reads and decodes one picture file; any thread.
bool _decodeFile(const std::string& fullPath, Image& image) {
    ImageDecoder* decoder = ImageDecoder::get();
    if (!decoder) {
        log("texture %s: no picture decoder is installed", fullPath.c_str());
        return false;
    }
    std::vector<uint8_t> bytes = Files::getInstance()->getDataFromFile(fullPath);
    if (bytes.empty()) {
        log("texture %s: the file cannot be read", fullPath.c_str());
        return false;
    }
    std::string error;
    if (!decoder->decode(bytes, image, error)) {
        log("texture %s: not a picture that can be decoded (%s)", fullPath.c_str(), error.c_str());
        return false;
    }
    return true;
}

// About how many frames a device spends decoding a picture, from the size its header declares:
// one for each half a million pixels, nothing for a small one. Only held results use it.
int _expectedDecodeFrames(const std::string& fullPath) {
    constexpr size_t kHeaderBytes = 4096;
    constexpr int64_t kPixelsPerFrame = 500000;
    PictureSize size;
    if (!readPictureSize(Files::getInstance()->getFileHead(fullPath, kHeaderBytes), size))
        return 0;
    // The division rounds down: 1024 x 1024 gives 2 frames and 512 x 512 gives 0. A size that
    // cannot be found in the bytes read counts as 0 too.
    return static_cast<int>(int64_t{size.width} * size.height / kPixelsPerFrame);
}

// Hands an answer known at once to a later main-thread step, as a decoded one would arrive.
void _deliverLater(Scheduler& scheduler, TextureCache::Completion completion,
                   Ptr<Texture> texture) {
    // The captured Ptr keeps the texture alive even if the cache is purged before this step runs.
    scheduler.performFunctionInMainThread([completion = std::move(completion), texture] {
        if (completion)
            completion(texture.get());
    });
}

}  // namespace

TextureCache* TextureCache::getInstance() {
    static TextureCache instance(nullptr, nullptr);
    return &instance;
}

TextureCache::TextureCache(Renderer* renderer, Scheduler* scheduler)
    : _fixedRenderer(renderer), _fixedScheduler(scheduler) {}

TextureCache::~TextureCache() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _alive.reset();  // results still on their way are dropped
        // Set under the lock, so that a worker cannot test the flag, miss the change and then
        // sleep through the notification.
        _stopping = true;
    }
    _wake.notify_all();
    // Joined after the lock is released, because a worker needs _mutex to see the flag and leave.
    for (std::thread& worker : _workers)
        worker.join();
}

int TextureCache::workerCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown, which gives 2 workers here.
    return static_cast<int>(std::clamp(cores, 2u, 4u));
}

// A renderer given to the constructor wins. The shared instance has none and asks the director
// anew at each call, as it may be absent or have changed.
Renderer* TextureCache::_renderer() const {
    if (_fixedRenderer)
        return _fixedRenderer;
    Director* director = Director::getInstanceIfAlive();
    return director ? director->getRenderer() : nullptr;
}

Scheduler* TextureCache::_scheduler() const {
    if (_fixedScheduler)
        return _fixedScheduler;
    Director* director = Director::getInstanceIfAlive();
    return director ? director->getScheduler() : nullptr;
}

Renderer* TextureCache::_currentRenderer() {
    Renderer* renderer = _renderer();
    if (renderer != _texturesRenderer) {
        _textures.clear();  // textures of another renderer cannot be drawn by this one
        _texturesRenderer = renderer;
    }
    return renderer;
}

Texture* TextureCache::_store(const std::string& fullPath, const Image& image) {
    Renderer* renderer = _currentRenderer();
    Ptr<Texture> texture = renderer ? renderer->createTexture(image) : nullptr;
    if (!texture) {
        log("texture %s: the renderer cannot make a texture of it", fullPath.c_str());
        return nullptr;
    }
    _textures[fullPath] = texture;
    return texture.get();
}

Texture* TextureCache::addImage(const std::string& path) {
    const std::string fullPath = Files::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) {
        log("texture %s: no such file in the search paths", path.c_str());
        return nullptr;
    }
    // Comes before the lookup, so that textures of a former renderer are dropped and not returned.
    _currentRenderer();
    if (Texture* cached = getTextureForKey(fullPath))
        return cached;
    Image image;
    return _decodeFile(fullPath, image) ? _store(fullPath, image) : nullptr;
}

void TextureCache::addImageAsync(const std::string& path, Completion completion) {
    Scheduler* scheduler = _scheduler();
    // The completion is not called in this case, as nothing could carry it to the main thread.
    if (!scheduler) {
        log("texture %s: no scheduler to deliver it through", path.c_str());
        return;
    }
    const std::string fullPath = Files::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) {
        log("texture %s: no such file in the search paths", path.c_str());
        _deliverLater(*scheduler, std::move(completion), nullptr);
        return;
    }
    _currentRenderer();
    auto cached = _textures.find(fullPath);
    if (cached != _textures.end()) {
        _deliverLater(*scheduler, std::move(completion), cached->second);
        return;
    }
    // One decode serves all requests for a path: the first creates the entry, and later ones only
    // add their completion until _finish removes it.
    auto [waiting, isNew] = _waiting.try_emplace(fullPath);
    waiting->second.push_back(std::move(completion));
    if (!isNew)
        return;  // already decoding
    {
        std::lock_guard<std::mutex> lock(_mutex);
        const int frames = scheduler->holdsResults() ? _expectedDecodeFrames(fullPath) : 0;
        // The ticket is drawn here in request order, and the worker passes it back with its
        // result. The epoch lets that worker notice a _dropDeliveries in the meantime.
        _queue.push_back(Request{fullPath, scheduler, scheduler->expectTask(frames), _epoch});
        // Threads start with the first request that needs decoding, so a cache used only through
        // addImage has none.
        if (_workers.empty()) {
            for (int i = 0; i < workerCount(); ++i)
                _workers.emplace_back([this] { _work(); });
        }
    }
    _wake.notify_one();
}

void TextureCache::_work() {
    for (;;) {
        Request request;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
            // Tested before the queue is looked at, so requests still waiting at shutdown are
            // abandoned. The decoder is told from the ending thread itself, because what it frees
            // belongs to that thread.
            if (_stopping) {
                if (ImageDecoder* decoder = ImageDecoder::get())
                    decoder->endThread();
                return;
            }
            request = std::move(_queue.front());
            _queue.pop_front();
        }
        auto image = std::make_shared<Image>();
        // Runs without the lock, so that other workers and the main thread can go on using the
        // queue.
        const bool decoded = _decodeFile(request.fullPath, *image);
        std::lock_guard<std::mutex> lock(_mutex);  // the scheduler stays while this is held
        // A request made in epoch 3 is discarded here if _dropDeliveries has raised the epoch to 4
        // while it was being decoded.
        if (_stopping || request.epoch != _epoch)
            continue;
        std::weak_ptr<bool> alive = _alive;  // under the lock: the destructor resets it
        // A failed decode is delivered as well, so that its waiting completions are called with
        // null.
        request.scheduler->performFunctionInMainThread(
            request.ticket, [this, alive, path = request.fullPath, image, decoded] {
                // Must come before any use of this, which dangles once the destructor has run.
                if (alive.lock())
                    _finish(path, decoded ? image.get() : nullptr);
            });
    }
}

void TextureCache::_dropDeliveries() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Reaches the requests that workers have already taken out, which clearing the queue
        // cannot.
        ++_epoch;
        _queue.clear();
    }
    // These completions are dropped uncalled. With the entries gone, the next request for such a
    // path starts a fresh decode.
    _waiting.clear();
}

void TextureCache::_finish(const std::string& fullPath, const Image* image) {
    Texture* texture = getTextureForKey(fullPath);  // a synchronous load may have come first
    if (!texture && image)
        texture = _store(fullPath, *image);
    auto waiting = _waiting.find(fullPath);
    if (waiting == _waiting.end())
        return;
    // Moved out and erased before the calls, since a completion may request pictures itself and so
    // change _waiting.
    std::vector<Completion> completions = std::move(waiting->second);
    _waiting.erase(waiting);
    Ptr<Texture> held(texture);  // a completion that purges the cache must not pull it away
    for (Completion& completion : completions) {
        if (completion)
            completion(held.get());
    }
}

// Tries the key as it stands, which is enough for a full path, and resolves it through the search
// paths only when that fails.
Texture* TextureCache::getTextureForKey(const std::string& key) const {
    auto found = _textures.find(key);
    if (found == _textures.end()) {
        const std::string fullPath = Files::getInstance()->fullPathForFilename(key);
        found = fullPath.empty() ? _textures.end() : _textures.find(fullPath);
    }
    return found == _textures.end() ? nullptr : found->second.get();
}

void TextureCache::removeUnusedTextures() {
    // A count of 1 is the reference in _textures itself, so textures in use by sprite frames or
    // pending deliveries stay.
    std::erase_if(_textures,
                  [](const auto& entry) { return entry.second->getReferenceCount() == 1; });
}

// Textures held elsewhere live on. Loads under way are not cancelled and store their result when
// they arrive.
void TextureCache::removeAllTextures() {
    _textures.clear();
}

}  // namespace engine
