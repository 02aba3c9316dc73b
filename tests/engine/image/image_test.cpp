/*
 * Checks how pictures are decoded, saved and probed, by comparing the result with pixels and sizes
 * known in advance. PNG input in layouts the engine's own saver need not produce is written with
 * libpng from raw rows, and pictures that lie about their size are put together chunk by chunk.
 * The file tests then go through a temporary folder of their own, so what a save leaves behind can
 * be checked as well. Pictures that cannot be read must come back empty with a single log line
 * naming the file.
 */
#include "engine/image/Image.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

#include "support/common/Files.h"
#include "support/common/LogCapture.h"
#include "support/common/TempDir.h"

namespace {

using testing_support::readFile;
using testing_support::writeFile;
using testing_support::folderEntries;
namespace fs = std::filesystem;
using engine::Image;

// Sizes and bytes are taken as given, without a check that they agree; the test of malformed
// pictures depends on that. The channel count stays at its default, which the tests use for RGBA
// pixels.
Image makeImage(int width, int height, std::vector<uint8_t> rgba) {
    Image image;
    image.width = width;
    image.height = height;
    image.rgba = std::move(rgba);
    return image;
}

// Four 16 x 16 blocks of flat colour: JPEG keeps flat blocks close to their colour.
Image fourBlocks() {
    const uint8_t colours[4][3] = {{200, 30, 40}, {20, 180, 60}, {30, 60, 210}, {240, 240, 230}};
    Image image = makeImage(32, 32, std::vector<uint8_t>(32 * 32 * 4));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The block's row counts double, its column once: x = 20, y = 5 gives 0 x 2 + 1, the
            // second colour, and x = 20, y = 20 gives 1 x 2 + 1, the fourth. The blocks are 16
            // pixels wide so that each eighth-size pixel later lies wholly within one colour.
            const uint8_t* colour = colours[(y / 16) * 2 + x / 16];
            uint8_t* pixel = &image.rgba[(y * 32 + x) * 4];
            pixel[0] = colour[0], pixel[1] = colour[1], pixel[2] = colour[2], pixel[3] = 255;
        }
    return image;
}

// A PNG written by libpng straight from the rows given, in the file's own pixel layout.
struct PngFixture {
    int width = 0, height = 0, colorType = 0, bitDepth = 8;
    std::vector<uint8_t> rows;  // packed rows, top to bottom
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha;
    bool colourKey = false;
    // Written only when colourKey is set, since a key of all zeros would be a valid colour too.
    png_color_16 key{};
    bool interlaced = false;
};

// Fills in what every layout needs; palette, colour key and interlacing stay off until the caller
// sets them.
PngFixture fixture(int width, int height, int colorType, int bitDepth, std::vector<uint8_t> rows) {
    PngFixture f;
    f.width = width, f.height = height, f.colorType = colorType, f.bitDepth = bitDepth;
    f.rows = std::move(rows);
    return f;
}

// Where the encoded file gathers; libpng carries a pointer to it through the whole encoding.
struct PngBuffer {
    std::string bytes;
};

// Libpng hands over the file in many pieces, in order, so each is added to the end. The length is
// passed on because the data holds zero bytes.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<PngBuffer*>(png_get_io_ptr(png))->bytes.append(reinterpret_cast<char*>(data), length);
}

std::string encodeFixture(const PngFixture& f) {
    PngBuffer buffer;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // The buffer's address is what appendBytes gets back from png_get_io_ptr, so the buffer must
    // live until writing has ended.
    png_set_write_fn(png, &buffer, appendBytes, nullptr);
    png_set_IHDR(png, info, f.width, f.height, f.bitDepth, f.colorType,
                 f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Palette, transparency and header have to be set before png_write_info, which writes them out
    // ahead of the pixels.
    if (!f.palette.empty()) png_set_PLTE(png, info, f.palette.data(), static_cast<int>(f.palette.size()));
    // The alpha list may be shorter than the palette; PNG treats the entries beyond it as opaque.
    if (!f.paletteAlpha.empty())
        png_set_tRNS(png, info, f.paletteAlpha.data(), static_cast<int>(f.paletteAlpha.size()), nullptr);
    if (f.colourKey) png_set_tRNS(png, info, nullptr, 0, &f.key);
    png_write_info(png, info);
    // This makes png_write_image go over the rows once for each Adam7 pass. The rows stay whole,
    // in plain top-to-bottom order, and libpng picks the pixels of each pass.
    if (f.interlaced) png_set_interlace_handling(png);
    // The bytes per row follow from the data, so packed layouts need no formula: 4 x 2 pixels of
    // 1-bit grey are 2 bytes over 2 rows, one byte each. The height must not be 0.
    const size_t stride = f.rows.size() / f.height;
    std::vector<png_bytep> rows;
    // Libpng's interface asks for writable row pointers although writing only reads the rows.
    for (int y = 0; y < f.height; ++y) rows.push_back(const_cast<png_bytep>(f.rows.data() + y * stride));
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return buffer.bytes;
}

Image decode(const std::string& bytes, const std::string& name) {
    return engine::decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), name);
}

