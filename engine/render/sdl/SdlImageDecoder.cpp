#include "engine/render/sdl/SdlImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <mutex>
#include <string>

#include "engine/render/PictureHeader.h"
#include "engine/render/sdl/InPlaceDecoders.h"
#include "engine/render/sdl/SurfaceImage.h"

namespace engine {

namespace {

bool _looksLikePng(const std::vector<uint8_t>& bytes) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

}  // namespace

SdlImageDecoder::SdlImageDecoder() {
    // IMG_Init is not thread-safe; after it, loading from several threads is.
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG); });
}

bool SdlImageDecoder::decode(const std::vector<uint8_t>& bytes, Image& out, std::string& error) {
    if (bytes.empty()) {
        error = "no data";
        return false;
    }
    // A few bytes can declare a picture of gigabytes: refuse it before the decoder allocates.
    PictureSize declared;
    if (readPictureSize(bytes, declared) && !isPictureSizeAccepted(declared)) {
        error = "picture of " + std::to_string(declared.width) + " x " +
                std::to_string(declared.height) + " pixels is larger than the engine decodes";
        return false;
    }
    if (looksLikeWebP(bytes))
        return decodeWebP(bytes, out, error);
    if (looksLikeJpeg(bytes))
        return decodeJpeg(bytes, out, error);
    // Pictures come from outside (a promoted game's picture, an icon): only the three formats
    // the game draws are read, never the others SDL2_image would recognise and parse.
    if (!_looksLikePng(bytes)) {
        error = "not a PNG, JPEG or WebP picture";
        return false;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = stream ? IMG_LoadPNG_RW(stream) : nullptr;
    if (stream)
        SDL_RWclose(stream);
    if (!loaded) {
        error = IMG_GetError();
        return false;
    }
    const bool copied = copySurfaceToImage(loaded, out);
    SDL_FreeSurface(loaded);
    if (!copied) {
        out = Image{};
        error = std::string("cannot convert the picture's pixels: ") + SDL_GetError();
    }
    return copied;
}

void SdlImageDecoder::endThread() {
    SDL_TLSCleanup();
}

}  // namespace engine
