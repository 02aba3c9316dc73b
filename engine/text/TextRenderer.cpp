/*
 * Turns UTF-8 text into a white bitmap whose alpha holds the glyphs. renderText() splits the text
 * into paragraphs; layOut() gives each character a face, a script and a bidi level, then wraps and
 * measures the lines. While the result does not fit its box, the layout is done again at a smaller
 * size, and draw() renders the accepted one run by run. Opened fonts live in one FontCache. The
 * public functions hold its mutex while they use it, because the cache and the direction and
 * script set on its fonts are shared state.
 */
#include "engine/text/TextRenderer.h"

#include "engine/base/Log.h"
#include "engine/text/SystemFonts.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fribidi.h>
#include <hb.h>
#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>

namespace engine {

namespace {

// fonts-dejavu-core, installed with the game's packages: the font of last resort.
const char* const lastResortFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Larger sizes are refused rather than allocating a bitmap of gigabytes.
constexpr float largestSize = 2048.0f;
// A text too large for its box is drawn smaller in these steps, down to this share of its size.
constexpr float shrinkStep = 0.92f;
// A text asked for at 30 pixels is not drawn below 10.
constexpr float smallestShare = 1.0f / 3;

// Keeps the opened fonts and remembers which file serves each font name. The methods do no
// locking, so callers take `mutex` first. The TTF_Font pointers handed out belong to the cache and
// stay open until it is destroyed.
class FontCache final {
public:
    ~FontCache() {
        // Fonts must be closed before TTF_Quit() shuts down the library they depend on.
        for (auto& entry : _fonts) TTF_CloseFont(entry.second);
        if (_started) TTF_Quit();
    }

    std::mutex mutex;

    void setResolver(std::function<std::string(const std::string&)> resolver) {
        _resolver = std::move(resolver);
        // The same name may now lead to another file. Opened fonts can stay, since they are keyed
        // by path and not by name.
        _paths.clear();
    }

    bool start() {
        // A failed start is tried again at the next call; a successful one is not repeated.
        if (!_started && TTF_Init() == 0) _started = true;
        if (!_started) log("Text: cannot start SDL_ttf (%s)", TTF_GetError());
        return _started;
    }

    // The font that stands for `name` at this pixel size; nullptr when not even the last
    // resort opens.
    TTF_Font* fontFor(const std::string& name, int pixels) {
        auto known = _paths.find(name);
        // The file found once serves all sizes. A name for which nothing opened is stored as "",
        // for which open() returns nullptr, so the search and its log line are not repeated for
        // every text.
        if (known != _paths.end()) return open(FontFace{known->second, 0}, pixels);
        std::string reason;
        std::string path = locate(name, reason);
        TTF_Font* font = open(FontFace{path, 0}, pixels);
        if (!font) {
            // An empty reason means that locate() found a file which then failed to open. The SDL
            // error is read now, before the fallback attempts can replace it.
            if (reason.empty()) reason = stringFormat("cannot be opened (%s)", TTF_GetError());
            path = openFallback(name, pixels, font);
            log("Text: font %s %s; using %s", name.c_str(), reason.c_str(), path.empty() ? "no font" : path.c_str());
        }
        _paths[name] = path;
        return font;
    }

    std::string pathOf(const std::string& name) const {
        auto known = _paths.find(name);
        return known == _paths.end() ? std::string() : known->second;
    }

    const FallbackFonts& fallbacks(const std::string& language) {
        // The first request for a language creates an empty slot, which is then filled. The object
        // sits behind a unique_ptr and slots are not removed, so the returned reference stays
        // valid.
        auto& fonts = _fallbacks[language];
        if (!fonts) fonts = std::make_unique<FallbackFonts>(language);
        return *fonts;
    }