// The picture is one pixel wider and taller than the 8 x 8 tile of Adam7, so the passes must also
// cope with a partial tile. Colours and alpha vary with the position, so a misplaced pixel shows.
// It is returned as not interlaced; the caller turns that on.
PngFixture interlacedGradient() {
    PngFixture f = fixture(9, 9, PNG_COLOR_TYPE_RGB_ALPHA, 8, {});
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            f.rows.insert(f.rows.end(), {uint8_t(x * 20), uint8_t(y * 20), uint8_t(x + y), uint8_t(255 - x)});
    return f;
}

// The rows are 8-bit RGBA already, the layout decoding ends in, so they serve as the expected
// pixels as they are.
std::vector<uint8_t> gradientPixels() { return interlacedGradient().rows; }

TEST(ImageDecode, EveryPngLayoutBecomesStraightRgba) {
    struct Case {
        const char* name;
        PngFixture fixture;
        std::vector<uint8_t> expected;
    };
    PngFixture palette = fixture(4, 1, PNG_COLOR_TYPE_PALETTE, 2, {0x18});  // indices 0 1 2 0
    palette.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // Two alphas for three colours: the second entry becomes transparent and keeps its green, and
    // the third, which has none, must come out with alpha 255.
    palette.paletteAlpha = {255, 0};
    PngFixture keyed = fixture(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6});
    keyed.colourKey = true;
    // The key is exactly the second pixel, which therefore gets alpha 0 while keeping its colour;
    // the first pixel stays opaque.
    keyed.key.red = 4, keyed.key.green = 5, keyed.key.blue = 6;
    PngFixture interlaced = interlacedGradient();
    interlaced.interlaced = true;

    // Packed bits are read from the high end: 0xA0 begins 1010, so its row is white, black, white,
    // black, and 0x50 gives the reverse. The 16-bit samples repeat one byte, so 0x8080 becomes 128
    // whether the low byte is dropped or the value is scaled by 1/257.
    const Case cases[] = {
        {"2-bit palette with transparency", palette, {255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 255, 255, 0, 0, 255}},
        {"1-bit grey",
         fixture(4, 2, PNG_COLOR_TYPE_GRAY, 1, {0xA0, 0x50}),
         {255, 255, 255, 255, 0,   0,   0,   255, 255, 255, 255, 255, 0,   0,   0,   255,
          0,   0,   0,   255, 255, 255, 255, 255, 0,   0,   0,   255, 255, 255, 255, 255}},
        {"8-bit grey with alpha",
         fixture(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {10, 200, 250, 0}),
         {10, 10, 10, 200, 250, 250, 250, 0}},
        {"16-bit RGB", fixture(1, 1, PNG_COLOR_TYPE_RGB, 16, {0xFF, 0xFF, 0x80, 0x80, 0x01, 0x01}), {255, 128, 1, 255}},
        {"16-bit grey with alpha",
         fixture(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, {0x40, 0x40, 0x80, 0x80}),
         {64, 64, 64, 128}},
        {"RGB with a transparent colour key", keyed, {1, 2, 3, 255, 4, 5, 6, 0}},
        {"interlaced RGBA", interlaced, gradientPixels()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image image = decode(encodeFixture(c.fixture), c.name);
        EXPECT_EQ(image.width, c.fixture.width);
        EXPECT_EQ(image.height, c.fixture.height);
        EXPECT_EQ(image.rgba, c.expected);
    }
}

