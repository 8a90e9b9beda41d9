/*
 * Holds download requests in a JSON object, mirrors that object to a file and hands the requests
 * to the web downloader a few at a time. A request enters through addToQueue, downloadQueue turns
 * waiting ones into transfers, and the downloader's callbacks end in onError or onSuccess, which
 * free the slot and call downloadQueue again, so the queue keeps itself going. The list, the
 * positions index and the waiting set describe the same requests and must change together:
 * _append, _remove and _setState do that, while their callers adjust queueCount and activeCount.
 * init has to come first, since it sets the writable directory that paths are checked against and
 * reads the stored list.
 */
#include "game/moregames/LuDownloadManager.h"

#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/storage/Files.h"
#include "game/moregames/LuCatalog.h"
#include "game/moregames/LuEventDownload.h"
#include "game/services/LuUtils.h"

namespace {

// Joined to writablePath with nothing in between, so writablePath has to end in its separator.
constexpr const char* kListFile = "download.js";

std::string _text(const rapidjson::Value& request, const char* name) {
    return LuCatalog::readText(request, name);
}

}  // namespace

LuDownloadManager::RequestFilter LuDownloadManager::_requestFilter;

// The filter is read while init loads the stored list; setting it later leaves a list already
// loaded as it is.
void LuDownloadManager::setRequestFilter(RequestFilter filter) {
    _requestFilter = std::move(filter);
}

LuDownloadManager::LuDownloadManager() {
    // A new rapidjson document is null, and counting or adding members needs an object.
    downloadList.SetObject();
}

LuDownloadManager::~LuDownloadManager() {
    if (savePending) {
        // Writes the postponed change and also takes the scheduled update away, whose callback
        // captures this.
        _saveNow();
    }
    // The three callbacks capture this, so they are cleared in case the downloader outlives the
    // manager.
    if (downloader) {
        downloader->onTaskError = nullptr;
        downloader->onTaskProgress = nullptr;
        downloader->onTaskSuccess = nullptr;
    }
}

// The order matters: resetQueue at the end may start transfers, so the directory, the callbacks
// and the loaded list must be in place before it. A downloader that could not be created does not
// make init fail.
bool LuDownloadManager::init() {
    writablePath = engine::Files::getInstance()->getWritablePath();
    downloader = engine::Downloader::create(*engine::Director::getInstance()->getScheduler());
    if (downloader) {
        downloader->setConnectTimeout(kConnectTimeoutSeconds);
        downloader->onTaskError = [this](const engine::DownloadError& error) { onError(error); };
        downloader->onTaskProgress = [this](const engine::DownloadTask& task, double total,
                                            double received) {
            onProgress(total, received, task.requestURL, task.identifier);
        };
        downloader->onTaskSuccess = [this](const engine::DownloadTask& task) {
            onSuccess(task.requestURL, task.storagePath, task.identifier);
        };
    } else {
        engine::log("LuDownloadManager : the web downloader could not start; downloads wait");
    }
    _loadDownloadList();
    // Both counters are still zero here, so the reset goes through, counts each loaded request as
    // waiting and starts the first ones.
    resetQueue();
    return true;
}

// Requests are kept only when they are whole and write inside the writable directory; a broken
// one is dropped alone so that the others survive.
void LuDownloadManager::_loadDownloadList() {
    downloadList.SetObject();
    positions.clear();
    waiting.clear();
    const std::string path = writablePath + kListFile;
    if (!engine::Files::getInstance()->isFileExist(path)) {
        return;
    }
    // The result can be ignored: when the text is no list, downloadList is left an empty object
    // and the loop below does nothing.
    readDownloadList(engine::Files::getInstance()->getStringFromFile(path), writablePath,
                     _requestFilter, downloadList, path);
    for (rapidjson::SizeType position = 0; position < downloadList.MemberCount(); ++position) {
        const auto& name = (downloadList.MemberBegin() + position)->name;
        positions[std::string(name.GetString(), name.GetStringLength())] = position;
        // Each request comes out of readDownloadList in the WAITING state, so each position
        // belongs in the set.
        waiting.insert(position);
    }
}

