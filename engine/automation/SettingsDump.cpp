/*
 * Writes a map of settings as a single JSON object in a stable key order. Entries are first
 * indexed by sorted key, then each is written by its stored type.
 */
#include "engine/automation/SettingsDump.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <map>

namespace engine {

std::string SettingsDump::toJson(const ValueMap& entries) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    // Sorted keys, so that two dumps of the same store compare equal.
    std::map<std::string, const Value*> sorted;
    // Only pointers to the values are kept, so `entries` must stay unchanged until the writing is
    // done.
    for (const auto& [key, value] : entries)
        sorted[key] = &value;
    for (const auto& [key, value] : sorted) {
        // Keys and texts are passed with their lengths, so a zero byte inside one doesn't cut it
        // short.
        w.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
        switch (value->getType()) {
            case Value::Type::BOOLEAN:
                w.Bool(value->asBool());
                break;
            case Value::Type::INTEGER:
                w.Int(value->asInt());
                break;
            case Value::Type::DOUBLE:
                // JSON has no NaN or infinity; null keeps the key paired with a value.
                if (std::isfinite(value->asDouble()))
                    w.Double(value->asDouble());
                else
                    w.Null();
                break;
            case Value::Type::STRING: {
                const std::string text = value->asString();
                w.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
                break;
            }
            default:
                w.Null();  // the store keeps no lists or maps
                break;
        }
    }
    w.EndObject();
    return {buffer.GetString(), buffer.GetSize()};
}

}  // namespace engine
