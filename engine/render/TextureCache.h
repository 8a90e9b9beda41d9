#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

class Renderer;
class Scheduler;

// Textures by the full path of their picture file. Pictures load synchronously, or decode on
// a pool of worker threads with the texture made and the completion handler called on the main
// thread. Main thread, except where a member says otherwise.
class TextureCache {
public:
    // Called on the main thread with the texture, or null when the file is missing or is not a
    // picture. The texture belongs to the cache; hold a Ptr to keep it beyond a purge.
    using Completion = std::function<void(Texture* texture)>;

    // The cache of the running game, drawing through the director's renderer and handing
    // results over through its scheduler.
    static TextureCache* getInstance();
    // A cache of its own over a given renderer and scheduler (tests, tools).
    TextureCache(Renderer* renderer, Scheduler* scheduler);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of a picture found through the file search paths; null (logged) on failure.
    Texture* addImage(const std::string& path);
    // Decodes on a worker; `completion` runs on the main thread during a later frame's task
    // step, also for a picture that is already cached. Requests for one file share one decode.
    void addImageAsync(const std::string& path, Completion completion);

    // By full path (a name that the search paths resolve is accepted as well). Null if absent.
    Texture* getTextureForKey(const std::string& key) const;

    // Drops every texture that nothing outside the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();

    static int workerCount();  // size of the decoding pool

private:
    friend class Director;

    // The director and its scheduler are going away: decodes still on their way are dropped
    // with their completions, so no worker hands a result to a scheduler that is gone.
    void _dropDeliveries();

    struct Request {
        std::string fullPath;
        Scheduler* scheduler;  // where the result goes back to the main thread
        uint64_t ticket;       // its place among the results the scheduler expects
        unsigned epoch;        // results of an older epoch than _epoch are dropped
    };

    Renderer* _renderer() const;
    Renderer* _currentRenderer();  // _renderer(), after dropping textures of an earlier one
    Scheduler* _scheduler() const;
    Texture* _store(const std::string& fullPath, const Image& image);
    void _work();
    void _finish(const std::string& fullPath, const Image* image);

    Renderer* _fixedRenderer;    // null: the director's
    Scheduler* _fixedScheduler;  // null: the director's
    std::map<std::string, Ptr<Texture>> _textures;
    Renderer* _texturesRenderer = nullptr;                    // the one that made _textures
    std::map<std::string, std::vector<Completion>> _waiting;  // by full path, main thread only

    // Shared with the workers.
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Request> _queue;
    bool _stopping = false;
    unsigned _epoch = 0;
    std::vector<std::thread> _workers;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);  // tasks check it on arrival
};

}  // namespace engine