// Requests are kept only when they are whole and write inside the writable directory; a broken
// one is dropped alone so that the others survive.
bool LuDownloadManager::readDownloadList(const std::string& text, const std::string& writablePath,
                                         const RequestFilter& filter, rapidjson::Document& list,
                                         const std::string& sourceName) {
    // Emptied before parsing, so that a false return leaves an empty list and not the caller's
    // earlier content.
    list.SetObject();
    rapidjson::Document stored;
    if (!LuUtils::parseJson(text, stored) || !stored.IsObject()) {
        engine::log("LuDownloadManager : %s is not a download list; starting empty",
                    sourceName.c_str());
        return false;
    }
    auto& allocator = list.GetAllocator();
    // rapidjson keeps members with equal names side by side, so repeated ids have to be found
    // here.
    std::unordered_set<std::string> kept;
    // What is dropped is said once per reason, with a count and the first id: a list of
    // thousands of requests would otherwise fill the log with one line each.
    struct Dropped {
        size_t count = 0;
        std::string first;
        void add(const std::string& id) {
            if (count++ == 0)
                first = id;
        }
    } unwanted, malformed, repeated, outside, beyondLimit;
    for (auto& member : stored.GetObject()) {
        // Built with its length, so that a NUL inside the id survives for _isIdKeepable to find.
        const std::string id(member.name.GetString(), member.name.GetStringLength());
        // Asked before the shape is checked, so a malformed request that is also unwanted counts
        // as unwanted. An empty filter lets each id through.
        if (filter && !filter(id)) {
            unwanted.add(id);
            continue;
        }
        const rapidjson::Value& request = member.value;
        // The order of the tests matters: members may be looked up in an object only, and
        // HasMember must precede the [] access, which requires the member to exist. The customId
        // must equal the member's name because the name is what the downloader is given and what
        // its callbacks bring back.
        const bool whole = request.IsObject() && LuCatalog::hasText(request, "srcUrl") &&
                           LuCatalog::hasText(request, "storagePath") &&
                           _text(request, "customId") == id && _isIdKeepable(id) &&
                           request.HasMember("resumeDownload") &&
                           request["resumeDownload"].IsBool();
        if (!whole) {
            malformed.add(id);
            continue;
        }
        // An id enters kept once its request has passed all the checks, so a dropped request does
        // not block a later good one with the same id.
        if (kept.count(id) > 0) {
            repeated.add(id);
            continue;
        }
        if (!_isStoragePathSafe(writablePath, _text(request, "storagePath"))) {
            outside.add(id);
            continue;
        }
        // The limit is 2 + 2 * 256 = 514 requests: the 514th is added while the count is 513, and
        // the next good one is dropped.
        if (list.MemberCount() >= kMaxRequests) {
            beyondLimit.add(id);
            continue;
        }
        kept.insert(id);
        // Built anew from the known members, so anything else in the stored entry is left behind.
        // The texts are copied into the list's own allocator because the parsed document ends with
        // this function.
        rapidjson::Value fresh(rapidjson::kObjectType);
        fresh.AddMember("srcUrl", rapidjson::Value(_text(request, "srcUrl").c_str(), allocator),
                        allocator);
        fresh.AddMember("storagePath",
                        rapidjson::Value(_text(request, "storagePath").c_str(), allocator),
                        allocator);
        fresh.AddMember("customId", rapidjson::Value(id.c_str(), allocator), allocator);
        fresh.AddMember("resumeDownload", request["resumeDownload"].GetBool(), allocator);
        // Both are set afresh by resetQueue.
        fresh.AddMember("state", static_cast<int>(WAITING), allocator);
        fresh.AddMember("retry", kRetries, allocator);
        fresh.AddMember("deadline", _deadlineOf(request), allocator);
        list.AddMember(rapidjson::Value(id.c_str(), allocator), fresh, allocator);
    }
    const struct {
        const Dropped& dropped;
        const char* why;
    } reports[] = {
        {unwanted, "nothing asks for any more"},
        {malformed, "are malformed (a member missing or of the wrong type)"},
        {repeated, "repeat an id already listed"},
        {outside,
         "would store outside the writable folder (was the folder moved? their files are asked "
         "for again when needed)"},
        {beyondLimit, "are beyond the most requests a list may hold"},  // kMaxRequests
    };
    for (const auto& report : reports) {
        if (report.dropped.count > 0) {
            engine::log(
                "LuDownloadManager : dropped %zu of the requests in %s, which %s (the "
                "first: \"%s\")",
                report.dropped.count, sourceName.c_str(), report.why, report.dropped.first.c_str());
        }
    }
    return true;
}

