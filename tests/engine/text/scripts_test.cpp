// Every script the game's languages write in, as the text module draws it: each character of every
// shipped catalogue has a font that draws it (no missing-glyph box), in the designed font where
// that font has it; a long text wraps and shrinks inside its box; a right-to-left text starts at
// the box's right.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/text/TextRenderer.h"

namespace {

// Checks the text module through two calls: glyphSources(), which names the font that draws each
// character, and renderText(), which returns a bitmap with its size and whether the text fitted.
// The catalogue tests read the language list and each .po file from the source tree, join the
// translations and look for characters without a font. The box tests render short texts and judge
// wrapping, shrinking and side by the bitmap's dimensions, its final font size and the columns
// that hold ink.
const std::string kDesignedFont = VERDALO_BUILD_DIR "/Resources/FRAHV.TTF";

// Each line that is neither empty nor a # comment is taken whole as one language code. The list is
// read when the suite's parameters are generated, before its tests run.
std::vector<std::string> shippedLanguages() {
    std::ifstream linguas(VERDALO_SOURCE_DIR "/po/LINGUAS");
    std::vector<std::string> codes;
    for (std::string line; std::getline(linguas, line);)
        if (!line.empty() && line[0] != '#') codes.push_back(line);
    return codes;
}

// Every translation of a .po file, its strings joined (escapes as msgfmt reads them).
std::string translations(const std::string& code) {
    std::ifstream po(VERDALO_SOURCE_DIR "/po/" + code + ".po");
    std::string all, line;
    // Stays set over continuation lines, which hold just a quoted string and belong to the keyword
    // above them.
    bool inTranslation = false;
    while (std::getline(po, line)) {
        // The prefix also matches plural forms such as msgstr[1].
        if (line.rfind("msgstr", 0) == 0)
            inTranslation = true;
        else if (line.rfind("msgid", 0) == 0 || line.rfind("msgctxt", 0) == 0 || line.empty())
            inTranslation = false;
        // First and last quote of the line, so escaped quotes in between stay part of the text.
        const size_t open = line.find('"'), close = line.rfind('"');
        if (!inTranslation || open == std::string::npos || close <= open) continue;
        const std::string text = line.substr(open + 1, close - open - 1);
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\\' && i + 1 < text.size()) {
                ++i;
                // \n becomes a newline; otherwise the backslash is dropped and the next character
                // kept, so \" gives a quote.
                all += text[i] == 'n' ? '\n' : text[i];
            } else {
                all += text[i];
            }
        }
    }
    return all;
}

class ShippedLanguage : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedLanguage, EveryCharacterOfItsCatalogueHasAFont) {
    const std::string text = translations(GetParam());
    // A catalogue that could not be read gives an empty text, which would have no missing
    // characters to find.
    ASSERT_GT(text.size(), 200u) << "po/" << GetParam() << ".po";
    for (const std::string& font : {kDesignedFont, std::string("Arial")}) {
        const std::vector<std::string> sources = engine::glyphSources(text, font, GetParam());
        ASSERT_FALSE(sources.empty()) << font;
        size_t i = 0, missing = 0;
        for (const std::string& source : sources) {
            while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
            // Steps over the lead byte, then over the UTF-8 continuation bytes (10xxxxxx), so i -
            // start is the character's length: 2 for é, stored as C3 A9. This keeps i in step with
            // sources, which has one entry per character.
            const size_t start = i++;
            while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
            // Reports the first five missing characters but goes on counting the rest for the
            // check below.
            if (source.empty() && missing++ < 5)
                ADD_FAILURE() << GetParam() << ": no font draws '" << text.substr(start, i - start) << "' in " << font;
        }
        EXPECT_EQ(missing, 0u) << GetParam() << " in " << font;
    }
}

INSTANTIATE_TEST_SUITE_P(Linguas, ShippedLanguage, ::testing::ValuesIn(shippedLanguages()),
                         [](const auto& info) { return info.param; });

TEST(DesignedFont, DrawsLatinCyrillicAndGreekItself) {
    const std::string text = "Ĝŕöŵñ-üps Ç ñ ß ø ł ő ť — Привет, парк! Γειά σου, πάρκο!";
    // An equal path for each character means that no other font stepped in.
    for (const std::string& source : engine::glyphSources(text, kDesignedFont, "")) EXPECT_EQ(source, kDesignedFont);
}

