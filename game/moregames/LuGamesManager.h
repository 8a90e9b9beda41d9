#pragma once

#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "engine/scene/Node.h"
#include "game/moregames/LuCatalog.h"
#include "game/moregames/LuGameIndex.h"
#include "game/services/LuSingleton.h"

namespace engine {
class EventListenerCustom;
}
class LuEventDownload;

// Keeps the more-games catalog ("manifest.js" in the writable directory) on the device and up to
// date: seeds it from the "manifest.zip" resource on the first start, loads it, asks the catalog
// server for its version file when the update period has passed, merges a newer catalog and
// fetches the pictures of new and changed games. Opens a promoted game for the player. A node so
// that it can own its event listener; never added to a scene. Main thread only.
class LuGamesManager : public engine::Node, public LuSingleton<LuGamesManager> {
public:
    static constexpr const char* kVersionId = "MANIFEST_VERSION_ID";
    static constexpr const char* kManifestId = "MANIFEST_ID";
    // How long one attempt at each file may take, however steadily its bytes come: a catalog
    // file (the version file and the catalog), and a game's picture.
    static constexpr double kCatalogFileDeadlineSeconds = 120;
    static constexpr double kPictureDeadlineSeconds = 60;

    // The values of the setting "LuGamesManager.state".
    enum UpdateState { UPDATED = 0, REQUESTED = 1, MERGING = 2, REFUSED = 3 };

    // The catalog server's base address (scheme and host, no final '/'); a deployment setting
    // that the desktop program's --catalog-url overrides. Set it before the first getInstance.
    static void setCatalogBaseUrl(const std::string& url);

    bool init() override;

    bool copyFromResource();
    void loadManifest();
    void checkUpdate();
    void onDownloadEvent(LuEventDownload* event);
    void updateVersion();
    void updateManifest();
    void downloadManifestImages(const std::string& id);
    // Opens the game's own link, else its store page; when that cannot be opened the player is
    // told so by a toast.
    void visitGame(const std::string& id);

    // The catalog, or null while it is unavailable. Read it with the rules of LuCatalog.
    const rapidjson::Document* getManifest() const { return manifest.get(); }
    // Its usable games, by id and in file order (empty while it is unavailable).
    const LuGameIndex& getGameIndex() const { return gameIndex; }
    int getManifestVersion() const { return manifestVersion; }
    float getUpdateFrequency() const { return updateFrequency; }
    const std::string& getWritablePath() const { return writablePath; }

protected:
    friend class LuSingleton<LuGamesManager>;

    LuGamesManager();            // out of line, where the listener's type is complete
    ~LuGamesManager() override;  // also lets the download manager go

private:
    std::string _serverPath(const std::string& path) const;
    // Whether this manager could still ask for a download of that id: the version file, the
    // catalog, and the pictures of the catalog's games. Older requests are dropped at start-up.
    bool _canAskFor(const std::string& customId) const;
    std::string _receivedPath(const std::string& name) const;  // where a download lands first

    static std::string _baseUrl;

    std::string writablePath;
    std::unique_ptr<rapidjson::Document> manifest;
    LuGameIndex gameIndex;  // of manifest, rebuilt whenever it changes
    int manifestVersion = 0;
    float updateFrequency = LuCatalog::kDefaultFrequency;
    engine::Ptr<engine::EventListenerCustom> downloadListener;
};
