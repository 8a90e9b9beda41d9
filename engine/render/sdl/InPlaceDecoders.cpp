/*
 * Decodes WebP and JPEG bytes into an Image's own RGBA buffer. Both functions empty the output,
 * read the header, have the size accepted, and only then allocate and decode. WebP reports failure
 * by return value, while libjpeg reports it through a callback that jumps back into decodeJpeg.
 */
#include "engine/render/sdl/InPlaceDecoders.h"

#include <webp/decode.h>

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE

#include <jpeglib.h>

#include "engine/render/PictureHeader.h"

namespace engine {

namespace {

struct JpegErrors {
    jpeg_error_mgr manager;  // first, so that libjpeg's pointer to it is one to this
    std::jmp_buf bail;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return, and its default ends the process. The text is
// formatted before the jump, while the error's details are at hand.
[[noreturn]] void _bailOut(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    errors->manager.format_message(info, errors->message);
    std::longjmp(errors->bail, 1);
}

void _stayQuiet(j_common_ptr) {}  // warnings about odd but readable files

}  // namespace

bool decodeWebP(const std::vector<uint8_t>& bytes, Image& out, std::string& error) {
    out = Image{};
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK) {
        error = "not a WebP picture that can be read";
        return false;
    }
    if (features.has_animation) {
        error = "an animated WebP, not a still picture";
        return false;
    }
    if (!isPictureSizeAccepted({features.width, features.height}, error))
        return false;
    // Rows are packed without padding: 100 x 50 pixels give rows of 400 bytes and a buffer of
    // 20000.
    const size_t rowBytes = static_cast<size_t>(features.width) * 4;
    out.rgba.resize(rowBytes * features.height);
    if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), out.rgba.data(), out.rgba.size(),
                            static_cast<int>(rowBytes))) {
        out = Image{};  // its memory too
        error = "the WebP data is damaged or cut short";
        return false;
    }
    out.width = features.width;
    out.height = features.height;
    return true;
}

// Only trivially destructible locals live here: a libjpeg error jumps back over this frame.
bool decodeJpeg(const std::vector<uint8_t>& bytes, Image& out, std::string& error) {
    out = Image{};
    jpeg_decompress_struct info;
    JpegErrors errors;
    // This fills in the default handlers, so the two replacements must come after it.
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = _bailOut;
    errors.manager.output_message = _stayQuiet;
    // The first pass returns 0 and goes on; a libjpeg error lands here again with 1. It must
    // precede the first libjpeg call that can fail.
    if (setjmp(errors.bail)) {
        jpeg_destroy_decompress(&info);
        out = Image{};
        error = errors.message;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);  // a file without a picture is an error, which bails out
    if (!isPictureSizeAccepted(
            {static_cast<int>(info.image_width), static_cast<int>(info.image_height)}, error)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_EXT_RGBA;  // alpha 255: a JPEG is opaque
    jpeg_start_decompress(&info);
    const size_t rowBytes = static_cast<size_t>(info.output_width) * 4;
    out.rgba.resize(rowBytes * info.output_height);
    // jpeg_read_scanlines advances output_scanline, which both ends the loop and places the next
    // row: with rows of 400 bytes, row 2 starts at byte 800.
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