TEST(ImageFiles, PngRoundTripKeepsEveryPixelAndAlpha) {
    testing_support::TempDir temp;
    const std::string path = temp.file("picture.png");
    // The alphas include 0, 4 and 128, at which multiplying the colours by alpha and dividing
    // again would lose detail; equal bytes show that colours are kept straight.
    Image original = makeImage(3, 2, {255, 0, 0, 255, 0,   255, 0,   128, 0,  0,  255, 0,  // alpha 0 keeps its colour
                                      1,   2, 3, 4,   250, 251, 252, 253, 90, 80, 70,  60});
    ASSERT_TRUE(engine::savePng(original, path));
    Image loaded = engine::loadImageFile(path);
    EXPECT_EQ(loaded.width, 3);
    EXPECT_EQ(loaded.height, 2);
    EXPECT_EQ(loaded.rgba, original.rgba);
    // The picture must be the only entry: saving may leave no helper file beside it.
    EXPECT_EQ(folderEntries(temp.path()), std::vector<std::string>{"picture.png"});
}

TEST(ImageFiles, JpegRoundTripStaysCloseAndOpaque) {
    testing_support::TempDir temp;
    const std::string path = temp.file("my_image.jpg");
    Image original = fourBlocks();
    ASSERT_TRUE(engine::saveJpeg(original, path, 95));
    // A JPEG begins with these three bytes, so the name's extension has not led to some other
    // format.
    EXPECT_EQ(readFile(path).substr(0, 3), "\xFF\xD8\xFF");
    Image loaded = engine::loadImageFile(path);
    ASSERT_EQ(loaded.width, 32);
    ASSERT_EQ(loaded.height, 32);
    ASSERT_EQ(loaded.rgba.size(), original.rgba.size());
    // JPEG is lossy, so each byte may be off by 12. The loop covers the alpha bytes too: the
    // format stores none, and they must come back near 255.
    for (size_t i = 0; i < original.rgba.size(); ++i) EXPECT_NEAR(loaded.rgba[i], original.rgba[i], 12) << "byte " << i;
    EXPECT_EQ(folderEntries(temp.path()), std::vector<std::string>{"my_image.jpg"});
}

// As a texture takes them: opaque pictures as RGB, translucent ones as RGBA, a JPEG at a fraction
// of its size with each side rounded up.
TEST(ImageFiles, DecodeOptionsGiveRgbForOpaquePicturesAndSmallerJpegs) {
    testing_support::TempDir temp;
    const std::string jpeg = temp.file("blocks.jpg");
    ASSERT_TRUE(engine::saveJpeg(fourBlocks(), jpeg, 95));
    const std::string opaquePng = temp.file("opaque.png");
    ASSERT_TRUE(engine::savePng(fourBlocks(), opaquePng));
    const std::string keyedPng = temp.file("keyed.png");
    PngFixture keyed = fixture(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6});
    keyed.colourKey = true;
    keyed.key.red = 4, keyed.key.green = 5, keyed.key.blue = 6;
    writeFile(keyedPng, encodeFixture(keyed));
    const std::string rgbPng = temp.file("rgb.png");
    writeFile(rgbPng, encodeFixture(fixture(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6})));
    // The first option asks for RGB where the picture allows it, the second gives the JPEG size in
    // eighths: 32 x 3 / 8 is 12 and 32 x 1 / 8 is 4. A PNG ignores the second, so 2 x 1 stays 2 x
    // 1 at two eighths. The PNG saved from opaque RGBA pixels still gives four channels, so the
    // file's layout decides, not its alpha values.
    struct Case {
        const char* name;
        std::string file;
        engine::DecodeOptions options;
        int width, height, channels;
    } cases[] = {
        {"JPEG whole as RGB", jpeg, {true, 8}, 32, 32, 3},
        {"JPEG at three eighths", jpeg, {true, 3}, 12, 12, 3},
        {"JPEG at one eighth as RGBA", jpeg, {false, 1}, 4, 4, 4},
        {"RGB PNG as RGB", rgbPng, {true, 8}, 2, 1, 3},
        {"RGBA PNG stays RGBA", opaquePng, {true, 8}, 32, 32, 4},
        {"a transparent colour keeps alpha", keyedPng, {true, 8}, 2, 1, 4},
        {"a PNG comes whole", rgbPng, {true, 2}, 2, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image = engine::loadImageFile(c.file, c.options);
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.channels, c.channels);
        // The buffer must be packed for the channels reported, with no padding: 12 x 12 in RGB is
        // 432 bytes.
        EXPECT_EQ(image.rgba.size(), size_t(c.width * c.height * c.channels));
    }
    Image rgb = engine::loadImageFile(rgbPng, {true, 8});
    EXPECT_EQ(rgb.rgba, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    // A smaller JPEG is the picture, averaged: each eighth-size pixel is its block's colour.
    Image small = engine::loadImageFile(jpeg, {true, 1});
    // The small picture is 4 x 4 in RGB, so its last pixel starts at byte (3 x 4 + 3) x 3 = 45 of
    // 48. It covers the end of the fourth block, whose colour is 240, 240, 230.
    const uint8_t* bottomRight = &small.rgba[(3 * 4 + 3) * 3];
    EXPECT_NEAR(bottomRight[0], 240, 12);
    EXPECT_NEAR(bottomRight[2], 230, 12);
    EXPECT_TRUE(engine::isJpegFile(jpeg));
    EXPECT_FALSE(engine::isJpegFile(rgbPng));
    // A file that does not exist is simply no JPEG.
    EXPECT_FALSE(engine::isJpegFile(temp.file("missing.jpg")));
}

