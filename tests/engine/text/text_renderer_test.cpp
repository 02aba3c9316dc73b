// Text to pixels through SDL_ttf and fontconfig with the fonts installed on this machine.

#include "engine/text/SystemFonts.h"
#include "engine/text/TextRenderer.h"
#include "support/common/LogCapture.h"
#include "support/common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using engine::renderText;
using engine::TextBitmap;

// Renders short texts and checks the returned RGBA buffers for size, colour and emptiness, and the
// log for what the font fallback reports. The fixture installs a font file resolver before each
// test and clears it afterwards, so a font named by file leads to a path chosen here. Two helpers
// read the raw pixel bytes, and the tests confirm that a bitmap is not empty before using them.
// Log captures start just before the renders they watch, so their line counts cover only those
// renders.
const std::string boldDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The game names its font by file; here it resolves to an installed TTF.
class TextRenderer : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setFontFileResolver([](const std::string& name) {
            if (name == "FRAHV.TTF") return boldDejaVu;
            // An absolute path passes through unchanged, which lets a test hand in a temporary
            // file of its own. Other names get a prefix that leads nowhere: "Missing.ttf" becomes
            // "/nowhere/Missing.ttf". The name must not be empty, because front() needs a first
            // character.
            return name.front() == '/' ? name : "/nowhere/" + name;
        });
    }
    void TearDown() override { engine::setFontFileResolver(nullptr); }
};

uint8_t alphaAt(const TextBitmap& bitmap, int x, int y) {
    // Rows follow one another with four bytes per pixel, alpha last: at width 10, pixel (3, 2) has
    // its alpha at (2 * 10 + 3) * 4 + 3 = 95. Nothing checks the range, so x and y must lie inside
    // the bitmap.
    return bitmap.rgba[(static_cast<size_t>(y) * bitmap.width + x) * 4 + 3];
}

// Pixels with alpha 1 to 254, such as smoothed glyph edges, fall into none of the counts, so the
// three need not add up to the number of pixels.
struct PixelCounts {
    int opaqueWhite = 0;  // alpha 255 and white
    int transparent = 0;
    int opaqueNotWhite = 0;
};

PixelCounts countPixels(const TextBitmap& bitmap) {
    PixelCounts counts;
    for (size_t i = 0; i < bitmap.rgba.size(); i += 4) {
        const uint8_t* p = &bitmap.rgba[i];
        bool white = p[0] == 255 && p[1] == 255 && p[2] == 255;
        if (p[3] == 255) ++(white ? counts.opaqueWhite : counts.opaqueNotWhite);
        if (p[3] == 0) ++counts.transparent;
    }
    return counts;
}

