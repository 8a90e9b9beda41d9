#include "desktop/SettingsDump.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <map>

namespace desktop {

std::string SettingsDump::toJson(const engine::ValueMap& entries) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    // Sorted keys, so that two dumps of the same store compare equal.
    std::map<std::string, const engine::Value*> sorted;
    for (const auto& [key, value] : entries)
        sorted[key] = &value;
    for (const auto& [key, value] : sorted) {
        w.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
        switch (value->getType()) {
            case engine::Value::Type::BOOLEAN:
                w.Bool(value->asBool());
                break;
            case engine::Value::Type::INTEGER:
                w.Int(value->asInt());
                break;
            case engine::Value::Type::DOUBLE:
                if (std::isfinite(value->asDouble()))
                    w.Double(value->asDouble());
                else
                    w.Null();
                break;
            case engine::Value::Type::STRING: {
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

}  // namespace desktop
