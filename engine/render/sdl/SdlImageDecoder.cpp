#include "engine/render/sdl/SdlImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <mutex>
#include <string>

#include "engine/render/PictureHeader.h"
#include "engine/render/sdl/InPlaceDecoders.h"
#include "engine/render/sdl/SurfaceImage.h"

namespace engine {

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
    if (readPictureSize(bytes, declared) && !isPictureSizeAccepted(declared, error))
        return false;
    switch (pictureFormatOf(bytes)) {
        case PictureFormat::WEBP:
            return decodeWebP(bytes, out, error);
        case PictureFormat::JPEG:
            return decodeJpeg(bytes, out, error);
        case PictureFormat::PNG:
            break;
        case PictureFormat::UNKNOWN:
            // Pictures come from outside (a promoted game's picture, an icon): only the three
            // formats the game draws are read, never the others SDL2_image would parse.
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