// A stored or requested path must stay inside the writable directory.
bool LuDownloadManager::_isStoragePathSafe(const std::string& writablePath,
                                           const std::string& storagePath) {
    // The path must begin with the writable directory and go on after it; the directory itself is
    // refused. With "/w/" as the directory, "/w/temp/a" passes and leaves "temp/a", while "/w/"
    // and "/x/a" fail.
    if (storagePath.compare(0, writablePath.size(), writablePath) != 0 ||
        storagePath.size() == writablePath.size()) {
        return false;
    }
    // The part after the prefix is checked alone, so the form of the writable directory itself
    // cannot cause a refusal.
    const std::string rest = storagePath.substr(writablePath.size());
    // The list stores the path as a C text, so a NUL would cut it short and the stored path would
    // differ from the one checked here.
    return !LuUtils::hasParentComponent(rest) && rest.find('\0') == std::string::npos;
}

// The list and the downloader carry ids as C texts: one that is empty or holds a NUL could not
// be found again when its transfer ends.
bool LuDownloadManager::_isIdKeepable(const std::string& customId) {
    return !customId.empty() && customId.find('\0') == std::string::npos;
}

// The pointer holds until the list next gains or loses a member: adding can move the members to
// new storage, and removing puts the last one in another's place.
rapidjson::Value* LuDownloadManager::_findRequest(const std::string& customId) {
    const auto it = positions.find(customId);
    return it == positions.end() ? nullptr : &(downloadList.MemberBegin() + it->second)->value;
}

void LuDownloadManager::_append(const std::string& customId, rapidjson::Value& request) {
    auto& allocator = downloadList.GetAllocator();
    // The count before the addition is the index of the new member.
    const rapidjson::SizeType position = downloadList.MemberCount();
    // Read before AddMember, which moves the request's content into the list and leaves the
    // caller's value null.
    const State state = static_cast<State>(request["state"].GetInt());
    downloadList.AddMember(rapidjson::Value(customId.c_str(), allocator), request, allocator);
    positions[customId] = position;
    if (state == WAITING) {
        waiting.insert(position);
    }
}

// The last request takes the removed one's place, as the JSON object's own removal does.
void LuDownloadManager::_remove(const std::string& customId) {
    const auto it = positions.find(customId);
    if (it == positions.end()) {
        return;
    }
    // Copied out because the iterator is no longer valid after the erase below.
    const rapidjson::SizeType position = it->second;
    const rapidjson::SizeType last = downloadList.MemberCount() - 1;
    positions.erase(it);
    waiting.erase(position);
    // With five requests and position 1 removed, the request at 4 moves to 1: its index entry
    // becomes 1, and if it was waiting, the set swaps 4 for 1. When the removed one is itself the
    // last, nothing moves.
    if (position != last) {
        const auto& moved = (downloadList.MemberBegin() + last)->name;
        positions[std::string(moved.GetString(), moved.GetStringLength())] = position;
        if (waiting.erase(last) > 0) {
            waiting.insert(position);
        }
    }
    // Comes after the index is updated, since the moved request's name is read from its old place
    // at the end.
    downloadList.RemoveMember(downloadList.MemberBegin() + position);
    // There is room again, so the next time the list fills up, a refusal is logged once more.
    refusingFull = false;
}

// Keeps the waiting set in step with the stored state. It leaves queueCount alone, so a caller
// that changes whether a request waits must adjust the count too.
void LuDownloadManager::_setState(rapidjson::SizeType position, State state) {
    (downloadList.MemberBegin() + position)->value["state"].SetInt(state);
    if (state == WAITING) {
        waiting.insert(position);
    } else {
        waiting.erase(position);
    }
}

// A list written before requests had deadlines, or one edited by hand, gets the default.
double LuDownloadManager::_deadlineOf(const rapidjson::Value& request) {
    // A deadline that is missing, not a number, zero or negative gives the default.
    const auto deadline = request.FindMember("deadline");
    if (deadline != request.MemberEnd() && deadline->value.IsNumber() &&
        deadline->value.GetDouble() > 0) {
        return deadline->value.GetDouble();
    }
    return engine::Downloader::kDefaultDeadlineSeconds;
}

void LuDownloadManager::downloadAsync(const std::string& srcUrl, const std::string& storagePath,
                                      const std::string& customId, bool resumeDownload,
                                      double deadlineSeconds) {
    addToQueue(srcUrl, storagePath, customId, resumeDownload, deadlineSeconds);
    downloadQueue();
}