    TTF_Font* open(const FontFace& face, int pixels) {
        if (face.path.empty()) return nullptr;
        // An opened TTF_Font has one pixel size, so the size is part of the key along with the
        // file and the face in it.
        auto key = std::make_tuple(face.path, face.index, pixels);
        auto cached = _fonts.find(key);
        if (cached != _fonts.end()) return cached->second;
        TTF_Font* font = TTF_OpenFontIndex(face.path.c_str(), pixels, face.index);
        if (font) _fonts.emplace(key, font);
        return font;
    }

private:
    static bool isFontFileName(const std::string& name) {
        if (name.size() < 4) return false;
        std::string extension = name.substr(name.size() - 4);
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // This decides how a name is read: "Title.TTF" is a file, "DejaVu Sans" a family for
        // fontconfig.
        return extension == ".ttf" || extension == ".otf" || extension == ".ttc";
    }

    static bool isReadable(const std::string& path) {
        return !path.empty() && std::ifstream(path, std::ios::binary).good();
    }

    std::string locate(const std::string& name, std::string& reason) const {
        if (isFontFileName(name)) {
            // Without a resolver the name itself is taken as the path.
            std::string path = _resolver ? _resolver(name) : name;
            if (isReadable(path)) return path;
            reason = "not found";
            return {};
        }
        SystemFontMatch match = matchSystemFont(name);
        // A mere substitute is turned down here, so that fontFor() logs the missing family before
        // it settles for the closest font.
        if (match.exact) return match.path;
        reason = "is not installed";
        return {};
    }

    // fontconfig's closest font (to the family, or any sans-serif for a missing file), then the
    // last resort; returns the path of the one that opened into `font`, "" when none did.
    std::string openFallback(const std::string& name, int pixels, TTF_Font*& font) {
        std::string closest = matchSystemFont(isFontFileName(name) ? "sans-serif" : name).path;
        for (const std::string& path : {closest, std::string(lastResortFont)}) {
            font = open(FontFace{path, 0}, pixels);
            if (font) return path;
        }
        return {};
    }

    bool _started = false;
    std::function<std::string(const std::string&)> _resolver;
    std::map<std::string, std::string> _paths;  // font name -> the file used for it
    std::map<std::tuple<std::string, int, int>, TTF_Font*> _fonts;
    std::map<std::string, std::unique_ptr<FallbackFonts>> _fallbacks;
};

FontCache& fontCache() {
    // Built at the first call, which C++ makes thread-safe, and destroyed at program exit.
    static FontCache cache;
    return cache;
}

std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many bytes follow; -1 marks a continuation byte with no lead.
        // "é" is C3 A9: one extra byte, 0x03 from the lead, then 0x03 << 6 | 0x29 = 0xE9.
        const int extra = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
        char32_t code = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool valid = extra >= 0;
        for (int k = 1; valid && k <= extra; ++k) {
            // The length test comes first, so a sequence cut off by the end of the text is not
            // read past it.
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                valid = false;
            else
                code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        out.push_back(valid ? code : U'\uFFFD');
        // A bad sequence gives one replacement character and skips a single byte, so decoding
        // picks up again at the next valid character.
        i += valid ? extra + 1 : 1;
    }
    return out;
}

std::string encodeUtf8(const char32_t* begin, const char32_t* end) {
    std::string out;
    for (const char32_t* p = begin; p != end; ++p) {
        // The reverse of decodeUtf8(): 0x3042 takes the three-byte branch and becomes E3 81 82.
        const char32_t c = *p;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || c == 0xA0; }

// Chinese and Japanese text breaks between any two of its characters.
bool breaksAnywhere(char32_t c) {
    // Kana, ideographs, CJK punctuation and full-width forms. Hangul is not listed, so Korean
    // words are not split.
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF01 && c <= 0xFF60) || (c >= 0x3000 && c <= 0x303F);
}

// Closing marks and small kana never start a line.
bool staysWithPrevious(char32_t c) {
    static const std::u32string marks =
        U"、。，．！？：；」』）〉》】〕ー…ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ々!?.,:;)";
    return marks.find(c) != std::u32string::npos;
}

bool opensPhrase(char32_t c) { return c == U'「' || c == U'『' || c == U'（' || c == U'(' || c == U'〈' || c == U'《'; }

// The text of one paragraph with what each character is drawn with.
struct Paragraph {
    // The three vectors run parallel to `chars`, one entry for each character.
    std::u32string chars;
    std::vector<int> fonts;  // index into the faces of the text
    std::vector<hb_script_t> scripts;
    std::vector<FriBidiLevel> levels;
    bool rightToLeft = false;
};

// The faces one text uses, in two parallel vectors. Entries are only appended, so an index handed
// out by idOf() stays valid, and a face seen before gets its old index back. The fonts belong to
// the FontCache.
struct Faces {
    std::vector<FontFace> faces;  // [0] is the text's own font
    std::vector<TTF_Font*> fonts;

