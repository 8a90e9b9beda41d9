/*
 * Writes small known pictures as PNG, JPEG and WebP, decodes them again and compares the pixels,
 * then checks that broken, foreign and oversized input is refused. Size is judged in steps:
 * readPictureSize takes it from the header, isPictureSizeAccepted decides on it, and the decoder
 * refuses what is too large before it fills any pixels. Files go into the fixture's temporary
 * folder, and most tests read them back as bytes for the decoder.
 */
#include <gtest/gtest.h>
#include <webp/encode.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "PixelProbe.h"
#include "engine/core/Log.h"
#include "engine/render/PictureHeader.h"
#include "engine/render/sdl/JpegWriter.h"
#include "engine/render/sdl/PngWriter.h"
#include "engine/render/sdl/SdlImageDecoder.h"
#include "engine/testing/TempDir.h"

using namespace engine;
using namespace engine::testing_pixels;

namespace {

// 3 x 2 pixels: red, green, blue on top; white, half-transparent black, clear below.
Image pattern() {
    Image image;
    image.width = 3, image.height = 2;
    // Pixel (x, y) starts at byte (y * 3 + x) * 4. The half-transparent pixel at (1, 1) thus has
    // its alpha at byte 19, and the clear one at (2, 1) takes up bytes 20 to 23.
    image.rgba = {255, 0,   0,   255, 0, 255, 0, 255, 0, 0, 255, 255,
                  255, 255, 255, 255, 0, 0,   0, 128, 0, 0, 0,   0};
    return image;
}

// A file that cannot be opened gives no bytes, which the decoder refuses, so a failed write ends
// as a failed test.
std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Zero bytes inside the text are kept, because a std::string carries its own length.
std::vector<uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

class PictureTest : public ::testing::Test {
protected:
    TempDir temp{"hs-picture"};
    const std::filesystem::path dir = temp.root();
    SdlImageDecoder decoder;
};

TEST_F(PictureTest, PngWrittenAndDecodedKeepsEveryPixelAndStraightAlpha) {
    const std::string path = (dir / "shot.png").string();
    ASSERT_TRUE(PngWriter::write(pattern(), path));
    Image decoded;
    std::string error;
    ASSERT_TRUE(decoder.decode(readFile(path), decoded, error)) << error;
    EXPECT_EQ(decoded.width, 3);
    EXPECT_EQ(decoded.height, 2);
    // PNG is lossless, so all 24 bytes must come back the same, including the alpha values 128 and
    // 0.
    EXPECT_EQ(decoded.rgba, pattern().rgba);
}

TEST_F(PictureTest, WebpLosslessDecodesExactly) {
    const Image source = pattern();
    uint8_t* encoded = nullptr;
    // The stride is given in bytes, 3 * 4 = 12 a row. WebP allocates the output, so it is copied
    // into a vector and then released with WebPFree. A size of 0 means that encoding failed.
    size_t size = WebPEncodeLosslessRGBA(source.rgba.data(), source.width, source.height,
                                         source.width * 4, &encoded);
    ASSERT_GT(size, 0u);
    std::vector<uint8_t> bytes(encoded, encoded + size);
    WebPFree(encoded);
    Image decoded;
    std::string error;
    ASSERT_TRUE(decoder.decode(bytes, decoded, error)) << error;
    // Fully transparent pixels may lose their colour in WebP; compare the rest exactly.
    for (size_t i = 0; i < 20; ++i)
        EXPECT_EQ(decoded.rgba[i], source.rgba[i]) << "byte " << i;
    // Of the clear pixel, only the alpha at byte 23 is sure to survive.
    EXPECT_EQ(decoded.rgba[23], 0);
}

TEST_F(PictureTest, JpegDecodesOpaqueAndClose) {
    // JPEG loses detail, so the picture has a single colour, which comes back within the tolerance
    // of near(). The format stores no alpha, so that must be exactly 255.
    Image big = solidImage(16, 8, {40, 120, 200, 255});
    const std::string path = (dir / "picture.jpg").string();
    ASSERT_TRUE(JpegWriter::write(big, path, 95));
    Image decoded;
    std::string error;
    ASSERT_TRUE(decoder.decode(readFile(path), decoded, error)) << error;
    EXPECT_EQ(decoded.width, 16);
    EXPECT_EQ(decoded.height, 8);
    EXPECT_TRUE(near(pixelAt(decoded, 7, 3), {40, 120, 200, 255}));
    EXPECT_EQ(pixelAt(decoded, 7, 3).a, 255);
}

TEST_F(PictureTest, BrokenOrEmptyBytesAreRefusedWithAReason) {
    // Three of these begin with the right signature for PNG, JPEG or WebP and then break off or
    // turn to nonsense, so knowing the format is not enough. The BMP strings are given with their
    // lengths because they contain zero bytes; 14 + 12 + 4 makes the 30 (0x1e) its header states.
    const std::vector<std::vector<uint8_t>> cases = {
        {},
        {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'},
        {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0},
        {0xFF, 0xD8, 0xFF, 0xE0, 'n', 'o', 't', ' ', 'a', ' ', 'J', 'P', 'E', 'G'},
        {'R', 'I', 'F', 'F', 20, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', ' ', 'x', 'x'},
        // Pictures in formats other than the game's three (a 4 x 4 SVG, a 1 x 1 BMP) are not
        // parsed at all, however readable.
        bytesOf("<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'>"
                "<rect width='4' height='4' fill='red'/></svg>"),
        bytesOf(std::string("BM\x1e\0\0\0\0\0\0\0\x1a\0\0\0", 14) +      // file header
                std::string("\x0c\0\0\0\x01\0\x01\0\x01\0\x18\0", 12) +  // 1 x 1, 24 bits
                std::string("\0\0\xff\0", 4)),                           // a red pixel
    };
    for (const auto& bytes : cases) {
        // Both are new for each case, so an error text left by an earlier one cannot satisfy the
        // check.
        Image decoded;
        std::string error;
        EXPECT_FALSE(decoder.decode(bytes, decoded, error)) << bytes.size() << " bytes";
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(PictureTest, PngWriterRefusesEmptyPicturesAndUnwritablePaths) {
    LogCapture capture;
    EXPECT_FALSE(PngWriter::write(Image{}, (dir / "empty.png").string()));
    // PngWriter does not create folders, so a missing one is a failure, and the log names the
    // path.
    EXPECT_FALSE(PngWriter::write(pattern(), (dir / "no-such-dir" / "x.png").string()));
    EXPECT_TRUE(capture.contains("no-such-dir"));
}

}  // namespace

namespace {

// The ending of the name picks the format, and any other than ".png" or ".jpg" means WebP. The
// file is written and then read back, so each format ends in the same form.
std::vector<uint8_t> encodedPicture(const std::filesystem::path& dir, const std::string& name) {
    const Image source = pattern();
    const std::string path = (dir / name).string();
    if (name.ends_with(".png")) {
        PngWriter::write(source, path);
    } else if (name.ends_with(".jpg")) {
        JpegWriter::write(source, path, 90);
    } else {
        uint8_t* encoded = nullptr;
        size_t size = WebPEncodeLosslessRGBA(source.rgba.data(), source.width, source.height,
                                             source.width * 4, &encoded);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<char*>(encoded), size);
        WebPFree(encoded);
    }
    return readFile(path);
}

}  // namespace

TEST_F(PictureTest, HeadersTellThePictureSizeOfEachFormat) {
    for (const char* name : {"p.png", "p.jpg", "p.webp"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> bytes = encodedPicture(dir, name);
        PictureSize size;
        ASSERT_TRUE(readPictureSize(bytes, size));
        EXPECT_EQ(size.width, 3);
        EXPECT_EQ(size.height, 2);
        bytes.resize(10);  // cut inside the header
        // Either outcome will do for a cut header: it cannot be read, or it yields a size that is
        // not accepted.
        EXPECT_FALSE(readPictureSize(bytes, size) && isPictureSizeAccepted(size));
    }
    PictureSize none;
    EXPECT_FALSE(readPictureSize({'G', 'I', 'F', '8', '9', 'a'}, none));
}

// Changes the size a JPEG states without touching its picture data; bytes with no such marker stay
// as they are.
void claimHugeJpeg(std::vector<uint8_t>& b) {
    // The baseline start of frame's height and width become 60000 x 60000.
    for (size_t i = 2; i + 9 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xC0) {
            // After the two marker bytes come two of length and one of precision, so the height is
            // at i + 5 and the width at i + 7, high byte first: 0xEA60 is 60000. The loop's bound
            // keeps these writes inside the data.
            b[i + 5] = b[i + 7] = 0xEA, b[i + 6] = b[i + 8] = 0x60;
            return;
        }
}

TEST_F(PictureTest, ASmallFileThatClaimsAHugePictureIsRefusedBeforeDecoding) {
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> claimHuge;
    } cases[] = {
        {"bomb.png",
         [](std::vector<uint8_t>& b) {
             const uint8_t huge[8] = {0, 0, 0x75, 0x30, 0, 0, 0x75, 0x30};  // 30000 x 30000
             // A PNG has 8 bytes of signature, then 4 of length and 4 of "IHDR", so width and
             // height begin at byte 16. The chunk's checksum is not renewed, so the size must be
             // readable without it.
             std::copy(huge, huge + 8, b.begin() + 16);
         }},
        {"bomb.jpg", claimHugeJpeg},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = encodedPicture(dir, c.name);
        c.claimHuge(bytes);
        PictureSize size;
        ASSERT_TRUE(readPictureSize(bytes, size));
        EXPECT_FALSE(isPictureSizeAccepted(size));
        Image decoded;
        std::string error;
        EXPECT_FALSE(decoder.decode(bytes, decoded, error));
        // The altered files are damaged in other ways too, so the text is checked to be sure that
        // size was the reason.
        EXPECT_NE(error.find("larger than the engine decodes"), std::string::npos) << error;
        EXPECT_TRUE(decoded.rgba.empty());
    }
    // A stray byte after the start of image stops the header reader but not the JPEG decoder,
    // which skips it: the decoder checks the frame it reads itself.
    std::vector<uint8_t> hidden = encodedPicture(dir, "hidden-bomb.jpg");
    claimHugeJpeg(hidden);
    // Index 2 is just behind the two-byte start of image marker.
    hidden.insert(hidden.begin() + 2, 0x00);
    PictureSize unread;
    EXPECT_FALSE(readPictureSize(hidden, unread));
    Image decoded;
    std::string error;
    EXPECT_FALSE(decoder.decode(hidden, decoded, error));
    EXPECT_NE(error.find("60000 x 60000 pixels is larger"), std::string::npos) << error;
    EXPECT_TRUE(decoded.rgba.empty());

    EXPECT_TRUE(isPictureSizeAccepted({2840, 1800}));
    EXPECT_TRUE(isPictureSizeAccepted({4096, 4096}));
    // This is only 131088 pixels, far fewer than the accepted 4096 x 4096, so the length of a side
    // is limited as well.
    EXPECT_FALSE(isPictureSizeAccepted({8193, 16}));
    EXPECT_FALSE(isPictureSizeAccepted({8192, 8192}));
}
