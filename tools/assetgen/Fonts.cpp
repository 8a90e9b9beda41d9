/*
 * Opens each face on a thread's first request and keeps the result, even a null one, until that
 * thread ends.
 */
#include "tools/assetgen/Fonts.h"

#include <memory>

namespace assetgen {

const TextPainter* Fonts::bold() {
    thread_local std::unique_ptr<TextPainter> face = TextPainter::create(boldPath());
    return face.get();
}

const TextPainter* Fonts::regular() {
    thread_local std::unique_ptr<TextPainter> face = TextPainter::create(regularPath());
    return face.get();
}

}  // namespace assetgen