// The game lays its texts out for Arial; Liberation Sans (fonts-liberation2, installed with the
// game) has Arial's widths, so fontconfig's alias counts as the font itself and nothing is logged.
TEST_F(TextRenderer, ArialResolvesToLiberationSansWithArialsMetrics) {
    struct Case {
        const char* family;
        bool exact;
        const char* fileStart;  // of the chosen file's name, or nullptr for any
    } cases[] = {
        {"Arial", true, "LiberationSans-Regular"},
        {"arial", true, "LiberationSans-Regular"},
        {"Liberation Sans", true, "LiberationSans-Regular"},
        {"No Such Family Anywhere", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        engine::SystemFontMatch match = engine::matchSystemFont(c.family);
        ASSERT_FALSE(match.path.empty());
        EXPECT_TRUE(std::ifstream(match.path).good()) << match.path;
        EXPECT_EQ(match.exact, c.exact) << match.path;
        if (c.fileStart) {
            // rfind with start position 0 can match only at the very beginning, so a result of 0
            // means that the name starts with the prefix.
            EXPECT_EQ(std::filesystem::path(match.path).filename().string().rfind(c.fileStart, 0), 0u) << match.path;
        }
    }
    testing_support::LogCapture log;
    EXPECT_FALSE(renderText("Loading...", "Arial", 24).empty());
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(TextRenderer, DrawsOpaqueWhiteGlyphsOnATransparentGround) {
    for (const char* font : {"FRAHV.TTF", "Arial"}) {
        SCOPED_TRACE(font);
        TextBitmap bitmap = renderText("Loading...", font, 32.0f);
        ASSERT_FALSE(bitmap.empty());
        ASSERT_EQ(bitmap.rgba.size(), static_cast<size_t>(bitmap.width) * bitmap.height * 4);
        PixelCounts counts = countPixels(bitmap);
        EXPECT_GT(counts.opaqueWhite, 50);
        EXPECT_EQ(counts.opaqueNotWhite, 0);
        EXPECT_GT(counts.transparent, counts.opaqueWhite);
        EXPECT_EQ(alphaAt(bitmap, 0, 0), 0) << "the corner above the L is empty";
    }
}

TEST_F(TextRenderer, GrowsWithTheTextTheSizeAndTheLines) {
    struct Case {
        const char* what;
        std::string smallText;
        float smallSize;
        std::string bigText;
        float bigSize;
        bool wider, taller;
    };
    const Case cases[] = {
        {"longer text", "Play", 24, "Play again", 24, true, false},
        {"bigger size", "Play", 24, "Play", 48, true, true},
        {"more lines", "Play", 24, "Play\nPlay\nPlay", 24, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextBitmap small = renderText(c.smallText, "FRAHV.TTF", c.smallSize);
        TextBitmap big = renderText(c.bigText, "FRAHV.TTF", c.bigSize);
        ASSERT_FALSE(small.empty());
        ASSERT_FALSE(big.empty());
        if (c.wider) {
            EXPECT_GT(big.width, small.width);
        }
        if (c.taller) {
            EXPECT_GT(big.height, small.height);
        } else {
            EXPECT_EQ(big.height, small.height);
        }
    }
    TextBitmap oneLine = renderText("Play", "FRAHV.TTF", 24);
    TextBitmap threeLines = renderText("Play\nPlay\nPlay", "FRAHV.TTF", 24);
    // Allows two pixels less than three full lines: if one line is 28 high, three must reach at
    // least 82.
    EXPECT_GE(threeLines.height, 3 * oneLine.height - 2);
}

TEST_F(TextRenderer, AMissingFontFallsBackWithOneLogLineNamingIt) {
    for (const char* font : {"Missing.ttf", "No Such Family Anywhere"}) {
        SCOPED_TRACE(font);
        testing_support::LogCapture log;
        // The two renders differ in text and size, so a single log line shows that the fallback is
        // reported once per font, not once per call.
        TextBitmap first = renderText("Hello", font, 20);
        TextBitmap second = renderText("Hello again", font, 30);
        EXPECT_FALSE(first.empty());
        EXPECT_FALSE(second.empty());
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.count(font), 1);
    }
}

TEST_F(TextRenderer, AFontThatIsNoFontFallsBackToo) {
    testing_support::TempDir folder;
    std::string notAFont = folder.file("not-a-font.ttf");
    // The temporary stream closes at the end of this statement, so the words are on disk before
    // renderText opens the file.
    std::ofstream(notAFont) << "only words";
    testing_support::LogCapture log;
    TextBitmap bitmap = renderText("Hello", notAFont, 20);
    EXPECT_FALSE(bitmap.empty());
    EXPECT_EQ(log.count("not-a-font.ttf"), 1);
}

TEST_F(TextRenderer, NothingToDrawGivesAnEmptyBitmap) {
    struct Case {
        std::string text;
        float size;
    };
    for (const Case& c : {Case{"", 24}, Case{"Play", 0}, Case{"Play", -3}, Case{"Play", 1e9f}}) {
        SCOPED_TRACE(c.text + " at " + std::to_string(c.size));
        TextBitmap bitmap = renderText(c.text, "FRAHV.TTF", c.size);
        EXPECT_TRUE(bitmap.empty());
        EXPECT_TRUE(bitmap.rgba.empty());
    }
}

}  // namespace
