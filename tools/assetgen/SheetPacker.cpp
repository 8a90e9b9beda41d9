/*
 * Lays pictures out in rows on one sheet, tallest first, then copies their pixels into place and
 * describes the result as plist text. The packing step writes each position into the item itself,
 * and the other two steps read it back, so packing has to succeed first and the same items and
 * sheet size must be passed on. Nothing is remembered between calls; the items carry all the
 * state.
 */
#include "tools/assetgen/SheetPacker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace assetgen {
namespace {

constexpr int kGap = 2;  // empty pixels between frames, so filtering never bleeds

// Shelf packing at a given width; returns the height used.
int _shelves(std::vector<SheetPacker::Item*>& order, int width) {
    // x is the next free column, y the top of the current shelf and shelfHeight its tallest item
    // so far, gap included. Each call overwrites the positions left by the one before.
    int x = 0, y = 0, shelfHeight = 0;
    for (SheetPacker::Item* item : order) {
        int w = item->picture.width() + kGap, h = item->picture.height() + kGap;
        // At width 64, two pictures 40 wide take 42 each with the gap; 42 + 42 = 84 is too much,
        // so the second opens a new shelf. An item wider than the sheet would still be placed at x
        // = 0, which is why pack never tries less than the widest item.
        if (x + w > width) {
            y += shelfHeight;
            x = 0;
            shelfHeight = 0;
        }
        item->x = x;
        item->y = y;
        x += w;
        shelfHeight = std::max(shelfHeight, h);
    }
    return y + shelfHeight;
}

}  // namespace

bool SheetPacker::pack(std::vector<Item>& items, int maxSide, int& sheetWidth, int& sheetHeight) {
    std::vector<Item*> order;
    long area = 0;
    int widest = 0;
    for (Item& item : items) {
        order.push_back(&item);
        area += static_cast<long>(item.picture.width() + kGap) * (item.picture.height() + kGap);
        widest = std::max(widest, item.picture.width() + kGap);
    }
    // With falling heights the first item on a shelf sets its height, so little is wasted above
    // the later ones. The stable sort keeps equal heights in input order, which makes the layout
    // repeatable.
    std::stable_sort(order.begin(), order.end(), [](const Item* a, const Item* b) {
        return a->picture.height() > b->picture.height();
    });
    // Try widths from near-square upwards; keep the one with the smallest area that fits.
    int start = std::max(widest, static_cast<int>(std::sqrt(static_cast<double>(area))));
    // Negative means that no width has fitted yet.
    long best = -1;
    int bestWidth = 0;
    // Widths are multiples of 64, rounded up: a start of 100 gives 163 / 64 * 64 = 128. If that
    // already exceeds maxSide the loop never runs and packing fails.
    for (int width = (start + 63) / 64 * 64; width <= maxSide; width += 64) {
        int height = _shelves(order, width);
        if (height <= maxSide && (best < 0 || static_cast<long>(width) * height < best)) {
            best = static_cast<long>(width) * height;
            bestWidth = width;
        }
    }
    if (best < 0) {
        std::fprintf(stderr, "assetgen: the frames do not fit in a %d x %d sheet\n", maxSide,
                     maxSide);
        return false;
    }
    sheetWidth = bestWidth;
    // The search leaves the positions of the last width tried, so the shelves are laid again at
    // the chosen one. The height is rounded up to a multiple of 4: 301 becomes 304.
    sheetHeight = (_shelves(order, bestWidth) + 3) / 4 * 4;
    return true;
}

Image SheetPacker::compose(const std::vector<Item>& items, int width, int height) {
    Image sheet(width, height);
    for (const Item& item : items) {
        for (int y = 0; y < item.picture.height(); ++y) {
            for (int x = 0; x < item.picture.width(); ++x) {
                sheet.set(item.x + x, item.y + y, item.picture.get(x, y));
            }
        }
    }
    return sheet;
}

std::string SheetPacker::plist(const std::vector<Item>& items, int width, int height,
                               const std::string& textureFileName) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "    <key>frames</key>\n    <dict>\n";
    char buf[512];
    for (const Item& item : items) {
        int w = item.picture.width(), h = item.picture.height();
        // Pictures are neither trimmed nor turned, so offset is zero and the source size repeats
        // the frame size. A 30 x 40 picture at (10, 20) gives {{10,20},{30,40}}, without the gap.
        std::snprintf(
            buf, sizeof buf,
            "        <key>%s</key>\n        <dict>\n"
            "            <key>frame</key>\n            <string>{{%d,%d},{%d,%d}}</string>\n"
            "            <key>offset</key>\n            <string>{0,0}</string>\n"
            "            <key>rotated</key>\n            <false/>\n"
            "            <key>sourceColorRect</key>\n            <string>{{0,0},{%d,%d}}</string>\n"
            "            <key>sourceSize</key>\n            <string>{%d,%d}</string>\n"
            "        </dict>\n",
            item.name.c_str(), item.x, item.y, w, h, w, h, w, h);
        out += buf;
    }
    std::snprintf(buf, sizeof buf,
                  "    </dict>\n    <key>metadata</key>\n    <dict>\n"
                  "        <key>format</key>\n        <integer>2</integer>\n"
                  "        <key>realTextureFileName</key>\n        <string>%s</string>\n"
                  "        <key>size</key>\n        <string>{%d,%d}</string>\n"
                  "        <key>textureFileName</key>\n        <string>%s</string>\n"
                  "    </dict>\n</dict>\n</plist>\n",
                  textureFileName.c_str(), width, height, textureFileName.c_str());
    out += buf;
    return out;
}

}  // namespace assetgen