TEST(ImageFiles, SavingAgainReplacesTheEarlierPicture) {
    testing_support::TempDir temp;
    const std::string path = temp.file("my_image.jpg");
    ASSERT_TRUE(engine::saveJpeg(fourBlocks(), path));
    // The second picture has another size than the first, so a width of 2 proves that the new file
    // is the one read.
    ASSERT_TRUE(engine::saveJpeg(makeImage(2, 1, {0, 0, 0, 255, 255, 255, 255, 255}), path));
    EXPECT_EQ(engine::loadImageFile(path).width, 2);
    EXPECT_EQ(folderEntries(temp.path()), std::vector<std::string>{"my_image.jpg"});
}

// PNG stores its numbers with the highest byte first: 20000, or 0x4E20, becomes 00 00 4E 20.
std::string bigEndian(uint32_t value) {
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    return bytes;
}

// The length counts the data alone, while the checksum covers type and data. Both must be right,
// or a reader could refuse the chunk for that and never get to the size it claims.
std::string pngChunk(const std::string& type, const std::string& data) {
    std::string body = type + data;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    return bigEndian(static_cast<uint32_t>(data.size())) + body + bigEndian(static_cast<uint32_t>(crc));
}

// A well-formed RGBA PNG that claims the given size but carries only a few bytes of pixels.
std::string pngClaiming(uint32_t width, uint32_t height) {
    // After the two sizes come 8 bits per sample, colour type 6 for RGBA, and three zeros. The
    // length is passed because a string built from the bare literal would end at the first zero
    // byte.
    const std::string header = bigEndian(width) + bigEndian(height) + std::string("\x08\x06\x00\x00\x00", 5);
    const std::string pixels("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9);  // zlib stream of one zero byte
    return "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", header) + pngChunk("IDAT", pixels) + pngChunk("IEND", "");
}

// The fixed seed gives the same bytes on every run, so a failure can be repeated.
std::string randomBytes() {
    std::mt19937 generator(1234);
    std::string bytes;
    for (int i = 0; i < 2000; ++i) bytes.push_back(static_cast<char>(generator() & 0xFF));
    return bytes;
}

