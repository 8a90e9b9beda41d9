/*
 * Parses property-list XML into a tree of Values, giving either the whole tree or Null.
 * readDictionary checks the XML and its root, then a Reader descends recursively, one call per
 * element. The first problem sets a flag that makes every level above return early, so a partial
 * tree never gets out.
 */
#include "engine/core/PlistReader.h"

#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "engine/core/Log.h"

namespace engine {

namespace {

// State for one read. `sourceName` is a reference, so a Reader must not outlive the string it was
// given.
struct Reader {
    const std::string& sourceName;
    bool failed = false;

    void fail(const char* what, const pugi::xml_node& node) {
        // Only the first failure is logged.
        if (!failed) {
            log("plist %s: %s at <%s>", sourceName.c_str(), what, node.name());
        }
        failed = true;
    }

    Value read(const pugi::xml_node& node, int depth) {
        // The root has depth 0, so elements at depth 64 are still read and those at 65 refused.
        // This bounds the recursion on the stack.
        if (depth > PlistReader::MAX_DEPTH) {
            fail("nesting too deep", node);
            return {};
        }
        const char* name = node.name();
        if (std::strcmp(name, "dict") == 0) {
            ValueMap map;
            for (pugi::xml_node key = node.child("key"); key; key = key.next_sibling("key")) {
                // The value is whatever node directly follows its key. Another key there, or
                // nothing, means the value is missing. When a key occurs twice, the later value
                // wins.
                pugi::xml_node value = key.next_sibling();
                if (!value || std::strcmp(value.name(), "key") == 0) {
                    fail("key without a value", key);
                    return {};
                }
                map[key.text().as_string()] = read(value, depth + 1);
                if (failed)
                    return {};
            }
            return map;
        }
        if (std::strcmp(name, "array") == 0) {
            ValueVector list;
            for (pugi::xml_node item = node.first_child(); item; item = item.next_sibling()) {
                // Stray text between the items isn't an element and is passed over.
                if (item.type() != pugi::node_element)
                    continue;
                list.push_back(read(item, depth + 1));
                if (failed)
                    return {};
            }
            return list;
        }
        if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0 ||
            std::strcmp(name, "data") == 0) {
            return std::string(node.text().as_string());
        }
        if (std::strcmp(name, "integer") == 0) {
            return static_cast<int>(std::strtoll(node.text().as_string(), nullptr, 10));
        }
        if (std::strcmp(name, "real") == 0) {
            return std::strtod(node.text().as_string(), nullptr);
        }
        if (std::strcmp(name, "true") == 0)
            return true;
        if (std::strcmp(name, "false") == 0)
            return false;
        fail("unknown element", node);
        return {};
    }
};

}  // namespace

Value PlistReader::readDictionary(const std::string& xml, const std::string& sourceName) {
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        log("plist %s: not well-formed XML (%s at offset %td)", sourceName.c_str(),
            parsed.description(), parsed.offset);
        return {};
    }
    pugi::xml_node root = document.child("plist").first_child();
    while (root && root.type() != pugi::node_element)
        root = root.next_sibling();
    if (!root || std::strcmp(root.name(), "dict") != 0) {
        log("plist %s: the root is not a dictionary", sourceName.c_str());
        return {};
    }
    Reader reader{sourceName};
    Value value = reader.read(root, 0);
    // The flag decides, since a failed read also returns an empty Value from the levels inside.
    return reader.failed ? Value() : value;
}

}  // namespace engine
