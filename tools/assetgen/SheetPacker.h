#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Image.h"

namespace assetgen {

// Packs pictures into one sheet and writes it with its description in the common sheet-packer
// plist format (format 2: frames with frame, offset, rotated, sourceColorRect, sourceSize).
class SheetPacker {
public:
    struct Item {
        std::string name;
        Image picture;
        int x = 0, y = 0;  // where it landed, in sheet pixels
    };

    // Places every item; false (with a message) when they do not fit in maxSide x maxSide.
    static bool pack(std::vector<Item>& items, int maxSide, int& sheetWidth, int& sheetHeight);
    static Image compose(const std::vector<Item>& items, int width, int height);
    static std::string plist(const std::vector<Item>& items, int width, int height,
                             const std::string& textureFileName);
};

}  // namespace assetgen