TEST(ImageFiles, BrokenFilesGiveNothingAndOneLogLineNamingTheFile) {
    testing_support::TempDir temp;
    // Both intact files are real ones, so the cut versions below start with valid headers and
    // break only further on.
    const std::string png = encodeFixture(interlacedGradient());
    ASSERT_TRUE(engine::saveJpeg(fourBlocks(), temp.file("whole.jpg")));
    const std::string jpeg = readFile(temp.file("whole.jpg"));

    // The 20000 x 10 picture has few pixels, so it is its width that goes beyond the limit. The
    // 16000 x 16000 one claims 1,024,000,000 bytes of RGBA while its data unpacks to a single
    // byte. A case with create unset leaves the name empty or puts a fifo or folder there.
    struct Case {
        const char* file;
        const char* reason;
        bool create;
        std::string bytes;
        // Stood at the name instead: never opened (a fifo would block the reader), never probed.
        std::optional<testing_support::Standing> standing = std::nullopt;
    } cases[] = {
        {"truncated.png", "truncated PNG", true, png.substr(0, png.size() / 2)},
        {"truncated.jpg", "truncated JPEG", true, jpeg.substr(0, jpeg.size() * 2 / 3)},
        {"random.png", "random bytes", true, randomBytes()},
        {"signature-only.png", "a PNG signature and garbage", true, png.substr(0, 8) + randomBytes()},
        {"empty.png", "an empty file", true, ""},
        {"huge.png", "a picture larger than allowed", true, pngClaiming(20000, 10)},
        {"bomb.png", "a size its data cannot hold", true, pngClaiming(16000, 16000)},
        {"missing.png", "a missing file", false, ""},
        {"queue.png", "a fifo", false, "", testing_support::Standing::Fifo},
        {"folder.png", "a folder", false, "", testing_support::Standing::Folder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const std::string path = temp.file(c.file);
        if (c.create) writeFile(path, c.bytes);
        // The capture starts before the probes, so they are held to silence as well: the one line
        // allowed in all is the one for the load.
        testing_support::LogCapture logs;
        if (c.standing) {
            ASSERT_TRUE(testing_support::standAt(path, *c.standing));
            int width = 0, height = 0;
            EXPECT_FALSE(engine::probeImageSize(path, width, height));
            EXPECT_FALSE(engine::isJpegFile(path));
        }
        Image image = engine::loadImageFile(path);
        EXPECT_TRUE(image.empty());
        // An empty picture must not keep the size it read from the header before decoding failed.
        EXPECT_EQ(image.width * image.height, 0);
        EXPECT_EQ(logs.lines().size(), 1u);
        EXPECT_EQ(logs.count(path), 1);
    }
}

// The size read from a picture's header alone, which lays out a picture before it is decoded, is
// the decoded size; fill bytes before a JPEG marker, which the format allows, do not hide it.
TEST(ImageFiles, TheHeaderGivesTheDecodedSize) {
    testing_support::TempDir temp;
    ASSERT_TRUE(engine::saveJpeg(fourBlocks(), temp.file("blocks.jpg")));
    ASSERT_TRUE(engine::savePng(fourBlocks(), temp.file("blocks.png")));
    const std::string jpeg = readFile(temp.file("blocks.jpg")), png = readFile(temp.file("blocks.png"));
    // The fill bytes go in after the first two bytes, the start marker, so the next marker is
    // preceded by a run of 0xFF that the probe has to skip. The last case has a valid signature
    // but no header behind it.
    struct Case {
        const char* name;
        std::string bytes;
        bool readable;
    } cases[] = {
        {"PNG", png, true},
        {"JPEG", jpeg, true},
        {"JPEG with fill bytes before a marker", jpeg.substr(0, 2) + std::string(5, '\xff') + jpeg.substr(2), true},
        {"a PNG signature and garbage", png.substr(0, 8) + randomBytes(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The name has no extension and is used again for each case, so the format can only be
        // told from the bytes.
        const std::string path = temp.file("probed");
        writeFile(path, c.bytes);
        int width = 0, height = 0;
        EXPECT_EQ(engine::probeImageSize(path, width, height), c.readable);
        // An unreadable picture has no size to compare with the decoded one.
        if (!c.readable) continue;
        const Image decoded = engine::loadImageFile(path);
        EXPECT_EQ(width, 32);
        EXPECT_EQ(height, 32);
        EXPECT_EQ(decoded.width, width);
        EXPECT_EQ(decoded.height, height);
    }
}

TEST(ImageFiles, AMalformedPictureIsNotSaved) {
    testing_support::TempDir temp;
    Image rgb = makeImage(1, 1, {1, 2, 3, 4});
    rgb.channels = 3;  // the bytes of one RGBA pixel, said to be RGB
    // The first has no pixels, the second needs 2 x 2 x 4 = 16 bytes and has 4, and the third
    // needs 3 bytes and has 4: too many bytes are refused just like too few.
    const Image cases[] = {makeImage(0, 0, {}), makeImage(2, 2, {1, 2, 3, 4}), rgb};
    for (const auto& image : cases) {
        testing_support::LogCapture logs;
        EXPECT_FALSE(engine::savePng(image, temp.file("bad.png")));
        EXPECT_FALSE(engine::saveJpeg(image, temp.file("bad.jpg")));
        // Each refused save logs its own path once, so both savers have to check the picture
        // themselves.
        EXPECT_EQ(logs.count(temp.file("bad.png")), 1);
        EXPECT_EQ(logs.count(temp.file("bad.jpg")), 1);
    }
    // Checked after all the cases: a refused save leaves neither a picture nor a half-written
    // helper file.
    EXPECT_TRUE(fs::is_empty(temp.path()));
}

}  // namespace