void LuDownloadManager::addToQueue(const std::string& srcUrl, const std::string& storagePath,
                                   const std::string& customId, bool resumeDownload,
                                   double deadlineSeconds) {
    if (!_isIdKeepable(customId)) {
        engine::log("LuDownloadManager : refused request \"%s\": not an id the list can keep",
                    customId.c_str());
        return;
    }
    if (!_isStoragePathSafe(writablePath, storagePath)) {
        engine::log("LuDownloadManager : refused request \"%s\": %s is outside %s",
                    customId.c_str(), storagePath.c_str(), writablePath.c_str());
        return;
    }
    // An id already in the list gets past a full list, since it needs no new entry.
    if (_findRequest(customId) == nullptr && downloadList.MemberCount() >= kMaxRequests) {
        // Said for the first request refused while the list is full.
        if (!refusingFull) {
            engine::log(
                "LuDownloadManager : refused request \"%s\": the list already holds "
                "the most requests it may (%u); more are refused until one ends",
                customId.c_str(), kMaxRequests);
        }
        refusingFull = true;
        return;
    }
    // What basename returns is used as the folder here, and it is created if missing before the
    // request is queued.
    const std::string folder = LuUtils::getInstance()->basename(storagePath);
    engine::Files* files = engine::Files::getInstance();
    if (!files->isDirectoryExist(folder)) {
        files->createDirectory(folder);
    }
    // A known id keeps its recorded address, path and deadline; the arguments of this call are not
    // taken over. If it was given up it waits again with a full set of retries, and if it is
    // waiting or transferring it stays as it is.
    if (rapidjson::Value* known = _findRequest(customId)) {
        if ((*known)["state"].GetInt() == GIVEN_UP) {
            _setState(positions[customId], WAITING);
            (*known)["retry"].SetInt(kRetries);
            ++queueCount;
        }
    } else {
        auto& allocator = downloadList.GetAllocator();
        rapidjson::Value request(rapidjson::kObjectType);
        request.AddMember("srcUrl", rapidjson::Value(srcUrl.c_str(), allocator), allocator);
        request.AddMember("storagePath", rapidjson::Value(storagePath.c_str(), allocator),
                          allocator);
        request.AddMember("customId", rapidjson::Value(customId.c_str(), allocator), allocator);
        request.AddMember("resumeDownload", resumeDownload, allocator);
        request.AddMember("state", static_cast<int>(WAITING), allocator);
        request.AddMember("retry", kRetries, allocator);
        request.AddMember("deadline", deadlineSeconds, allocator);
        // The content of request moves into the list, so the local value must not be read after
        // this.
        _append(customId, request);
        ++queueCount;
    }
    storeDownloadList();
}

void LuDownloadManager::downloadQueue() {
    if (queueCount < 1) {
        return;
    }
    // The waiting requests in list order. Starting a transfer never calls back at once, so the
    // list does not change during the walk.
    while (!waiting.empty() && activeCount <= kMaxActive - 1) {
        // The set is sorted, so this is the waiting request nearest the front of the list.
        // _setState below takes it out of the set, which is what moves the loop on.
        const rapidjson::SizeType position = *waiting.begin();
        auto member = downloadList.MemberBegin() + position;
        // With six transfers running and three requests waiting, the loop starts two: activeCount
        // goes 7, 8 and queueCount 2, 1, and the third request waits until a transfer ends.
        ++activeCount;
        --queueCount;
        _setState(position, TRANSFERRING);
        if (downloader) {
            downloader->downloadFileAsync(_text(member->value, "srcUrl"),
                                          _text(member->value, "storagePath"),
                                          member->name.GetString(), _deadlineOf(member->value));
        }
        if (activeCount > kMaxActive - 1 || queueCount < 1) {
            break;
        }
    }
    storeDownloadList();
}

void LuDownloadManager::resetQueue() {
    // Does nothing while anything runs or waits. Once the queue is idle, requests that were given
    // up wait again with five new retries.
    if (activeCount > 0 || queueCount > 0) {
        return;
    }
    queueCount = 0;
    for (rapidjson::SizeType position = 0; position < downloadList.MemberCount(); ++position) {
        _setState(position, WAITING);
        (downloadList.MemberBegin() + position)->value["retry"].SetInt(kRetries);
        ++queueCount;
    }
    downloadQueue();
}

void LuDownloadManager::storeDownloadList() {
    // Up to 256 requests are written at once. If the list shrinks to that size while a save is
    // pending, this save also cancels the pending one.
    if (downloadList.MemberCount() <= kImmediateSaveLimit) {
        _saveNow();
        return;
    }
    // A long list: the changes of the next moment go out together in one save.
    if (savePending) {
        // The timer is not restarted, so a steady stream of changes cannot keep pushing the save
        // back.
        return;
    }
    savePending = true;
    sinceChange = 0;
    engine::Director::getInstance()->getScheduler()->scheduleUpdate(this, 0, [this](float dt) {
        sinceChange += dt;
        if (sinceChange >= kSaveDelaySeconds) {
            // Also removes this update, so it saves once for each time it was scheduled.
            _saveNow();
        }
    });
}

