/*
 * Turns a label's text into one RGBA picture and hands it to the sprite as its texture.
 * Initialisers and setters store their fields first and then call rebuild(), which draws
 * everything again from those fields. Text in a TTF or system font goes through layoutFor() and
 * renderText(). Bitmap-font text is decoded to code points, broken into lines, measured, and
 * blended glyph by glyph out of the font's pages. Those pages and the glyph table come from
 * FntReader, which runs once when the label is initialised; a failed read leaves the label with no
 * font, and rebuilding then gives it zero size.
 */
#include "engine/scene/Label.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/locale/Catalogue.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/text/TextRenderer.h"

namespace engine {

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment) {
    return createWith(new Label(), &Label::initWithFont, text, fontFile, fontSize, dimensions, hAlignment);
}

// Takes the same path as a TTF font, with no box, so the name reaches renderText() just as a file
// name would.
Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize) {
    return createWithTTF(text, font, fontSize);
}

// Fields are assigned directly rather than through the setters, so the text is rendered once,
// after all of them are in place.
bool Label::initWithFont(const std::string& text, const std::string& font, float fontSize, const Size& box,
                         TextHAlignment alignment) {
    if (!Sprite::initWithTexture(nullptr)) return false;
    _text = text;
    _font = font;
    _fontSize = fontSize;
    _box = box;
    _alignment = alignment;
    rebuild();
    return true;
}

// An unchanged box returns early because a rebuild renders the whole text and makes a new texture.
void Label::setDimensions(const Size& box) {
    if (box.width == _box.width && box.height == _box.height) return;
    _box = box;
    rebuild();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment == _alignment) return;
    _alignment = alignment;
    rebuild();
}

void Label::setTextLanguage(const std::string& code) {
    _textLanguage = code;
    rebuild();
}

// Bitmap text depends only on its .fnt and its string, so only the other kind is drawn again. The
// base class is told in both cases.
void Label::onLanguageChanged() {
    if (!_usesBitmapFont) rebuild();
    Sprite::onLanguageChanged();
}

namespace {

// Translates the label's settings into what the renderer takes. LEFT and RIGHT become the start
// and end of a line, so in a right-to-left text they swap sides.
TextLayout layoutFor(const Size& box, TextHAlignment alignment, const std::optional<std::string>& language) {
    TextLayout layout;
    layout.boxWidth = box.width;
    layout.boxHeight = box.height;
    layout.align = alignment == TextHAlignment::CENTER  ? TextAlign::Centre
                   : alignment == TextHAlignment::RIGHT ? TextAlign::End
                                                        : TextAlign::Start;
    layout.language = language ? *language : i18n::language();
    // With a language of its own the label asks that language's catalogue for its direction. Any
    // answer other than "right-to-left" counts as left to right.
    layout.rightToLeft =
        language ? i18n::trcIn(*language, "text direction", "left-to-right") == "right-to-left" : i18n::isRightToLeft();
    return layout;
}

}  // namespace

void Label::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    rebuild();
}

// The one place where the picture is made. It reads only the stored fields, so a caller must set
// them before calling it.
void Label::rebuild() {
    if (_usesBitmapFont) {
        rebuildBitmapText();
        return;
    }
    // Reset first, so that an empty text, which never reaches the renderer, still reports that it
    // fits and is drawn at its nominal size.
    _fits = true;
    _drawnSize = _fontSize;
    if (_text.empty()) {
        Sprite::setTexture(static_cast<Texture2D*>(nullptr));
        // An empty text keeps the full box if both sides are positive. Otherwise it is zero wide
        // and one font size high, so a label of size 24 measures 0 by 24.
        setContentSize(_box.width > 0 && _box.height > 0 ? _box : Size(0, _fontSize));
        return;
    }
    // The renderer may shrink the text to fit the box, so whether it fits and the size really used
    // are read back from its result.
    TextBitmap bitmap = renderText(_text, _font, _fontSize, layoutFor(_box, _alignment, _textLanguage));
    _fits = bitmap.fits;
    _drawnSize = bitmap.size;
    if (bitmap.empty()) {
        Sprite::setTexture(static_cast<Texture2D*>(nullptr));
        return;
    }
    Sprite::setTexture(Texture2D::createWithRGBA(bitmap.rgba.data(), bitmap.width, bitmap.height, _text));
}

// ---- Bitmap fonts -------------------------------------------------------------------------------

