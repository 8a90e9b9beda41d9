#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "game/services/LuSingleton.h"

namespace engine {
class ProgressBar;
}

// Loads pictures into the texture cache in the background and registers the sprite sheets cut
// from them, behind a loading screen: a logo and a bar that runs on a clock (linearly towards the
// load's duration but no further than 99.5 % while pictures are outstanding, then quickly to the
// end). A singleton node, reused for every load: attached to the caller's layer, or put into a
// scene of its own. Main thread only.
class LuLoader : public engine::Node, public LuSingleton<LuLoader> {
public:
    struct AssetItem {
        std::string image;  // through the file search paths, e.g. "ui1.webp"
        std::string plist;  // the sheet cut from it, e.g. "ui1.plist"; empty: only cache it
    };

    // Starts a load whose bar runs `seconds`; `callback` runs once, in the frame the bar fills.
    // Ignored while a load runs. An empty callback keeps the one stored before.
    void loadAssets(const std::vector<AssetItem>& items, int seconds,
                    std::function<void()> callback);

    void update(float dt) override;

    bool isLoading() const { return loading; }
    int getPending() const { return pending; }  // pictures asked for and not delivered yet
    engine::ProgressBar* getLoadingBar() const { return loadingBar; }

    // How a picture is asked for; by default the texture cache's asynchronous load. Tests put
    // a loader here whose deliveries they time themselves. Null restores the default.
    using ImageLoader =
        std::function<void(const std::string& image, engine::TextureCache::Completion completion)>;
    static void setImageLoader(ImageLoader imageLoader);

protected:
    friend class LuSingleton<LuLoader>;

    LuLoader() = default;
    bool init() override;

private:
    void _delivered(engine::Texture* texture, const std::string& plist);
    void _finish();

    std::function<void()> onComplete;
    engine::ProgressBar* loadingBar = nullptr;  // a child
    float elapsed = 0;
    float duration = 0;
    bool loading = false;
    int32_t pending = 0;
};
