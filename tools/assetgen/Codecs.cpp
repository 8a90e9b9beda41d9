/*
 * Encodes pictures held as four bytes per pixel and writes them, or any bytes, to disk. Every
 * writer opens its file through one helper that makes the folders first, and the writer that
 * receives the handle must close it. PNG and JPEG are streamed row by row into the open file,
 * while WebP is encoded in memory and then saved as plain bytes. The result of closing counts
 * towards success, because buffered data may reach the disk only then.
 */
#include "tools/assetgen/Codecs.h"

#include <jpeglib.h>
#include <png.h>
#include <webp/encode.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace assetgen {
namespace {

FILE* _openForWriting(const std::string& path) {
    std::error_code ec;
    // The error code is not examined: if the folder is unusable, the open below fails and reports
    // it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    }
    return f;
}

}  // namespace

bool writeBytes(const void* data, size_t size, const std::string& path) {
    FILE* f = _openForWriting(path);
    if (!f) {
        return false;
    }
    bool ok = std::fwrite(data, 1, size, f) == size;
    // fclose comes first in the condition so that the file is closed even after a short write.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::fprintf(stderr, "assetgen: short write to %s\n", path.c_str());
    }
    return ok;
}

bool writeText(const std::string& text, const std::string& path) {
    return writeBytes(text.data(), text.size(), path);
}

bool writePng(const Image& image, const std::string& path) {
    FILE* f = _openForWriting(path);
    if (!f) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so any failure in the calls below
    // resumes inside this block, which frees both structs and closes the file. The same block
    // handles a struct that could not be created.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::fprintf(stderr, "assetgen: PNG encoding failed for %s\n", path.c_str());
        return false;
    }
    png_init_io(png, f);
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, image.width(), image.height(), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height(); ++y) {
        png_write_row(
            png, const_cast<png_bytep>(image.data() + static_cast<size_t>(y) * image.width() * 4));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

bool writeJpeg(const Image& image, const std::string& path, int quality) {
    FILE* f = _openForWriting(path);
    if (!f) {
        return false;
    }
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = image.width();
    cinfo.image_height = image.height();
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set before this call. The quality follows
    // because the defaults would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(image.width()) * 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        const std::uint8_t* src =
            image.data() + static_cast<size_t>(cinfo.next_scanline) * image.width() * 4;
        for (int x = 0; x < image.width(); ++x) {
            // JPEG has no alpha, so the fourth byte is dropped without blending: pixel 2 moves
            // from source bytes 8..10 to row bytes 6..8.
            row[x * 3] = src[x * 4];
            row[x * 3 + 1] = src[x * 4 + 1];
            row[x * 3 + 2] = src[x * 4 + 2];
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(f) == 0;
}

std::vector<std::uint8_t> encodeWebp(const Image& image, float quality) {
    uint8_t* out = nullptr;
    size_t size = WebPEncodeRGBA(image.data(), image.width(), image.height(), image.width() * 4,
                                 quality, &out);
    // On failure the encoder returns size 0, which gives an empty vector. The buffer belongs to
    // libwebp and must be released with WebPFree, hence the copy.
    std::vector<std::uint8_t> bytes(out, out + size);
    WebPFree(out);
    return bytes;
}

bool writeWebp(const Image& image, const std::string& path, float quality) {
    // Encoding comes before opening, so a failed encode leaves an existing file untouched.
    std::vector<std::uint8_t> bytes = encodeWebp(image, quality);
    if (bytes.empty()) {
        std::fprintf(stderr, "assetgen: WebP encoding failed for %s\n", path.c_str());
        return false;
    }
    return writeBytes(bytes.data(), bytes.size(), path);
}

}  // namespace assetgen