struct BitmapFont {
    // Offsets are counted from the pen position and the top of the line to the glyph's top left
    // corner. xAdvance is how far the pen moves afterwards, whatever the glyph's width.
    struct Glyph {
        int x = 0, y = 0, width = 0, height = 0;  // in its page, pixels, origin top left
        int xOffset = 0, yOffset = 0, xAdvance = 0;
        int page = 0;
    };

    int lineHeight = 0;
    std::vector<Image> pages;
    std::unordered_map<char32_t, Glyph> glyphs;
    // Both code points fit in 32 bits, so each ordered pair has its own key: "AV" is 65 << 32 |
    // 86, and "VA" is a different entry.
    std::unordered_map<uint64_t, int> kernings;  // (first << 32 | second) -> amount

    const Glyph* glyph(char32_t id) const {
        auto found = glyphs.find(id);
        return found == glyphs.end() ? nullptr : &found->second;
    }
    // A pair that is not listed means no adjustment. Callers pass 0 as the first code point at the
    // start of a line.
    int kerning(char32_t first, char32_t second) const {
        auto found = kernings.find(uint64_t(first) << 32 | second);
        return found == kernings.end() ? 0 : found->second;
    }
};

namespace {

// Limits far above any real font; a file beyond them is hostile and refused before memory is taken.
constexpr long kMaxGlyphs = 65536;
constexpr long kMaxKernings = 1 << 18;
constexpr long kMaxPages = 16;
constexpr long kMaxMetric = 4096;  // line height, glyph offsets and advances, in pixels
constexpr long kMaxCodePoint = 0x10FFFF;

// One line of the text .fnt: a tag, then key=value pairs; values may be quoted and hold spaces.
struct FntLine {
    std::string tag;
    std::map<std::string, std::string> fields;
};

// A key without '=' is stored with an empty value, and a key given twice keeps its last value. The
// casts to unsigned char matter because std::isspace is undefined for negative values, which bytes
// above 127 can be.
FntLine splitFntLine(const std::string& text) {
    FntLine line;
    size_t i = 0, n = text.size();
    auto skipSpaces = [&] {
        while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    };
    skipSpaces();
    while (i < n && !std::isspace(static_cast<unsigned char>(text[i]))) line.tag += text[i++];
    while (true) {
        skipSpaces();
        if (i >= n) break;
        std::string key, value;
        while (i < n && text[i] != '=' && !std::isspace(static_cast<unsigned char>(text[i]))) key += text[i++];
        if (i < n && text[i] == '=') {
            ++i;
            if (i < n && text[i] == '"') {
                size_t close = text.find('"', i + 1);
                // Without a closing quote the value runs to the end of the line; the std::min
                // below then keeps the index from passing it.
                if (close == std::string::npos) close = n;
                value = text.substr(i + 1, close - i - 1);
                i = std::min(n, close + 1);
            } else {
                while (i < n && !std::isspace(static_cast<unsigned char>(text[i]))) value += text[i++];
            }
        }
        line.fields[key] = value;
    }
    return line;
}

// Reads the .fnt and its pages; on the first fault keeps the reason and gives up.
class FntReader {
public:
    explicit FntReader(std::string directory) : _directory(std::move(directory)) {}

    // Works line by line, and tags it does not know are skipped. The common line has to come
    // before page and char lines, because it gives the number of pages their ids are checked
    // against.
    bool read(const std::string& content, BitmapFont& font) {
        if (content.compare(0, 3, "BMF") == 0) return fail("binary .fnt files are not read, only text ones");
        std::istringstream lines(content);
        std::string text;
        long expectedPages = 0;
        std::vector<std::string> pageFiles;
        while (std::getline(lines, text)) {
            FntLine line = splitFntLine(text);
            if (line.tag == "common") {
                if (!number(line, "lineHeight", 1, kMaxMetric, font.lineHeight)) return false;
                int pages = 1;
                if (line.fields.count("pages") && !number(line, "pages", 1, kMaxPages, pages)) return false;
                expectedPages = pages;
                pageFiles.assign(size_t(pages), std::string());
            } else if (line.tag == "page") {
                if (!expectedPages) return fail("page line before the common line");
                int id = 0;
                if (!number(line, "id", 0, expectedPages - 1, id)) return false;
                // A missing "file" key leaves an empty name here, which loadPages() reports later
                // with the page's number.
                pageFiles[size_t(id)] = line.fields["file"];
            } else if (line.tag == "chars") {
                // The announced count is only checked for range. The real limit is applied to the
                // glyphs as they are stored.
                int count = 0;
                if (line.fields.count("count") && !number(line, "count", 0, kMaxGlyphs, count)) return false;
            } else if (line.tag == "char") {
                if (long(font.glyphs.size()) >= kMaxGlyphs) return fail("too many glyphs");
                if (!readGlyph(line, font, expectedPages)) return false;
            } else if (line.tag == "kerning") {
                if (long(font.kernings.size()) >= kMaxKernings) return fail("too many kerning pairs");
                int first = 0, second = 0, amount = 0;
                if (!number(line, "first", 0, kMaxCodePoint, first) ||
                    !number(line, "second", 0, kMaxCodePoint, second) ||
                    !number(line, "amount", -kMaxMetric, kMaxMetric, amount))
                    return false;
                font.kernings[uint64_t(first) << 32 | uint64_t(second)] = amount;
            }
        }
        // The pictures are loaded only after the whole text has been read, when the page names are
        // known. Glyph rectangles are checked last, because that needs the pictures' sizes.
        if (!expectedPages) return fail("no common line");
        if (!loadPages(pageFiles, font)) return false;
        return checkGlyphsInsidePages(font);
    }

