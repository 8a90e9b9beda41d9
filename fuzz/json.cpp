// Any text through the JSON reading: bounded parse, conversion to values, compact writing.
#include "engine/core/Log.h"
#include "game/services/LuUtils.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](engine::LogLevel, const std::string&, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    rapidjson::Document doc;
    if (!LuUtils::parseJson(text, doc))
        return 0;
    LuUtils::getInstance()->parseJsonValue(doc);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // Whatever the reader accepts can be written, and what is written reads back.
    rapidjson::Document again;
    if (!doc.Accept(writer) ||
        !LuUtils::parseJson(std::string(buffer.GetString(), buffer.GetSize()), again))
        __builtin_trap();
    return 0;
}