    int idOf(const FontFace& face, TTF_Font* font) {
        for (size_t i = 0; i < faces.size(); ++i)
            if (faces[i].path == face.path && faces[i].index == face.index) return static_cast<int>(i);
        faces.push_back(face);
        fonts.push_back(font);
        return static_cast<int>(faces.size() - 1);
    }
};

bool provides(TTF_Font* font, char32_t c) { return TTF_GlyphIsProvided32(font, static_cast<Uint32>(c)) != 0; }

// Control characters, the zero-width joiner and non-joiner and the emoji variation selector show
// nothing themselves, so a font that lacks them is no reason to change face.
bool needsNoGlyph(char32_t c) { return c < 0x20 || c == 0x200D || c == 0x200C || c == 0xFE0F; }

// The face of each character: the text's own font where it has the glyph, else the first
// fallback font of the language that has it (the own font, drawing a box, where none has).
// Spaces and marks shared by every script stay in the face of the character before them.
std::vector<int> chooseFaces(const std::u32string& chars, Faces& faces, FontCache& cache, const std::string& language,
                             int pixels) {
    // 0 is the text's own font, so each `continue` below that sets nothing leaves the character
    // there.
    std::vector<int> chosen(chars.size(), 0);
    const FallbackFonts* fallbacks = nullptr;
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    for (size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        const hb_script_t script = hb_unicode_script(unicode, c);
        const bool shared = script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED;
        // A space between two characters drawn from a fallback font stays in that font if it has
        // one. Going back to the own font would cut the run, and HarfBuzz would shape the parts
        // separately.
        if (i > 0 && shared && (needsNoGlyph(c) || provides(faces.fonts[chosen[i - 1]], c))) {
            chosen[i] = chosen[i - 1];
            continue;
        }
        if (needsNoGlyph(c) || provides(faces.fonts[0], c)) continue;
        // Fetched at the first character the own font lacks, so texts it covers fully do not pay
        // for sorting the installed fonts.
        if (!fallbacks) fallbacks = &cache.fallbacks(language);
        const FontFace* face = fallbacks->faceFor(c);
        if (!face) continue;
        TTF_Font* font = cache.open(*face, pixels);
        if (font) chosen[i] = faces.idOf(*face, font);
    }
    return chosen;
}

std::vector<hb_script_t> scriptsOf(const std::u32string& chars) {
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> scripts(chars.size(), HB_SCRIPT_COMMON);
    hb_script_t last = HB_SCRIPT_COMMON;
    for (size_t i = 0; i < chars.size(); ++i) {
        const hb_script_t script = hb_unicode_script(unicode, chars[i]);
        // Spaces, digits and punctuation, and combining marks too, carry on the script of the last
        // letter, so they do not split its run.
        if (script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN) last = script;
        scripts[i] = last;
    }
    // Shared characters before the first letter take the script of that letter.
    hb_script_t next = last;
    // Walks backwards so that `next` is the script of the nearest letter to the right. In "(a" the
    // first pass leaves the bracket common, and this one makes it Latin. A text with no letters
    // stays common throughout.
    for (size_t i = chars.size(); i-- > 0;) {
        if (scripts[i] == HB_SCRIPT_COMMON) scripts[i] = next;
        const hb_script_t own = hb_unicode_script(unicode, chars[i]);
        if (own != HB_SCRIPT_COMMON && own != HB_SCRIPT_INHERITED && own != HB_SCRIPT_UNKNOWN) next = own;
    }
    return scripts;
}

std::vector<FriBidiLevel> bidiLevels(const std::u32string& chars, bool rightToLeftDefault, bool& rightToLeft) {
    const auto length = static_cast<FriBidiStrIndex>(chars.size());
    std::vector<FriBidiCharType> types(chars.size());
    std::vector<FriBidiBracketType> brackets(chars.size());
    std::vector<FriBidiLevel> levels(chars.size(), 0);
    const auto* text = reinterpret_cast<const FriBidiChar*>(chars.data());
    fribidi_get_bidi_types(text, length, types.data());
    fribidi_get_bracket_types(text, length, types.data(), brackets.data());
    // The weak directions let the first strongly directed character decide. The default counts
    // only for a paragraph without one, such as a plain number.
    FriBidiParType direction = rightToLeftDefault ? FRIBIDI_PAR_WRTL : FRIBIDI_PAR_WLTR;
    // fribidi returns 0 on failure; level 0 throughout then means plain left to right.
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction, levels.data()))
        std::fill(levels.begin(), levels.end(), 0);
    rightToLeft = direction == FRIBIDI_PAR_RTL;
    return levels;
}