    const std::string& reason() const { return _reason; }

private:
    // Returns false so that a caller can store the reason and give up in a single statement.
    bool fail(std::string reason) {
        _reason = std::move(reason);
        return false;
    }

    // Accepts a whole decimal number within lo..hi, both ends included; the range must fit an int.
    // "12px" is refused because parsing stops at the 'p'.
    bool number(const FntLine& line, const char* key, long lo, long hi, int& out) {
        auto field = line.fields.find(key);
        if (field == line.fields.end()) return fail(line.tag + " line without " + key);
        const std::string& value = field->second;
        char* end = nullptr;
        // strtol sets errno on overflow but never clears it, so an old ERANGE would make a good
        // number look bad. The empty value needs its own test below, since strtol reads it as 0
        // with nothing left over.
        errno = 0;
        long parsed = std::strtol(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0' || errno == ERANGE || parsed < lo || parsed > hi)
            return fail(line.tag + " " + key + "=" + value + " is not a number in " + std::to_string(lo) + ".." +
                        std::to_string(hi));
        out = int(parsed);
        return true;
    }

    bool readGlyph(const FntLine& line, BitmapFont& font, long pages) {
        int id = 0;
        BitmapFont::Glyph glyph;
        if (!number(line, "id", 0, kMaxCodePoint, id) || !number(line, "x", 0, kMaxImageSide, glyph.x) ||
            !number(line, "y", 0, kMaxImageSide, glyph.y) || !number(line, "width", 0, kMaxImageSide, glyph.width) ||
            !number(line, "height", 0, kMaxImageSide, glyph.height) ||
            !number(line, "xoffset", -kMaxMetric, kMaxMetric, glyph.xOffset) ||
            !number(line, "yoffset", -kMaxMetric, kMaxMetric, glyph.yOffset) ||
            !number(line, "xadvance", -kMaxMetric, kMaxMetric, glyph.xAdvance))
            return false;
        if (pages == 0) return fail("char line before the common line");
        if (line.fields.count("page") && !number(line, "page", 0, pages - 1, glyph.page)) return false;
        // A repeated id replaces the earlier glyph.
        font.glyphs[char32_t(id)] = glyph;
        return true;
    }

    // Pictures are appended in id order, so a page's id is also its index in font.pages.
    bool loadPages(const std::vector<std::string>& files, BitmapFont& font) {
        for (size_t id = 0; id < files.size(); ++id) {
            if (files[id].empty()) return fail("no file for page " + std::to_string(id));
            std::vector<uint8_t> data = FileUtils::getInstance()->getDataFromFile(_directory + files[id]);
            if (data.empty()) return fail("page \"" + files[id] + "\" not found");
            Image page = decodeImage(data.data(), data.size(), files[id]);
            if (page.empty()) return fail("page \"" + files[id] + "\" is not a readable picture");
            font.pages.push_back(std::move(page));
        }
        return true;
    }

    bool checkGlyphsInsidePages(const BitmapFont& font) {
        for (const auto& [id, glyph] : font.glyphs) {
            const Image& page = font.pages[size_t(glyph.page)];
            // Touching the edge is allowed: x 200 with width 56 just fits a page 256 wide.
            if (glyph.x + glyph.width > page.width || glyph.y + glyph.height > page.height)
                return fail("glyph " + std::to_string(id) + " lies outside its page");
        }
        return true;
    }

    std::string _directory;
    std::string _reason;
};

// Returns null after logging the reason, and the label then stays empty. Page names are relative
// to the .fnt, so "fonts/score.fnt" gives the directory "fonts/", with its slash kept for joining.
std::shared_ptr<const BitmapFont> loadBitmapFont(const std::string& fntFile) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(fntFile);
    std::string content = path.empty() ? std::string() : FileUtils::getInstance()->getStringFromFile(path);
    if (content.empty()) {
        log("Label: bitmap font \"%s\" not found or empty", fntFile.c_str());
        return nullptr;
    }
    size_t slash = path.find_last_of('/');
    FntReader reader(slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
    auto font = std::make_shared<BitmapFont>();
    if (!reader.read(content, *font)) {
        log("Label: bitmap font \"%s\" is damaged: %s", fntFile.c_str(), reader.reason().c_str());
        return nullptr;
    }
    return font;
}

// Code points of UTF-8 text; a malformed byte becomes U+FFFD, which no glyph normally has.
std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    size_t i = 0, n = text.size();
    while (i < n) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
        // cannot start a character. For C3 A9, C3 gives one extra byte and the bits 3, and 3 << 6
        // | 0x29 is U+00E9.
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        char32_t code = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
        bool valid = extra >= 0 && i + size_t(extra) < n;
        for (int k = 1; valid && k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + size_t(k)]);
            valid = (next & 0xC0) == 0x80;
            code = code << 6 | (next & 0x3F);
        }
        out.push_back(valid ? code : U'\uFFFD');
        // After a malformed sequence only one byte is skipped, so a good character right behind it
        // is still read. A text cut off after E2 82 gives two U+FFFD.
        i += valid ? size_t(extra) + 1 : 1;
    }
    return out;
}

