// Bitmap-font labels: a text .fnt and its page picture written here, laid out and drawn on real GL,
// and damaged fonts that give an empty label and one log line.

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/image/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "support/Harness.h"
#include "support/common/Files.h"

using engine::Color4B;
using engine::Label;
using engine::Size;
using engine::TextHAlignment;
using engine::Vec2;
using testing_support::Harness;

namespace {

using testing_support::writeFile;

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kYellow(255, 255, 0, 255);
// What a probe sees where no glyph covers the label's picture: the frame behind it, opaque black.
const Color4B kBackground(0, 0, 0, 255);

// A 64x32 page: A red (0,0 20x30), B green (20,0 20x30), C blue (40,0 16x16); everything else
// yellow, so a glyph read from the wrong place of the page shows yellow.
engine::Image pagePicture() {
    engine::Image page;
    page.width = 64;
    page.height = 32;
    page.rgba.resize(64 * 32 * 4);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            Color4B c = kYellow;
            // Rows 30 and 31 under A and B stay yellow, as does all below row 15 under C, so a
            // glyph read even one row too tall shows up. The second test needs no lower bound on
            // x, because within the first 30 rows x < 20 is already taken.
            if (x < 20 && y < 30)
                c = kRed;
            else if (x < 40 && y < 30)
                c = kGreen;
            else if (x >= 40 && x < 56 && y < 16)
                c = kBlue;
            // Rows run from the top, four bytes a pixel: C's first pixel (40, 0) starts at byte
            // 160.
            uint8_t* p = &page.rgba[size_t(y * 64 + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    return page;
}

// The fields vary on purpose: one line ends in \r\n, some gaps are two spaces, and the space glyph
// has no area but advances the pen by 10. The sizes expected below follow from these numbers: "AB"
// is 24 - 4 + 22 = 42 wide, "A B" is 24 + 10 + 22 = 56 because the kerning pair is no longer
// adjacent, and each line is 40 high.
const char* const kFont =
    "info face=\"Park Blocks\" size=32 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0\n"
    "common lineHeight=40 base=32 scaleW=64 scaleH=32 pages=1 packed=0\r\n"
    "page id=0 file=\"blocks.png\"\n"
    "chars count=4\n"
    "char id=32 x=0  y=0 width=0  height=0  xoffset=0 yoffset=0  xadvance=10 page=0 chnl=15\n"
    "char id=65 x=0  y=0 width=20 height=30 xoffset=2 yoffset=4  xadvance=24 page=0 chnl=15\n"
    "char id=66 x=20 y=0 width=20 height=30 xoffset=0 yoffset=6  xadvance=22 page=0 chnl=15\n"
    "char id=67 x=40 y=0 width=16 height=16 xoffset=1 yoffset=10 xadvance=18 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=66 amount=-4\n";

class BitmapFontLabel : public ::testing::Test {
protected:
    Harness harness;
    engine::Scene* scene = nullptr;

    // The font names its page by bare file name, so both files go into the same directory. If the
    // picture can't be saved, the fatal assertion ends the set-up and gtest skips the test body,
    // which would otherwise meet a null scene.
    void SetUp() override {
        ASSERT_TRUE(engine::savePng(pagePicture(), harness.home().file("blocks.png")));
        writeFile(fontPath(), kFont);
        scene = engine::Scene::create();
        harness.run(scene);
    }
    std::string fontPath() const { return harness.home().file("blocks.fnt"); }

    // The label's picture point (pixels, origin top left) on the screen, the label's bottom left
    // corner sitting at `origin`.
    static Vec2 onScreen(const Vec2& origin, const Size& size, const Vec2& picturePoint) {
        // Picture rows count downwards and screen y upwards, so y is flipped within the label's
        // height; the half pixel aims at the pixel's centre. With the origin at (100, 100) and a
        // 42x80 label, point (12, 19) lands on (112.5, 160.5).
        return Vec2(origin.x + picturePoint.x + 0.5f, origin.y + size.height - picturePoint.y - 0.5f);
    }
};

struct Probe {
    Vec2 point;  // in the label's picture, pixels from the top left
    Color4B colour;
};

struct LayoutCase {
    const char* name;
    const char* text;
    // Shorter lines move within the widest one. C's line is 18 wide beside 42, so right alignment
    // shifts it by 24, to x 25..41, and centring by 12, to x 13..29.
    TextHAlignment alignment;
    // In pixels; the cases with 0 are not wrapped. At 40, "A B" (56) breaks at the space, which
    // then counts towards neither line, leaving widths 24 and 22. At 50, "ABAB" breaks after the
    // second letter, since another A would make 42 + 24 = 66.
    int maxLineWidth;
    // Added to where a glyph is read on the page, not to where it is drawn: with (20, 0), the
    // rectangle of A covers B's green pixels.
    Vec2 imageOffset;
    // Serves twice: as the content size expected, and as the height by which the probes are
    // flipped onto the screen.
    Size size;
    std::vector<Probe> probes;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of its type;
// without it a failing parameter is printed as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// "AB\nC": A at x 2..22, B kerned back over A's last two columns at 20..40, the pen ending at 42;
// C on the second line (y from 40) at 1..17 with an advance of 18.
// clang-format off
const LayoutCase kLayouts[] = {
    {"TwoLinesLeft", "AB\nC", TextHAlignment::LEFT, 0, Vec2(), Size(42, 80),
     {{Vec2(12, 19), kRed},
      {Vec2(21, 19), kGreen},
      {Vec2(30, 21), kGreen},
      {Vec2(1, 19), kBackground},
      {Vec2(12, 2), kBackground},
      {Vec2(30, 3), kBackground},
      {Vec2(9, 58), kBlue},
      {Vec2(9, 45), kBackground},
      {Vec2(30, 58), kBackground}}},
    {"TwoLinesRight", "AB\nC", TextHAlignment::RIGHT, 0, Vec2(), Size(42, 80),
     {{Vec2(12, 19), kRed}, {Vec2(33, 58), kBlue}, {Vec2(9, 58), kBackground}}},
    {"TwoLinesCentred", "AB\nC", TextHAlignment::CENTER, 0, Vec2(), Size(42, 80),
     {{Vec2(21, 58), kBlue}, {Vec2(5, 58), kBackground}, {Vec2(38, 58), kBackground}}},
    {"SpaceAdvancesWithoutKerning", "A B", TextHAlignment::LEFT, 0, Vec2(), Size(56, 40),
     {{Vec2(12, 19), kRed}, {Vec2(28, 19), kBackground}, {Vec2(44, 21), kGreen}}},
    {"WrapsAtTheSpace", "A B", TextHAlignment::LEFT, 40, Vec2(), Size(24, 80),
     {{Vec2(12, 19), kRed}, {Vec2(10, 61), kGreen}}},
    {"WrapsMidWordWithoutSpace", "ABAB", TextHAlignment::LEFT, 50, Vec2(), Size(42, 80),
     {{Vec2(30, 21), kGreen}, {Vec2(12, 59), kRed}, {Vec2(30, 61), kGreen}}},
    {"ImageOffsetShiftsWhereGlyphsAreRead", "A", TextHAlignment::LEFT, 0, Vec2(20, 0), Size(24, 40),
     {{Vec2(12, 19), kGreen}}},
    {"UnknownGlyphsAndBrokenUtf8AreSkipped", "A\xC3Z", TextHAlignment::LEFT, 0, Vec2(), Size(24, 40),
     {{Vec2(12, 19), kRed}}},
};
// clang-format on

class BitmapFontLayout : public BitmapFontLabel, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(BitmapFontLayout, SizesAndDrawsTheGlyphsFromThePage) {
    const LayoutCase& c = GetParam();
    Label* label = Label::createWithBMFont(fontPath(), c.text, c.alignment, c.maxLineWidth, c.imageOffset);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), c.size);
    EXPECT_EQ(label->getString(), c.text);
    // The anchor goes to the bottom left corner because onScreen() measures from there. Whole
    // coordinates and no scaling keep one picture pixel on one screen pixel, which lets the
    // colours be compared exactly.
    label->setAnchorPoint(Vec2());
    const Vec2 origin(100, 100);
    label->setPosition(origin);
    scene->addChild(label);

    engine::Image frame = harness.screenshot();
    for (const Probe& probe : c.probes) {
        Color4B seen = Harness::pixelAt(frame, onScreen(origin, c.size, probe.point));
        EXPECT_EQ(seen, probe.colour) << "at " << probe.point.x << "," << probe.point.y;
    }
    if (HasFailure()) harness.saveForInspection(frame, std::string("bmfont_") + c.name);
    // This holds for the text with an unknown glyph and a cut-off UTF-8 sequence too: both are
    // skipped without a log line and add nothing to the width, which stays at A's advance of 24.
    EXPECT_TRUE(harness.logs().lines().empty());
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Texts, BitmapFontLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BitmapFontLabel, SetStringLaysOutAgainAndEmptyTextKeepsOneLineHigh) {
    Label* label = Label::createWithBMFont(fontPath(), "C");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(18, 40));
    label->setString("AB\nC");
    EXPECT_EQ(label->getContentSize(), Size(42, 80));
    ASSERT_NE(label->getTexture(), nullptr);
    // The texture is the label's own composed picture, 42 pixels wide, and not the font's page,
    // which is 64 wide.
    EXPECT_EQ(label->getTexture()->getPixelsWide(), 42);
    label->setString("");
    // An empty text in a sound font keeps the line height and drops only the texture, whereas a
    // damaged font gives a size of zero both ways.
    EXPECT_EQ(label->getContentSize(), Size(0, 40));
    EXPECT_EQ(label->getTexture(), nullptr);
}

struct DamagedCase {
    const char* name;
    // A std::string and not a C string, because the binary case contains zero bytes. An empty
    // string still writes a file, of no length, which is a different case from a missing one.
    std::string fnt;  // the whole file; "-": no file is written
};

void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

// A sound start of a font, so that the line passed in `rest` is the only thing wrong with the
// file.
std::string common(const std::string& rest = "") {
    return "info face=\"x\"\ncommon lineHeight=40 base=32 scaleW=64 scaleH=32 pages=1\n"
           "page id=0 file=\"blocks.png\"\n" +
           rest;
}

// Each entry breaks one thing. The binary one gives its length of 8, as the string would otherwise
// end at the first zero byte, after 5. The glyph outside the page reaches x 60 + 20 = 80 of 64,
// and id 1114112 is 0x110000, one past the last Unicode code point. The huge counts announce far
// more than the file holds.
const DamagedCase kDamaged[] = {
    {"Missing", "-"},
    {"Empty", ""},
    {"Binary", std::string("BMF\x03\x01\x00\x00\x00", 8)},
    {"NoCommonLine",
     "info face=\"x\"\npage id=0 file=\"blocks.png\"\nchar id=65 x=0 y=0 width=4 height=4 "
     "xoffset=0 yoffset=0 xadvance=4\n"},
    {"LineHeightNotANumber", "common lineHeight=abc pages=1\npage id=0 file=\"blocks.png\"\n"},
    {"LineHeightZero", "common lineHeight=0 pages=1\npage id=0 file=\"blocks.png\"\n"},
    {"LineHeightOverflows", "common lineHeight=99999999999999999999999 pages=1\npage id=0 file=\"blocks.png\"\n"},
    {"HugePageCount", "common lineHeight=40 pages=4000000000\n"},
    {"HugeCharCount", common("chars count=100000000\n")},
    {"GlyphOutsideThePage", common("char id=65 x=60 y=0 width=20 height=30 xoffset=0 yoffset=0 xadvance=20\n")},
    {"GlyphOfNegativeWidth", common("char id=65 x=0 y=0 width=-5 height=30 xoffset=0 yoffset=0 xadvance=20\n")},
    {"GlyphOnAPageThatIsNot", common("char id=65 x=0 y=0 width=5 height=5 xoffset=0 yoffset=0 xadvance=5 page=3\n")},
    {"GlyphWithoutAdvance", common("char id=65 x=0 y=0 width=5 height=5 xoffset=0 yoffset=0\n")},
    {"GlyphIdBeyondUnicode", common("char id=1114112 x=0 y=0 width=5 height=5 xoffset=0 yoffset=0 xadvance=5\n")},
    {"KerningAmountJunk", common("kerning first=65 second=66 amount=-4px\n")},
    {"PageIdBeyondPages", "common lineHeight=40 pages=1\npage id=5 file=\"blocks.png\"\n"},
    {"NoPageLine", "common lineHeight=40 pages=1\n"},
    {"PageFileMissing", "common lineHeight=40 pages=1\npage id=0 file=\"nowhere.png\"\n"},
    {"PageFileNotAPicture", "common lineHeight=40 pages=1\npage id=0 file=\"junk.png\"\n"},
};

// BitmapFontLabel already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DamagedBitmapFont : public BitmapFontLabel, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedBitmapFont, GivesAnEmptyLabelAndOneLineNamingTheFile) {
    const DamagedCase& c = GetParam();
    // Written for every case, though only the last names it. It begins with the genuine PNG
    // signature, so looking at the first bytes is not enough to reject it.
    writeFile(harness.home().file("junk.png"), "\x89PNG\r\n\x1a\n but then nothing of a picture");
    const std::string file = harness.home().file(std::string("damaged_") + c.name + ".fnt");
    if (c.fnt != "-") writeFile(file, c.fnt);

    Label* label = Label::createWithBMFont(file, "AB\nC");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getTexture(), nullptr);
    EXPECT_EQ(label->getContentSize(), Size());
    // The file name includes the case name, so the count is for this font alone. It is taken
    // before the label is changed and drawn, and so covers creation only.
    EXPECT_EQ(harness.logs().count(file), 1);
    // The label stays usable without a font: new text leaves it at size zero, and a frame can be
    // stepped with it in the scene although it has no texture.
    label->setString("CBA");
    scene->addChild(label);
    harness.step();
    EXPECT_EQ(label->getContentSize(), Size());
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedBitmapFont, ::testing::ValuesIn(kDamaged),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
