#include "engine/render/sdl/InPlaceDecoders.h"

#include <webp/decode.h>

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE

#include <jpeglib.h>

namespace engine {

namespace {

struct JpegErrors {
    jpeg_error_mgr manager;  // first, so that libjpeg's pointer to it is one to this
    std::jmp_buf bail;
};

[[noreturn]] void _bailOut(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->bail, 1);
}

void _stayQuiet(j_common_ptr) {}  // warnings about odd but readable files

}  // namespace

bool decodeWebPInPlace(const std::vector<uint8_t>& bytes, Image& out) {
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK ||
        features.has_animation)
        return false;
    const size_t rowBytes = static_cast<size_t>(features.width) * 4;
    out.rgba.resize(rowBytes * features.height);
    if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), out.rgba.data(), out.rgba.size(),
                            static_cast<int>(rowBytes))) {
        out = Image{};  // its memory too
        return false;
    }
    out.width = features.width;
    out.height = features.height;
    return true;
}

// Only trivially destructible locals live here: a libjpeg error jumps back over this frame.
bool decodeJpegInPlace(const std::vector<uint8_t>& bytes, Image& out) {
    if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return false;  // not a JPEG's start of image
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = _bailOut;
    errors.manager.output_message = _stayQuiet;
    if (setjmp(errors.bail)) {
        jpeg_destroy_decompress(&info);
        out = Image{};
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_EXT_RGBA;  // alpha 255: a JPEG is opaque
    jpeg_start_decompress(&info);
    const size_t rowBytes = static_cast<size_t>(info.output_width) * 4;
    out.rgba.resize(rowBytes * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.rgba.data() + rowBytes * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace engine