// A stretch of one face, script and level: what SDL_ttf shapes in one go.
struct Run {
    size_t begin, end;
    int font;
    hb_script_t script;
    FriBidiLevel level;
};

std::vector<Run> runsOf(const Paragraph& paragraph, size_t begin, size_t end) {
    std::vector<Run> runs;
    // `end` is exclusive. Of five characters with only the last two in a fallback face, the runs
    // are [0, 3) and [3, 5).
    for (size_t i = begin; i < end; ++i) {
        if (!runs.empty() && runs.back().font == paragraph.fonts[i] && runs.back().script == paragraph.scripts[i] &&
            runs.back().level == paragraph.levels[i]) {
            runs.back().end = i + 1;
            continue;
        }
        runs.push_back({i, i + 1, paragraph.fonts[i], paragraph.scripts[i], paragraph.levels[i]});
    }
    return runs;
}

TTF_Font* prepare(const Faces& faces, const Run& run) {
    TTF_Font* font = faces.fonts[run.font];
    // Odd levels run right to left. Direction and script are stored in the cached font, which
    // other runs share, so this must be called directly before each measuring or rendering of a
    // run.
    TTF_SetFontDirection(font, run.level % 2 ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    // hb_tag_to_string() writes four letters without a terminator; the zeroed fifth byte ends the
    // string.
    char tag[5] = {};
    hb_tag_to_string(hb_script_to_iso15924_tag(run.script), tag);
    TTF_SetFontScriptName(font, tag);
    return font;
}

int runWidth(const Paragraph& paragraph, const Faces& faces, const Run& run) {
    const std::string text = encodeUtf8(paragraph.chars.data() + run.begin, paragraph.chars.data() + run.end);
    int width = 0, height = 0;
    // Measured with the same direction, script and run bounds that draw() uses for the line. A run
    // that cannot be measured counts as 0 pixels wide.
    if (TTF_SizeUTF8(prepare(faces, run), text.c_str(), &width, &height) != 0) return 0;
    return width;
}

int rangeWidth(const Paragraph& paragraph, const Faces& faces, size_t begin, size_t end) {
    int width = 0;
    for (const Run& run : runsOf(paragraph, begin, end)) width += runWidth(paragraph, faces, run);
    return width;
}

// Spaces at the end of a line take no part in its width, so they cannot push a word onto the next
// line. A range of nothing but spaces shrinks to empty.
size_t trimmedEnd(const Paragraph& paragraph, size_t begin, size_t end) {
    while (end > begin && isSpace(paragraph.chars[end - 1])) --end;
    return end;
}

bool isThai(char32_t c) { return c >= 0x0E00 && c <= 0x0E7F; }

// Thai writes no spaces between its words: libthai's dictionary finds where they end.
void addThaiWordEnds(const std::u32string& chars, std::vector<size_t>& points) {
    // The dictionary is loaded once for the whole process. If libthai cannot load it, Thai text
    // still breaks after its spaces.
    static const std::unique_ptr<ThBrk, void (*)(ThBrk*)> breaker(th_brk_new(nullptr), th_brk_delete);
    if (!breaker) return;
    for (size_t start = 0; start < chars.size();) {
        if (!isThai(chars[start])) {
            ++start;
            continue;
        }
        size_t end = start;
        while (end < chars.size() && isThai(chars[end])) ++end;
        // Only the Thai stretch goes to libthai, so the positions it returns count from `start`: a
        // break at 3 in a stretch that starts at 5 becomes point 8.
        const std::wstring word(chars.begin() + static_cast<long>(start), chars.begin() + static_cast<long>(end));
        std::vector<int> ends(word.size() + 1);
        const int found = th_brk_wc_find_breaks(breaker.get(), reinterpret_cast<const thwchar_t*>(word.c_str()),
                                                ends.data(), ends.size());
        for (int i = 0; i < found; ++i)
            if (ends[i] > 0 && static_cast<size_t>(ends[i]) < word.size()) points.push_back(start + ends[i]);
        start = end;
    }
}

// Where a line may end: after spaces, between two Chinese or Japanese characters, and between
// Thai words.
std::vector<size_t> breakPoints(const std::u32string& chars) {
    // A point p means that a line may end before chars[p]. "ab cd" gives 3 and 5.
    std::vector<size_t> points;
    addThaiWordEnds(chars, points);
    for (size_t i = 1; i < chars.size(); ++i) {
        const char32_t before = chars[i - 1], after = chars[i];
        // Of several spaces in a row only the last one gives a point, so they stay together at the
        // end of the line.
        const bool afterSpace = isSpace(before) && !isSpace(after);
        // One Chinese or Japanese neighbour is enough, so a break may also fall between an
        // ideograph and a Latin word. "日本。" may break after its first character but not before the
        // full stop.
        const bool betweenCjk = (breaksAnywhere(before) || breaksAnywhere(after)) && !isSpace(after) &&
                                !staysWithPrevious(after) && !opensPhrase(before);
        if (afterSpace || betweenCjk) points.push_back(i);
    }
    // The end of the text is a point too, so wrap() finds one for any start before it.
    points.push_back(chars.size());
    // The Thai points were added first and may repeat others; wrap() relies on ascending order.
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

// A range of one paragraph, `end` exclusive and without trailing spaces. `width` is in pixels.
struct Line {
    const Paragraph* paragraph;
    size_t begin, end;
    int width;
};

// Greedy filling up to `maxWidth` (0: no limit); `tooWide` tells that a word alone was wider.
void wrap(const Paragraph& paragraph, const Faces& faces, int maxWidth, std::vector<Line>& lines, bool& tooWide) {
    const size_t length = paragraph.chars.size();
    // An empty paragraph also makes a line, so a blank line in the text keeps its height.
    if (maxWidth <= 0 || length == 0) {
        lines.push_back({&paragraph, 0, length, rangeWidth(paragraph, faces, 0, trimmedEnd(paragraph, 0, length))});
        return;
    }
    const std::vector<size_t> points = breakPoints(paragraph.chars);
    size_t start = 0;
    while (start < length) {
        // 0 means that nothing is chosen yet; it cannot be a real choice, since points up to
        // `start` are skipped.
        size_t chosen = 0;
        int chosenWidth = 0;
        for (size_t point : points) {
            if (point <= start) continue;
            // Each candidate is measured from the start of the line, because shaping can make a
            // stretch differ from the sum of its words.
            const int width = rangeWidth(paragraph, faces, start, trimmedEnd(paragraph, start, point));
            // With a limit of 100 and widths of 40, 90 and 130, the third stops the loop and 90
            // stands. The first candidate is accepted at any width, so each line takes in at least
            // one character and the outer loop ends.
            if (chosen != 0 && width > maxWidth) break;
            chosen = point;
            chosenWidth = width;
            if (width > maxWidth) {
                tooWide = true;
                break;
            }
        }
        lines.push_back({&paragraph, start, trimmedEnd(paragraph, start, chosen), chosenWidth});
        // Spaces after the break are dropped, so a wrapped line does not begin indented. Those at
        // the start of a paragraph stay.
        start = chosen;
        while (start < length && isSpace(paragraph.chars[start])) ++start;
    }
}

// The runs of a line from left to right: the Unicode bidirectional algorithm's rule L2 on runs,
// each run reversed inside by HarfBuzz when its level is odd.
std::vector<Run> visualOrder(std::vector<Run> runs) {
    if (runs.empty()) return runs;
    FriBidiLevel highest = 0, lowestOdd = 255;
    for (const Run& run : runs) {
        highest = std::max(highest, run.level);
        if (run.level % 2) lowestOdd = std::min(lowestOdd, run.level);
    }
    // Each pass reverses every stretch of runs at this level or higher. Runs A B C at levels 1, 2,
    // 1, such as Hebrew around a number, stay as they are at 2, where B stands alone, and become C
    // B A at 1.
    for (FriBidiLevel level = highest; level >= lowestOdd && level > 0; --level) {
        for (size_t i = 0; i < runs.size();) {
            if (runs[i].level < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < runs.size() && runs[j].level >= level) ++j;
            std::reverse(runs.begin() + static_cast<long>(i), runs.begin() + static_cast<long>(j));
            i = j;
        }
    }
    return runs;
}

void blendInto(std::vector<uint8_t>& alpha, int width, int height, SDL_Surface* rendered, int left, int top) {
    // RGBA32 means the byte order R, G, B, A on any platform, so byte 3 of each pixel is its
    // alpha.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    if (!surface) return;
    SDL_LockSurface(surface);
    const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) {
        const int row = top + y;
        // Rows and columns outside the bitmap are skipped, which cuts off text that is larger than
        // its box.
        if (row < 0 || row >= height) continue;
        for (int x = 0; x < surface->w; ++x) {
            const int column = left + x;
            if (column < 0 || column >= width) continue;
            // Rows lie `pitch` bytes apart, which can be more than four times the width.
            const int source = pixels[static_cast<size_t>(surface->pitch) * y + static_cast<size_t>(x) * 4 + 3];
            uint8_t& target = alpha[static_cast<size_t>(row) * width + column];
            // Neighbouring runs can overlap, so coverage adds up instead of replacing what is
            // there: 128 over 128 gives 128 + 63 = 191, and the sum cannot pass 255.
            target = static_cast<uint8_t>(source + target * (255 - source) / 255);
        }
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
}

// The outcome of one layout attempt at one size. `lines` point into `paragraphs`, so a copy of
// this struct would still point into the original.
struct Laid {
    std::vector<Paragraph> paragraphs;
    std::vector<Line> lines;
    Faces faces;
    int ascent = 0, lineHeight = 0, width = 0;
    bool fits = true;
};

// Lays the text out at `pixels` (paragraphs must stay where they are: lines point into them).
bool layOut(const std::vector<std::u32string>& texts, const std::string& font, int pixels, const TextLayout& layout,
            FontCache& cache, Laid& laid) {
    TTF_Font* own = cache.fontFor(font, pixels);
    if (!own) return false;
    // pathOf() knows the path only after fontFor() has recorded it, so the order of these calls
    // matters. The own font goes in first, as index 0.
    laid.faces.faces.push_back(FontFace{cache.pathOf(font), 0});
    laid.faces.fonts.push_back(own);
    laid.paragraphs.resize(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        Paragraph& paragraph = laid.paragraphs[i];
        paragraph.chars = texts[i];
        paragraph.fonts = chooseFaces(paragraph.chars, laid.faces, cache, layout.language, pixels);
        paragraph.scripts = scriptsOf(paragraph.chars);
        paragraph.levels = bidiLevels(paragraph.chars, layout.rightToLeft, paragraph.rightToLeft);
    }
    int descent = 0;
    for (TTF_Font* used : laid.faces.fonts) {
        // The tallest face sets the line, so that fallback glyphs fit too. SDL_ttf gives descents
        // as negative numbers: ascents of 30 and 34 with descents of -8 and -10 need at least 34 +
        // 10 = 44 pixels.
        laid.ascent = std::max(laid.ascent, TTF_FontAscent(used));
        descent = std::max(descent, -TTF_FontDescent(used));
    }
    laid.lineHeight = std::max(TTF_FontLineSkip(own), laid.ascent + descent);
    // Rounded down here but up in draw(), so a line that fits this limit also fits the bitmap. A
    // box width of 0 becomes no limit.
    const int maxWidth = static_cast<int>(std::floor(layout.boxWidth));
    bool tooWide = false;
    for (const Paragraph& paragraph : laid.paragraphs) wrap(paragraph, laid.faces, maxWidth, laid.lines, tooWide);
    for (const Line& line : laid.lines) laid.width = std::max(laid.width, line.width);
    const int height = laid.lineHeight * static_cast<int>(laid.lines.size());
    // A box height of 0 or less sets no limit; only a single word that is too wide can then make
    // the text not fit.
    laid.fits = !tooWide && (layout.boxHeight <= 0 || height <= static_cast<int>(std::ceil(layout.boxHeight)));
    return true;
}

int lineLeft(const Line& line, int width, TextAlign align) {
    // In a width of 200, a line of 150 leaves 50: Centre puts it at 25, while Start puts it at 0,
    // or at 50 in a right-to-left paragraph. The value is negative for a line wider than the
    // bitmap.
    const int free = width - line.width;
    const bool fromRight = line.paragraph->rightToLeft;
    switch (align) {
    case TextAlign::Centre: return free / 2;
    case TextAlign::Start: return fromRight ? free : 0;
    case TextAlign::End: return fromRight ? 0 : free;
    }
    return 0;
}

TextBitmap draw(const Laid& laid, const TextLayout& layout) {
    TextBitmap bitmap;
    const int textHeight = laid.lineHeight * static_cast<int>(laid.lines.size());
    // A box gives the bitmap its size even when the text is smaller; without one, the text does.
    bitmap.width = layout.boxWidth > 0 ? static_cast<int>(std::ceil(layout.boxWidth)) : laid.width;
    bitmap.height = layout.boxHeight > 0 ? static_cast<int>(std::ceil(layout.boxHeight)) : textHeight;
    if (bitmap.width <= 0 || bitmap.height <= 0) return {};
    std::vector<uint8_t> alpha(static_cast<size_t>(bitmap.width) * bitmap.height, 0);
    // Centres the text in the height of the box. Text taller than the box starts at the top, so
    // the cut falls on its last lines.
    int top = layout.boxHeight > 0 ? std::max(0, (bitmap.height - textHeight) / 2) : 0;
    for (const Line& line : laid.lines) {
        int x = lineLeft(line, bitmap.width, layout.align);
        for (const Run& run : visualOrder(runsOf(*line.paragraph, line.begin, line.end))) {
            TTF_Font* font = prepare(laid.faces, run);
            const std::string text =
                encodeUtf8(line.paragraph->chars.data() + run.begin, line.paragraph->chars.data() + run.end);
            SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
            // The position does not move on for a run that fails to render.
            if (!rendered) continue;
            // A rendered surface starts at its own font's ascent. The difference lowers fonts with
            // a smaller ascent onto the common baseline: 34 in the line and 30 in the font give 4
            // pixels.
            blendInto(alpha, bitmap.width, bitmap.height, rendered, x, top + laid.ascent - TTF_FontAscent(font));
            x += rendered->w;
            SDL_FreeSurface(rendered);
        }
        top += laid.lineHeight;
    }
    // Colour is white everywhere, also where alpha is 0, so smoothing at the glyph edges does not
    // mix in black.
    bitmap.rgba.resize(alpha.size() * 4);
    for (size_t i = 0; i < alpha.size(); ++i) {
        std::memset(&bitmap.rgba[i * 4], 255, 3);
        bitmap.rgba[i * 4 + 3] = alpha[i];
    }
    return bitmap;
}

std::vector<std::u32string> paragraphsOf(const std::string& text) {
    // Starts with one paragraph, so "a\n" gives two, the second empty. Dropping '\r' makes a
    // Windows line end count once.
    std::vector<std::u32string> paragraphs(1);
    for (char32_t c : decodeUtf8(text)) {
        if (c == U'\n')
            paragraphs.emplace_back();
        else if (c != U'\r')
            paragraphs.back().push_back(c);
    }
    return paragraphs;
}

}  // namespace

TextBitmap renderText(const std::string& text, const std::string& font, float size, const TextLayout& layout) {
    // Written as a negated range so that NaN is refused as well.
    if (text.empty() || !(size >= 1.0f && size <= largestSize)) return {};
    FontCache& cache = fontCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (!cache.start()) return {};
    const std::vector<std::u32string> paragraphs = paragraphsOf(text);
    const int asked = static_cast<int>(std::lround(size));
    const int smallest = std::max(1, static_cast<int>(std::lround(size * smallestShare)));
    // From 30 the sizes go 27, 24, 22, 20 and on down to 10. Rounding down makes each step smaller
    // than the last, and max() makes the loop land exactly on `smallest`, where it returns whether
    // the text fits or not.
    for (int pixels = asked;; pixels = std::max(smallest, static_cast<int>(std::floor(pixels * shrinkStep)))) {
        Laid laid;
        if (!layOut(paragraphs, font, pixels, layout, cache, laid)) return {};
        if (laid.fits || pixels == smallest) {
            TextBitmap bitmap = draw(laid, layout);
            // Reports the size in the caller's unrounded terms: 30.4 is laid out at 30, and
            // shrinking to 27 gives 30.4 × 27 / 30 = 27.36.
            bitmap.size = size * pixels / asked;
            bitmap.fits = laid.fits;
            if (!laid.fits) log("Text: \"%s\" is larger than its box even at %d pixels", text.c_str(), pixels);
            return bitmap;
        }
    }
}

std::vector<std::string> glyphSources(const std::string& text, const std::string& font, const std::string& language) {
    FontCache& cache = fontCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    std::vector<std::string> sources;
    if (!cache.start()) return sources;
    // Nothing is drawn here; the size serves only to open the fonts.
    const int pixels = 32;
    TTF_Font* own = cache.fontFor(font, pixels);
    if (!own) return sources;
    Faces faces;
    faces.faces.push_back(FontFace{cache.pathOf(font), 0});
    faces.fonts.push_back(own);
    const std::u32string chars = decodeUtf8(text);
    const std::vector<int> chosen = chooseFaces(chars, faces, cache, language, pixels);
    for (size_t i = 0; i < chars.size(); ++i) {
        // The result has one entry for each decoded character. It is "" where even the chosen face
        // lacks the glyph, which happens when no fallback font has it or the one that does cannot
        // be opened.
        const bool drawn = needsNoGlyph(chars[i]) || provides(faces.fonts[chosen[i]], chars[i]);
        sources.push_back(drawn ? faces.faces[chosen[i]].path : std::string());
    }
    return sources;
}

void setFontFileResolver(std::function<std::string(const std::string&)> resolver) {
    FontCache& cache = fontCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    // The resolver is called later while the mutex is held, so it must not call back into the
    // functions here that lock it, since std::mutex cannot be locked twice by one thread.
    cache.setResolver(std::move(resolver));
}

}  // namespace engine
