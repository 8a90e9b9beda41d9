/*
 * Carries the catalog through a chain of steps joined by download events. init loads the stored
 * file or seeds it, then checkUpdate may request the version file; its arrival leads through
 * onDownloadEvent to updateVersion and, for a higher number, to a catalog download that
 * updateManifest merges and saves. loadManifest is where a catalog file becomes manifest,
 * gameIndex, version and period, so a merge ends by reading its own saved file back. Both server
 * files land in the received folder first, so a refused one does not replace the stored catalog.
 * The check times, period and update state are kept in the settings store.
 */
#include "game/moregames/LuGamesManager.h"

#include <cctype>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/storage/Files.h"
#include "engine/storage/Settings.h"
#include "game/app/LuFramework.h"
#include "game/moregames/LuCatalog.h"
#include "game/moregames/LuDownloadManager.h"
#include "game/moregames/LuEventDownload.h"
#include "game/moregames/LuLeftovers.h"
#include "game/moregames/LuSeedCatalog.h"
#include "game/services/LuUtils.h"
#include "game/services/Toast.h"

#ifndef CATALOG_BASE_URL
#define CATALOG_BASE_URL ""
#endif

std::string LuGamesManager::_baseUrl = CATALOG_BASE_URL;

namespace {

// These four keys name values that outlive a run in the settings store, so renaming one would
// orphan what an installed copy has saved.
constexpr const char* kFrequencyKey = "LuGamesManager.updateFrequency";
constexpr const char* kLastUpdateKey = "LuGamesManager.lastCheckedUpdate";
constexpr const char* kLastReviewKey = "LuGamesManager.lastCheckedReview";
constexpr const char* kStateKey = "LuGamesManager.state";
constexpr const char* kPageNotOpened = "The store page could not be opened";

engine::Settings* _settings() {
    return engine::Settings::getInstance();
}

// Reads and parses a file of the writable directory; false (and a log line) when it does not hold
// one JSON object.
bool _readObject(const std::string& path, rapidjson::Document& doc) {
    if (LuCatalog::parse(engine::Files::getInstance()->getStringFromFile(path), doc,
                         path.c_str()) &&
        doc.IsObject()) {
        return true;
    }
    engine::log("LuGamesManager : %s is not a JSON object; ignored", path.c_str());
    // A failed parse can leave a partial or non-object value behind. Null makes the failure
    // visible to updateManifest too, which ignores the result and tests IsObject instead.
    doc.SetNull();
    return false;
}

// A catalog text as one query value or one path segment: anything but unreserved characters is
// escaped, so that an entry cannot add parameters, a fragment or a folder to the address.
std::string _percentEncoded(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The bytes are taken as unsigned because isalnum is undefined for negative values and c >> 4
    // must stay within the 16 digits. A '/' is 0x2F, so it gives digits 2 and 15: "%2F".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '.' || c == '_' || c == '-' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

void LuGamesManager::setCatalogBaseUrl(const std::string& url) {
    _baseUrl = url;
    // _serverPath joins its parts by plain concatenation, so every final slash goes, not just one.
    // The address must be set early because init may already request the version file.
    while (!_baseUrl.empty() && _baseUrl.back() == '/') {
        _baseUrl.pop_back();
    }
}

LuGamesManager::LuGamesManager() = default;

LuGamesManager::~LuGamesManager() {
    if (downloadListener) {
        // At shutdown the director may be gone before this object; asking for it only if alive
        // avoids using or recreating it. While it lives, the listener must go, since its callback
        // holds this.
        if (engine::Director* director = engine::Director::getInstanceIfAlive()) {
            director->getEventDispatcher()->removeEventListener(downloadListener.get());
        }
    }
    LuDownloadManager::destroyInstance();
    // The filter set in init captures this as well and would dangle once the manager is destroyed.
    LuDownloadManager::setRequestFilter(nullptr);
}

bool LuGamesManager::init() {
    if (!engine::Node::init()) {
        return false;
    }
    // This stored period counts while no catalog can be loaded; a successful loadManifest replaces
    // it with the catalog's own.
    updateFrequency = static_cast<float>(
        _settings()->getDoubleForKey(kFrequencyKey, LuCatalog::kDefaultFrequency));
    writablePath = engine::Files::getInstance()->getWritablePath();
    // Runs before anything here unpacks or downloads, because it treats every partial file and
    // staging folder it finds as stale and would take those of this run too.
    LuLeftovers::remove(writablePath);
    engine::Files* files = engine::Files::getInstance();
    // An empty name gives the received folder itself, which the seed archive's copy, its staging
    // folder and the server files all need.
    if (!files->isDirectoryExist(_receivedPath(""))) {
        files->createDirectory(_receivedPath(""));
    }
    if (files->isFileExist(writablePath + LuCatalog::kCatalogFile)) {
        // A refused file leaves manifest null. The chain below then stops at its first failure:
        // when the bad file cannot be moved aside, no seed is unpacked over it and the catalog
        // stays unavailable.
        loadManifest();
        // A catalog that cannot be read is never repaired by an update that may not come: the
        // seed takes its place.
        if (!manifest && LuSeedCatalog::setAside(writablePath + LuCatalog::kCatalogFile) &&
            copyFromResource()) {
            loadManifest();
        }
    } else if (copyFromResource()) {
        loadManifest();
    }
    // _canAskFor looks games up in gameIndex, so the filter is set after the catalog is loaded,
    // and before checkUpdate, which may reach for the download manager.
    LuDownloadManager::setRequestFilter(
        [this](const std::string& customId) { return _canAskFor(customId); });
    checkUpdate();
    downloadListener = engine::EventListenerCustom::create(
        LuEventDownload::kName, [this](engine::EventCustom* event) {
            // The cast is unchecked: whoever dispatches an event under LuEventDownload::kName must
            // send a LuEventDownload.
            onDownloadEvent(static_cast<LuEventDownload*>(event));
        });
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        downloadListener, 1);
    return true;
}

bool LuGamesManager::copyFromResource() {
    const std::string resource =
        engine::Files::getInstance()->fullPathForFilename(LuCatalog::kSeedArchive);
    if (resource.empty()) {
        engine::log("LuGamesManager : no %s among the resources; no seed catalog",
                    LuCatalog::kSeedArchive);
        return false;
    }
    const std::string copy = _receivedPath(LuCatalog::kSeedArchive);
    std::string failure;
    if (!LuUtils::getInstance()->copyFile(resource, copy, &failure)) {
        engine::log("LuGamesManager : cannot copy the seed catalog %s to %s (%s); no seed catalog",
                    resource.c_str(), copy.c_str(), failure.c_str());
        return false;
    }
    // Unpacking works from the copy in the received folder. init loads the catalog only when this
    // reports success.
    return LuSeedCatalog::unpack(copy, writablePath);
}

void LuGamesManager::loadManifest() {
    auto loaded = std::make_unique<rapidjson::Document>();
    // The index refers to entries of the old document, which is about to be replaced or dropped.
    // Clearing it first also leaves it empty on both early returns.
    gameIndex.clear();
    // A file that is not one JSON object, or a catalog too large to be one, leaves the catalog
    // unavailable; the fields keep their values.
    const std::string path = writablePath + LuCatalog::kCatalogFile;
    if (!_readObject(path, *loaded)) {
        manifest.reset();
        return;
    }
    if (const char* reason = LuCatalog::whyRefused(loaded.get())) {
        engine::log("LuGamesManager : %s is refused: %s (%u, at most %u)", path.c_str(), reason,
                    LuCatalog::getGames(loaded.get())->MemberCount(), LuCatalog::kMaxGames);
        manifest.reset();
        return;
    }
    manifest = std::move(loaded);
    gameIndex.build(manifest.get());
    // An empty object is accepted as a catalog without a version: 0 makes any positive server
    // version count as newer.
    if (manifest->MemberCount() == 0) {
        updateFrequency = LuCatalog::kDefaultFrequency;
        manifestVersion = 0;
    } else {
        updateFrequency = static_cast<float>(
            LuCatalog::readNumber(*manifest, "frequency", LuCatalog::kDefaultFrequency));
        manifestVersion = LuCatalog::readInt(*manifest, "version");
    }
    // Zero means that no check has been recorded on this device. The catalog's own time then
    // serves as the starting point, so a fresh seed need not be checked at once; a recorded time
    // is left alone.
    if (_settings()->getDoubleForKey(kLastUpdateKey, 0) == 0 &&
        LuCatalog::hasInteger(*manifest, "lastCheckedUpdate")) {
        _settings()->setDoubleForKey(kLastUpdateKey, static_cast<double>(LuCatalog::readInt64(
                                                         *manifest, "lastCheckedUpdate")));
    }
    if (_settings()->getDoubleForKey(kLastReviewKey, 0) == 0 &&
        LuCatalog::hasInteger(*manifest, "lastCheckedReview")) {
        _settings()->setDoubleForKey(kLastReviewKey, static_cast<double>(LuCatalog::readInt64(
                                                         *manifest, "lastCheckedReview")));
    }
}

void LuGamesManager::checkUpdate() {
    // Both times are narrowed to floats before the subtraction, so near the period's end the
    // answer follows the coarse float grid of current Unix times.
    const float last = static_cast<float>(_settings()->getDoubleForKey(kLastUpdateKey, 0));
    const float now = static_cast<float>(LuFramework::getCurrentTimestamp());
    // Current times fall on multiples of 128 as floats. With a last check at 1700000000 and a
    // period of 86400, a start 86450 later rounds to a difference of 86400 and waits, while one
    // 86470 later rounds to 86528 and asks. A last time of 0 makes the difference the whole
    // current time.
    if (!(now - last > updateFrequency)) {
        return;
    }
    LuDownloadManager::getInstance()->downloadAsync(_serverPath(LuCatalog::kVersionFile),
                                                    _receivedPath(LuCatalog::kVersionFile),
                                                    kVersionId, false, kCatalogFileDeadlineSeconds);
}

void LuGamesManager::onDownloadEvent(LuEventDownload* event) {
    // Events for pictures arrive here too; their ids match neither test below, so they pass
    // without effect.
    if (event->code != LuEventDownload::EventCode::SUCCESS) {
        return;
    }
    if (event->customId == kVersionId) {
        updateVersion();
    } else if (event->customId == kManifestId) {
        updateManifest();
    }
}

void LuGamesManager::updateVersion() {
    rapidjson::Document version;
    if (!_readObject(_receivedPath(LuCatalog::kVersionFile), version) ||
        !LuCatalog::hasInteger(version, "version")) {
        // Leaving before the time is stamped lets the next checkUpdate ask again instead of
        // waiting out a period.
        return;
    }
    // Equal versions cause no download: with version 7 stored, a server version of 8 requests the
    // catalog and 7 does not.
    if (LuCatalog::readInt(version, "version") > manifestVersion) {
        _settings()->setIntegerForKey(kStateKey, REQUESTED);
        LuDownloadManager::getInstance()->downloadAsync(
            _serverPath(LuCatalog::kCatalogFile), _receivedPath(LuCatalog::kCatalogFile),
            kManifestId, false, kCatalogFileDeadlineSeconds);
    }
    // Stamped for any readable version file, newer or not, so that an unchanged catalog also
    // starts a new waiting period.
    _settings()->setDoubleForKey(kLastUpdateKey,
                                 static_cast<double>(LuFramework::getCurrentTimestamp()));
    if (version.HasMember(kFrequencyKey)) {
        _settings()->setDoubleForKey(kFrequencyKey, static_cast<double>(updateFrequency));
    }
}

void LuGamesManager::updateManifest() {
    _settings()->setIntegerForKey(kStateKey, MERGING);
    auto fresh = std::make_unique<rapidjson::Document>();
    _readObject(_receivedPath(LuCatalog::kCatalogFile), *fresh);

    // Without a stored catalog the merge runs against an empty one, which makes every usable
    // received game a new game.
    if (!manifest) {
        manifest = std::make_unique<rapidjson::Document>();
        manifest->SetObject();
    }
    // Values added to a rapidjson document must come from that document's own allocator, which
    // frees them along with it.
    auto& allocator = manifest->GetAllocator();
    // A member of the wrong type counts as absent and is replaced.
    if (LuCatalog::getGames(manifest.get()) == nullptr) {
        manifest->RemoveMember("games");
        manifest->AddMember("games", rapidjson::Value(rapidjson::kObjectType), allocator);
    }
    if (!manifest->HasMember("available") || !(*manifest)["available"].IsArray()) {
        manifest->RemoveMember("available");
        manifest->AddMember("available", rapidjson::Value(rapidjson::kArrayType), allocator);
    }

    // The games object may just have been created or replaced, so the index is rebuilt before the
    // loop below looks games up in it.
    gameIndex.build(manifest.get());

    // This also catches a received file that could not be parsed, because _readObject left it
    // null.
    if (!fresh->IsObject() || fresh->MemberCount() == 0 ||
        LuCatalog::getGames(fresh.get()) == nullptr) {
        engine::log(
            "LuGamesManager : the received catalog has no games; the catalog stays as it was");
        _settings()->setIntegerForKey(kStateKey, REFUSED);
        return;
    }
    if (const char* reason = LuCatalog::whyRefused(fresh.get())) {
        engine::log(
            "LuGamesManager : the received catalog is refused: %s (%u, at most %u); the "
            "catalog stays as it was",
            reason, LuCatalog::getGames(fresh.get())->MemberCount(), LuCatalog::kMaxGames);
        _settings()->setIntegerForKey(kStateKey, REFUSED);
        return;
    }

    for (auto& game : (*fresh)["games"].GetObject()) {
        // Built with its length, because a JSON name may contain a zero character that would cut a
        // plain C string short.
        const std::string id(game.name.GetString(), game.name.GetStringLength());
        if (!LuCatalog::isUsableGame(game.name, game.value)) {
            engine::log(
                "LuGamesManager : catalog entry \"%s\" is unusable (unsafe id or missing "
                "title, bundleId or type); skipped",
                id.c_str());
            continue;
        }
        const rapidjson::Value* current = gameIndex.find(id);
        // A game absent from the stored catalog needs its pictures whatever its numbers say; there
        // is nothing to compare it with.
        if (current == nullptr) {
            downloadManifestImages(id);
            continue;
        }
        // Compares the stored entry's version with the received "since": stored 3 against since 5
        // fetches the pictures again, while stored 5 against since 5 keeps them.
        if (LuCatalog::readInt(*current, "version") < LuCatalog::readInt(game.value, "since")) {
            downloadManifestImages(id);
        }
        // Edits the received entry in place, so the new value is what gets saved. A "dressup"
        // entry with state 5 and rversion 3 against a stored 2 is saved with state 1; with equal
        // rversions it keeps 5.
        if (LuCatalog::readText(game.value, "type") == "dressup" &&
            LuCatalog::readInt(game.value, "state") == 5 &&
            LuCatalog::readInt(game.value, "rversion") > LuCatalog::readInt(*current, "rversion")) {
            game.value["state"].SetInt(1);
        }
    }

    // The device's own list wins over one the server might send.
    fresh->RemoveMember("available");
    // A deep copy into the received document's allocator, since loadManifest later frees the old
    // document. The server's member had to be removed first because AddMember does not look for
    // duplicates.
    rapidjson::Value available((*manifest)["available"], fresh->GetAllocator());
    fresh->AddMember("available", available, fresh->GetAllocator());

    std::string failure;
    if (LuUtils::getInstance()->saveJsonToFile(*fresh, writablePath + LuCatalog::kCatalogFile,
                                               &failure)) {
        _settings()->setIntegerForKey(kStateKey, UPDATED);
        // Reading the saved file back puts it through the same checks as at start-up and refreshes
        // the index, version and period together.
        loadManifest();
    } else {
        engine::log("LuGamesManager : cannot save %s%s (%s); the old catalog stays",
                    writablePath.c_str(), LuCatalog::kCatalogFile, failure.c_str());
    }
}

void LuGamesManager::downloadManifestImages(const std::string& id) {
    // The id becomes part of a local file name without escaping, so an unsafe one must stop here.
    // The promotion draw calls this method directly as well as updateManifest.
    if (!LuCatalog::isSafeId(id)) {
        engine::log("LuGamesManager : no pictures for unsafe game id \"%s\"", id.c_str());
        return;
    }
    const std::string remote =
        _serverPath(LuCatalog::kPictureFolder + LuFramework::getInstance()->resolutionFolder + "/");
    const std::string local = writablePath + LuCatalog::kPictureFolder;
    LuDownloadManager* downloads = LuDownloadManager::getInstance();
    const std::string icon = LuCatalog::iconName(id);
    // Only the remote name is escaped; the local one is a plain file name. The ":icon" and
    // ":feature" endings must match those that _canAskFor strips.
    downloads->downloadAsync(remote + _percentEncoded(icon), local + icon, id + ":icon", true,
                             kPictureDeadlineSeconds);
    const std::string feature = LuCatalog::featureName(id);
    downloads->downloadAsync(remote + _percentEncoded(feature), local + feature, id + ":feature",
                             true, kPictureDeadlineSeconds);
}

void LuGamesManager::visitGame(const std::string& id) {
    const rapidjson::Value* game = gameIndex.find(id);
    if (game == nullptr) {
        return;
    }
    // Escaping keeps the bundleId a single value: "a.b&c=d" becomes "a.b%26c%3Dd" instead of
    // adding a parameter.
    std::string address =
        "market://details?id=" + _percentEncoded(LuCatalog::readText(*game, "bundleId"));
    if (LuCatalog::hasText(*game, "link")) {
        // A link is a whole address with its own separators, so it is taken as written; escaping
        // it would break it.
        address = LuCatalog::readText(*game, "link");
    }
    // The opener refuses every scheme but http, https and market, with a log line. A player
    // who tapped for the page and saw nothing happen is told it did not open.
    engine::Application* application = engine::Application::getInstance();
    if (application == nullptr) {
        engine::log("LuGamesManager : no application to open %s", address.c_str());
    } else if (application->openURL(address)) {
        return;
    }
    Toast::show(kPageNotOpened);
}

bool LuGamesManager::_canAskFor(const std::string& customId) const {
    if (customId == kVersionId || customId == kManifestId) {
        return true;
    }
    for (const std::string_view suffix : {":icon", ":feature"}) {
        if (customId.ends_with(suffix)) {
            // ends_with has matched, so the subtraction cannot wrap: "g1:icon" has 7 characters,
            // less 5 leaves "g1". The view points into customId and is used only during this call.
            const std::string_view id(customId.data(), customId.size() - suffix.size());
            return gameIndex.find(id) != nullptr;
        }
    }
    return false;
}

// Nothing is escaped here; callers must pass names that are already fit for an address, as
// downloadManifestImages does.
std::string LuGamesManager::_serverPath(const std::string& path) const {
    return _baseUrl + LuCatalog::kServerFolder + path;
}

std::string LuGamesManager::_receivedPath(const std::string& name) const {
    return writablePath + LuCatalog::kReceivedFolder + name;
}