// Counts the columns in [from, to) with at least one pixel more than half opaque. The range must
// lie within the bitmap. Pixels are four bytes in rows, alpha last: at width 400, x = 5 and y = 2
// the alpha is byte (2 * 400 + 5) * 4 + 3 = 3223.
int inkColumns(const engine::TextBitmap& bitmap, int from, int to) {
    int columns = 0;
    for (int x = from; x < to; ++x)
        for (int y = 0; y < bitmap.height; ++y)
            if (bitmap.rgba[(static_cast<size_t>(y) * bitmap.width + x) * 4 + 3] > 128) {
                ++columns;
                break;
            }
    return columns;
}

TEST(Box, ALongTextWrapsThenShrinksAndStaysInside) {
    engine::TextLayout layout;
    layout.boxWidth = 200;
    layout.boxHeight = 90;
    layout.align = engine::TextAlign::Centre;
    const engine::TextBitmap wrapped = engine::renderText("Grown-ups only, for now", kDesignedFont, 30, layout);
    EXPECT_EQ(wrapped.width, 200);
    EXPECT_EQ(wrapped.height, 90);
    EXPECT_TRUE(wrapped.fits);
    EXPECT_FLOAT_EQ(wrapped.size, 30) << "two lines of 30 fit";
    const engine::TextBitmap shrunk =
        engine::renderText("The park could not be saved: its file may not be written.", kDesignedFont, 30, layout);
    EXPECT_TRUE(shrunk.fits);
    EXPECT_LT(shrunk.size, 30);
    EXPECT_EQ(shrunk.width, 200);
    // 400 letters without a space are too much for the box even at the smallest size allowed, so
    // fits reports false.
    const engine::TextBitmap tooLong = engine::renderText(std::string(400, 'W'), kDesignedFont, 30, layout);
    EXPECT_FALSE(tooLong.fits) << "a third of the size is the least";
}

TEST(Box, ARightToLeftTextStartsAtTheRight) {
    engine::TextLayout layout;
    layout.boxWidth = 400;
    layout.boxHeight = 60;
    for (const auto& [text, language] : {std::pair{"قفل", "ar"}, {"נעילה", "he"}}) {
        layout.language = language;
        const engine::TextBitmap bitmap = engine::renderText(text, kDesignedFont, 30, layout);
        // The box is split at its middle: a short word that starts at the right leaves the left
        // half without ink.
        EXPECT_EQ(inkColumns(bitmap, 0, 200), 0) << language;
        EXPECT_GT(inkColumns(bitmap, 200, 400), 20) << language;
    }
    layout.language = "";
    // The same box with a Latin word gives the mirrored result, so the side is not fixed by the
    // layout.
    const engine::TextBitmap latin = engine::renderText("Lock", kDesignedFont, 30, layout);
    EXPECT_GT(inkColumns(latin, 0, 200), 20);
    EXPECT_EQ(inkColumns(latin, 200, 400), 0);
}

TEST(Box, ThaiBreaksBetweenItsWords) {
    engine::TextLayout layout;
    layout.boxWidth = 150;
    layout.language = "th";
    // "The park could not be saved" in one run without spaces.
    const std::string words = "บันทึกสวนไม่ได้";
    // Zero box sizes set no limit, so this bitmap gives the width and height of a single line to
    // compare with.
    const engine::TextBitmap line = engine::renderText(words, kDesignedFont, 30, engine::TextLayout{0, 0, {}, "th"});
    ASSERT_GT(line.width, 150) << "wider than the box on one line";
    const engine::TextBitmap wrapped = engine::renderText(words, kDesignedFont, 30, layout);
    EXPECT_TRUE(wrapped.fits);
    EXPECT_FLOAT_EQ(wrapped.size, 30) << "wrapped between words, not shrunk";
    // No box height is set, so the bitmap grows with its lines, and twice the single height means
    // at least two.
    EXPECT_GE(wrapped.height, 2 * line.height);
}

TEST(Box, ChineseAndJapaneseBreakBetweenCharacters) {
    engine::TextLayout layout;
    layout.boxWidth = 120;
    layout.language = "ja";
    // Gives the height of one line at this size, the measure for the wrapped text below.
    const engine::TextBitmap one = engine::renderText("保護者", kDesignedFont, 30, engine::TextLayout{0, 0, {}, "ja"});
    const engine::TextBitmap wrapped = engine::renderText("保護者の方へようこそ", kDesignedFont, 30, layout);
    EXPECT_TRUE(wrapped.fits);
    EXPECT_GE(wrapped.height, 2 * one.height) << "wrapped without spaces";
}

}  // namespace