// Width of one line: the pen after the last advance, or the right edge of a glyph reaching further.
int lineWidth(const BitmapFont& font, const std::u32string& line) {
    int pen = 0, right = 0;
    char32_t previous = 0;
    for (char32_t code : line) {
        const BitmapFont::Glyph* glyph = font.glyph(code);
        if (!glyph) continue;
        pen += font.kerning(previous, code);
        right = std::max(right, pen + glyph->xOffset + glyph->width);
        pen += glyph->xAdvance;
        previous = code;
    }
    return std::max(pen, right);
}

// Lines at '\n'; with a width limit a line breaks at its last space, or before the glyph that
// would cross the limit when the line has no space.
std::vector<std::u32string> breakLines(const BitmapFont& font, const std::u32string& text, int maxWidth) {
    std::vector<std::u32string> lines(1);
    for (char32_t code : text) {
        std::u32string& line = lines.back();
        if (code == U'\n') {
            lines.emplace_back();
            continue;
        }
        // An empty line takes any character, even one wider than the limit; otherwise such a
        // character could never be placed.
        if (maxWidth <= 0 || line.empty() || lineWidth(font, line + code) <= maxWidth) {
            line += code;
            continue;
        }
        // A space that would cross the limit becomes the line break itself and is not drawn.
        if (code == U' ') {
            lines.emplace_back();
            continue;
        }
        // The unfinished word moves down with the new character. With glyphs 10 wide and a limit
        // of 50, "ab cd" fits; 'e' would make 60, so the line becomes "ab" and the next starts as
        // "cde". The rest is copied out before the erase cuts it off.
        size_t space = line.find_last_of(U' ');
        std::u32string rest = space == std::u32string::npos ? std::u32string() : line.substr(space + 1);
        if (space != std::u32string::npos) line.erase(space);
        lines.push_back(rest + code);
    }
    return lines;
}

// Straight-alpha "over": the glyph's pixels on whatever the picture already holds there.
void blendOver(uint8_t* dst, const uint8_t* src) {
    int sa = src[3], da = dst[3];
    int outA = sa + da * (255 - sa) / 255;
    // Both pixels are fully transparent; leaving here also avoids dividing by zero.
    if (outA == 0) return;
    for (int c = 0; c < 3; ++c) dst[c] = uint8_t((src[c] * sa + dst[c] * da * (255 - sa) / 255) / outA);
    dst[3] = uint8_t(outA);
}

