/*
 * Writes a node and everything below it as nested JSON objects, depth first, through one streaming
 * writer. Each key must be followed by exactly one value and each start by its end, or the output
 * is not valid JSON.
 */
#include "desktop/SceneDump.h"

#include <cxxabi.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/scene/Node.h"

namespace desktop {

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// The class name without its namespace: "Sprite", "Button", "PlayScene".
std::string typeName(const engine::Node& node) {
    // For a polymorphic node typeid gives the class of the object itself, not of the reference.
    const char* mangled = typeid(node).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. If it fails,
    // the mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    if (const size_t colon = name.rfind("::"); colon != std::string::npos)
        name.erase(0, colon + 2);
    return name;
}

void writeString(Writer& w, const char* key, const std::string& value) {
    w.Key(key);
    w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

// JSON has no NaN or infinity: a degenerate transform shows as null.
void writeNumber(Writer& w, float v) {
    if (std::isfinite(v))
        w.Double(v);
    else
        w.Null();
}

void writeNode(Writer& w, const engine::Node& node) {
    w.StartObject();
    writeString(w, "type", typeName(node));
    writeString(w, "name", node.getName());
    w.Key("visible");
    w.Bool(node.isVisible());
    w.Key("opacity");
    w.Int(node.getOpacity());
    w.Key("position");
    w.StartArray();
    writeNumber(w, node.getPosition().x);
    writeNumber(w, node.getPosition().y);
    w.EndArray();
    // Written as two corners, not origin and size: a box at 10, 20 that is 30 wide and 40 high
    // becomes [10, 20, 40, 60].
    const engine::Rect box = node.getWorldBoundingBox();
    w.Key("bbox");
    w.StartArray();
    for (float v : {box.getMinX(), box.getMinY(), box.getMaxX(), box.getMaxY()})
        writeNumber(w, v);
    w.EndArray();
    w.Key("children");
    w.StartArray();
    // Children keep the order of getChildren(); a leaf gets an empty array, so the key is there
    // for every node.
    for (const auto& child : node.getChildren())
        writeNode(w, *child);
    w.EndArray();
    w.EndObject();
}

}  // namespace

std::string SceneDump::toJson(const engine::Node& root) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writeNode(writer, root);
    // Copies the text out, since the buffer ends with this call.
    return {buffer.GetString(), buffer.GetSize()};
}

}  // namespace desktop