void LuDownloadManager::_saveNow() {
    if (savePending) {
        savePending = false;
        // The destructor can lead here too, when the director may no longer exist; then there is
        // no scheduler to leave.
        if (engine::Director* director = engine::Director::getInstanceIfAlive()) {
            director->getScheduler()->unscheduleUpdate(this);
        }
    }
    std::string failure;
    const bool saved =
        LuUtils::getInstance()->saveJsonToFile(downloadList, writablePath + kListFile, &failure);
    // Said once while saves keep failing (a full or read-only disk fails every one of them),
    // and again after a save that succeeded.
    if (!saved && !saveFailing) {
        engine::log(
            "LuDownloadManager : cannot save %s%s (%s); the list stays in memory until a "
            "save succeeds",
            writablePath.c_str(), kListFile, failure.c_str());
    }
    // A failed save is not tried again by itself: the next call that stores the list makes the
    // next attempt.
    saveFailing = !saved;
}

void LuDownloadManager::_dispatch(LuEventDownload& event) {
    // Delivered even while the dispatcher is switched off (during a scene transition).
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // Remembered so that a dispatcher that was switched off is switched off again after the event.
    const bool enabled = dispatcher->isEnabled();
    dispatcher->setEnabled(true);
    dispatcher->dispatchEvent(&event);
    dispatcher->setEnabled(enabled);
}

void LuDownloadManager::onError(const engine::DownloadError& error) {
    rapidjson::Value* request = _findRequest(error.identifier);
    // An id not in the list changes neither counter, so activeCount stays in step with the
    // requests known to be transferring.
    if (request == nullptr) {
        return;
    }
    if (!failureSaid) {
        failureSaid = true;  // once a run: every attempt's detail is at the debug level
        engine::logAt(engine::LogLevel::INFO, "LuDownloadManager",
                      "a download from the catalog server failed: the more-games centre shows "
                      "what it has and tries again later");
    }
    // A request starts with retry at 5: its first five failures take it down to 0 and queue it
    // again, and the sixth finds 0 and gives up. An invalid address gives up at the first failure.
    if (error.kind == engine::DownloadError::Kind::INVALID_ADDRESS ||
        (*request)["retry"].GetInt() < 1) {
        LuEventDownload event(LuEventDownload::kName, error.requestURL, "", error.identifier,
                              LuEventDownload::EventCode::ERROR);
        // The request still counts as transferring during the event, so a listener that asks for
        // the same id does not queue it again; asking after the event does.
        _dispatch(event);
        // A listener may have changed the list; look the request up again.
        if (_findRequest(error.identifier) != nullptr) {
            // The entry stays in the list and takes up room there until addToQueue or resetQueue
            // makes it wait again.
            _setState(positions[error.identifier], GIVEN_UP);
        }
    } else {
        _setState(positions[error.identifier], WAITING);
        (*request)["retry"].SetInt((*request)["retry"].GetInt() - 1);
        ++queueCount;
    }
    // The slot is freed before the queue runs, so that a waiting request, perhaps this same one,
    // can take it.
    --activeCount;
    downloadQueue();
}

void LuDownloadManager::onProgress(double totalBytes, double receivedBytes, const std::string& url,
                                   const std::string& customId) {
    if (_findRequest(customId) == nullptr) {
        return;
    }
    LuEventDownload event(LuEventDownload::kName, totalBytes, receivedBytes, url, customId,
                          LuEventDownload::EventCode::PROGRESS);
    // Progress is passed on to listeners and changes neither the list nor the counters.
    _dispatch(event);
}

void LuDownloadManager::onSuccess(const std::string& srcUrl, const std::string& storagePath,
                                  const std::string& customId) {
    if (_findRequest(customId) == nullptr) {
        return;
    }
    LuEventDownload event(LuEventDownload::kName, srcUrl, storagePath, customId,
                          LuEventDownload::EventCode::SUCCESS);
    _dispatch(event);
    // Removed after the event, so during it the id is still known, and a listener asking for the
    // same id adds no new request.
    _remove(customId);
    --activeCount;
    // Needed before downloadQueue, which returns without saving when nothing waits; the finished
    // request would then stay in the file and be fetched again at the next start.
    storeDownloadList();
    downloadQueue();
}
