/*
 * Writes a node tree as one JSON document, so that automation can see what a scene shows. toJson
 * starts at the root; _writeNode writes what all nodes have, lets _writeContent add what depends
 * on the class, and then calls itself for the children. The helpers for strings and numbers keep
 * odd values from spoiling the JSON.
 */
#include "engine/automation/SceneDump.h"

#include <cxxabi.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/Utf8.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ProgressBar.h"

namespace engine {

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// The class name without its namespace: "Sprite", "Button", "PlayScene".
std::string _typeName(const Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    // __cxa_demangle returns memory from malloc, so the pointer frees it with std::free. If it
    // fails, the mangled name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Cuts after the last "::", so "engine::PlayScene" becomes "PlayScene"; a name without one
    // stays whole.
    if (const size_t colon = name.rfind("::"); colon != std::string::npos)
        name.erase(0, colon + 2);
    return name;
}

void _writeString(Writer& w, const char* key, const std::string& value) {
    w.Key(key);
    const std::string text = utf8::sanitized(value);
    // The length is passed along so that a zero byte inside the text does not cut it short.
    w.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

// JSON has no NaN or infinity: a degenerate transform shows as null.
void _writeNumber(Writer& w, float v) {
    // RapidJSON's writer refuses such values by default, which would leave the key without a
    // value.
    if (std::isfinite(v))
        w.Double(v);
    else
        w.Null();
}

// What the node shows: the frame or file name of its picture (for a widget the one drawn in its
// present state), a label's text, a widget's state.
void _writeContent(Writer& w, const Node& node) {
    if (auto* sprite = dynamic_cast<const Sprite*>(&node)) {
        _writeString(w, "picture", sprite->getResourceName());
    } else if (auto* label = dynamic_cast<const Label*>(&node)) {
        _writeString(w, "text", label->getString());
    }
    auto* widget = dynamic_cast<const Widget*>(&node);
    if (!widget)
        return;
    // A widget of none of these kinds still gets "enabled" below, but no picture.
    if (auto* button = dynamic_cast<const Button*>(widget)) {
        _writeString(w, "picture", button->getShownPicture().getName());
    } else if (auto* box = dynamic_cast<const CheckBox*>(widget)) {
        _writeString(w, "picture", box->getShownBackground().getName());
        w.Key("selected");
        w.Bool(box->isSelected());
    } else if (auto* bar = dynamic_cast<const ProgressBar*>(widget)) {
        _writeString(w, "picture", bar->getPicture().getName());
        w.Key("percent");
        _writeNumber(w, bar->getPercent());
    }
    w.Key("enabled");
    w.Bool(widget->isEnabled());
}

// Hidden nodes are written too, with "visible" false, and so are their children. The keys of an
// object must be complete before EndObject, so the recursion happens inside the "children" array.
void _writeNode(Writer& w, const Node& node) {
    w.StartObject();
    _writeString(w, "type", _typeName(node));
    _writeString(w, "name", node.getName());
    w.Key("visible");
    w.Bool(node.isVisible());
    w.Key("opacity");
    w.Int(node.getOpacity());
    w.Key("position");
    w.StartArray();
    _writeNumber(w, node.getPosition().x);
    _writeNumber(w, node.getPosition().y);
    w.EndArray();
    const Rect box = node.getWorldBoundingBox();
    w.Key("bbox");
    // Two corners, not a corner and a size: a box at (10, 20) that is 30 wide and 40 high gives
    // [10, 20, 40, 60].
    w.StartArray();
    for (float v : {box.getMinX(), box.getMinY(), box.getMaxX(), box.getMaxY()})
        _writeNumber(w, v);
    w.EndArray();
    _writeContent(w, node);
    w.Key("children");
    w.StartArray();
    for (const auto& child : node.getChildren())
        _writeNode(w, *child);
    w.EndArray();
    w.EndObject();
}

}  // namespace

std::string SceneDump::toJson(const Node& root) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    _writeNode(writer, root);
    // The text is copied out here, because the buffer that holds it ends with this call.
    return {buffer.GetString(), buffer.GetSize()};
}

}  // namespace engine