// Copies the glyph's part of its page (shifted by imageOffset) to (left, top) of the picture,
// clipped to both.
void drawGlyph(Image& picture, const Image& page, const BitmapFont::Glyph& glyph, const Vec2& imageOffset, int left,
               int top) {
    // The glyph check made at loading knows nothing of imageOffset, which can push the rectangle
    // off its page, so source pixels are tested here too. Offsets can likewise place a glyph
    // partly outside the picture. Fractions of the offset are dropped.
    int srcX = glyph.x + int(imageOffset.x), srcY = glyph.y + int(imageOffset.y);
    for (int row = 0; row < glyph.height; ++row) {
        int sy = srcY + row, dy = top + row;
        if (sy < 0 || sy >= page.height || dy < 0 || dy >= picture.height) continue;
        for (int col = 0; col < glyph.width; ++col) {
            int sx = srcX + col, dx = left + col;
            if (sx < 0 || sx >= page.width || dx < 0 || dx >= picture.width) continue;
            blendOver(&picture.rgba[(size_t(dy) * size_t(picture.width) + size_t(dx)) * 4],
                      &page.rgba[(size_t(sy) * size_t(page.width) + size_t(sx)) * 4]);
        }
    }
}

}  // namespace

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment alignment,
                               int maxLineWidth, const Vec2& imageOffset) {
    return createWith(new Label(), &Label::initWithBMFont, fntFile, text, alignment, maxLineWidth, imageOffset);
}

// A font that fails to load does not make this fail: the label is still created and rebuild()
// leaves it empty.
bool Label::initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment alignment,
                           int maxLineWidth, const Vec2& imageOffset) {
    if (!Sprite::initWithTexture(nullptr)) return false;
    _text = text;
    _font = fntFile;
    _usesBitmapFont = true;
    _bitmapFont = loadBitmapFont(fntFile);
    _alignment = alignment;
    _maxLineWidth = maxLineWidth;
    _imageOffset = imageOffset;
    rebuild();
    return true;
}

void Label::rebuildBitmapText() {
    // The old texture goes first, so each early return below leaves no outdated picture showing.
    Sprite::setTexture(static_cast<Texture2D*>(nullptr));
    if (!_bitmapFont) {
        setContentSize(Size());
        return;
    }
    const BitmapFont& font = *_bitmapFont;
    std::vector<std::u32string> lines = breakLines(font, decodeUtf8(_text), _maxLineWidth);
    std::vector<int> widths;
    for (const auto& line : lines) widths.push_back(lineWidth(font, line));
    int width = *std::max_element(widths.begin(), widths.end());
    // Counted in long long because many lines times the line height can exceed an int; the size
    // test below comes before the narrowing.
    long long height = (long long)lines.size() * font.lineHeight;
    setContentSize(Size(float(width), float(height)));
    // With nothing to draw, as for an empty text, the label still keeps the height of its lines.
    if (width == 0) return;
    // Refused before the pixel buffer is allocated. The label ends up with zero size, as it does
    // without a font.
    if (width > kMaxImageSide || height > kMaxImageSide) {
        log("Label: text in bitmap font \"%s\" is too large to draw (%dx%lld)", _font.c_str(), width, height);
        setContentSize(Size());
        return;
    }

    Image picture;
    picture.width = width;
    picture.height = int(height);
    // Starts fully transparent, so the first glyph drawn on a pixel keeps its own colour and
    // alpha.
    picture.rgba.assign(size_t(width) * size_t(height) * 4, 0);
    for (size_t index = 0; index < lines.size(); ++index) {
        // Room left over beside this line. In a picture 100 wide, a line of 60 leaves 40 and
        // starts at 0, 20 or 40 for left, centre or right.
        int spare = width - widths[index];
        int pen = _alignment == TextHAlignment::RIGHT ? spare : _alignment == TextHAlignment::CENTER ? spare / 2 : 0;
        int lineTop = int(index) * font.lineHeight;
        char32_t previous = 0;
        for (char32_t code : lines[index]) {
            const BitmapFont::Glyph* glyph = font.glyph(code);
            if (!glyph) continue;
            pen += font.kerning(previous, code);
            drawGlyph(picture, font.pages[size_t(glyph->page)], *glyph, _imageOffset, pen + glyph->xOffset,
                      lineTop + glyph->yOffset);
            pen += glyph->xAdvance;
            previous = code;
        }
    }
    Sprite::setTexture(Texture2D::createWithRGBA(picture.rgba.data(), picture.width, picture.height, _text));
}

}  // namespace engine
