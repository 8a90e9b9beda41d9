// Any text as a stored download list ("download.js"): what is kept must be whole, unique, inside
// the writable folder, and must read back the same once saved.
#include "engine/core/Log.h"
#include "game/moregames/LuCatalog.h"
#include "game/moregames/LuDownloadManager.h"
#include "game/services/LuUtils.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

const std::string kWritable = "/data/hollowseek/";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](engine::LogLevel, const std::string&, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Half the ids are ones the catalog could no longer ask for.
    auto filter = [](const std::string& id) { return id.size() % 2 == 0; };
    rapidjson::Document list;
    if (!LuDownloadManager::readDownloadList(text, kWritable, filter, list, "fuzz"))
        return 0;
    for (const auto& member : list.GetObject()) {
        const std::string id(member.name.GetString(), member.name.GetStringLength());
        const std::string path = LuCatalog::readText(member.value, "storagePath");
        if (!filter(id) || LuCatalog::readText(member.value, "customId") != id ||
            path.compare(0, kWritable.size(), kWritable) != 0 ||
            LuUtils::hasParentComponent(path.substr(kWritable.size())))
            __builtin_trap();
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    if (!list.Accept(writer))
        __builtin_trap();
    rapidjson::Document again;
    if (!LuDownloadManager::readDownloadList(std::string(buffer.GetString(), buffer.GetSize()),
                                             kWritable, filter, again, "fuzz again") ||
        again != list)
        __builtin_trap();  // a saved list reads back whole
    return 0;
}
