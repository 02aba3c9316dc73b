/*
 * Draws text into RGBA bitmaps with SDL_ttf. renderText rejects unusable input, locks the font
 * cache, starts the library when needed, gets a font and copies the drawn surface into tightly
 * packed rows. The cache keeps two maps: font name to the file settled on, and file plus pixel
 * size to the open font. They are shared by all callers, so renderText and setFontFileResolver
 * hold the cache's mutex while they use it.
 */
#include "engine/text/TextRenderer.h"

#include "engine/base/Log.h"
#include "engine/text/SystemFonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>

namespace engine {

namespace {

// fonts-dejavu-core, installed with the game's packages: the font of last resort.
const char* const lastResortFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Larger sizes are refused rather than allocating a bitmap of gigabytes.
constexpr float largestSize = 2048.0f;

// None of the methods lock; whoever calls them holds `mutex`, and keeps it while using a returned
// font, which the cache owns.
class FontCache final {
public:
    ~FontCache() {
        // Fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
        for (auto& entry : _fonts) TTF_CloseFont(entry.second);
        if (_started) TTF_Quit();
    }

    std::mutex mutex;

    void setResolver(std::function<std::string(const std::string&)> resolver) {
        _resolver = std::move(resolver);
        // Names may lead to other files now, so the choices are forgotten. Open fonts are keyed by
        // path and stay valid.
        _paths.clear();
    }

    bool start() {
        // A failed start is not remembered; the next call tries again.
        if (!_started && TTF_Init() == 0) _started = true;
        if (!_started) log("Text: cannot start SDL_ttf (%s)", TTF_GetError());
        return _started;
    }

    // The font that stands for `name` at this pixel size; nullptr when not even the last
    // resort opens.
    TTF_Font* fontFor(const std::string& name, int pixels) {
        auto known = _paths.find(name);
        // A remembered empty path makes open return null at once, so a name without any font is
        // neither searched for nor logged again.
        if (known != _paths.end()) return open(known->second, pixels);
        std::string reason;
        std::string path = locate(name, reason);
        TTF_Font* font = open(path, pixels);
        if (!font) {
            // An empty reason means that locate found a file but it did not open. The error text
            // is read here because the fallback's own attempts could overwrite it.
            if (reason.empty()) reason = stringFormat("cannot be opened (%s)", TTF_GetError());
            path = openFallback(name, pixels, font);
            log("Text: font %s %s; using %s", name.c_str(), reason.c_str(), path.empty() ? "no font" : path.c_str());
        }
        // Stored even when a substitute or nothing was found, which keeps the log to one line per
        // name until the resolver changes.
        _paths[name] = path;
        return font;
    }

private:
    static bool isFontFileName(const std::string& name) {
        if (name.size() < 4) return false;
        std::string extension = name.substr(name.size() - 4);
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return extension == ".ttf" || extension == ".otf" || extension == ".ttc";
    }

    static bool isReadable(const std::string& path) {
        return !path.empty() && std::ifstream(path, std::ios::binary).good();
    }

    std::string locate(const std::string& name, std::string& reason) const {
        if (isFontFileName(name)) {
            std::string path = _resolver ? _resolver(name) : name;
            if (isReadable(path)) return path;
            reason = "not found";
            return {};
        }
        SystemFontMatch match = matchSystemFont(name);
        // A mere substitute counts as not installed, so that it goes through openFallback and gets
        // logged.
        if (match.exact) return match.path;
        reason = "is not installed";
        return {};
    }

    // fontconfig's closest font (to the family, or any sans-serif for a missing file), then the
    // last resort; returns the path of the one that opened into `font`, "" when none did.
    std::string openFallback(const std::string& name, int pixels, TTF_Font*& font) {
        std::string closest = matchSystemFont(isFontFileName(name) ? "sans-serif" : name).path;
        for (const std::string& path : {closest, std::string(lastResortFont)}) {
            // An empty `closest` is passed over, since open returns null for it.
            font = open(path, pixels);
            if (font) return path;
        }
        return {};
    }

    TTF_Font* open(const std::string& path, int pixels) {
        if (path.empty()) return nullptr;
        auto key = std::make_pair(path, pixels);
        auto cached = _fonts.find(key);
        if (cached != _fonts.end()) return cached->second;
        TTF_Font* font = TTF_OpenFont(path.c_str(), pixels);
        // Only fonts that opened are stored; a failed file is tried again when next asked for.
        if (font) _fonts.emplace(key, font);
        return font;
    }

    bool _started = false;
    std::function<std::string(const std::string&)> _resolver;
    std::map<std::string, std::string> _paths;  // font name -> the file used for it
    std::map<std::pair<std::string, int>, TTF_Font*> _fonts;
};

FontCache& fontCache() {
    static FontCache cache;
    return cache;
}

TextBitmap toBitmap(SDL_Surface* rendered) {
    TextBitmap bitmap;
    // RGBA32 means the bytes R, G, B, A in memory on any byte order. The result is a new surface,
    // freed below; `rendered` stays the caller's.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    if (!surface) {
        log("Text: cannot convert the rendered text (%s)", SDL_GetError());
        return bitmap;
    }
    bitmap.width = surface->w;
    bitmap.height = surface->h;
    size_t rowBytes = static_cast<size_t>(surface->w) * 4;
    bitmap.rgba.resize(rowBytes * static_cast<size_t>(surface->h));
    SDL_LockSurface(surface);
    const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
    // Copied row by row because a surface's rows may be padded: `pitch` can exceed the width times
    // 4, while the bitmap has no gaps.
    for (int y = 0; y < surface->h; ++y) {
        std::memcpy(bitmap.rgba.data() + rowBytes * static_cast<size_t>(y),
                    pixels + static_cast<size_t>(surface->pitch) * static_cast<size_t>(y), rowBytes);
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return bitmap;
}

}  // namespace

TextBitmap renderText(const std::string& text, const std::string& font, float size) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (text.empty() || !(size >= 1.0f && size <= largestSize)) return {};
    FontCache& cache = fontCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (!cache.start()) return {};
    // Fractions round to the nearest whole pixel size, so 12.4 and 12 share one cached font.
    TTF_Font* ttf = cache.fontFor(font, static_cast<int>(std::lround(size)));
    if (!ttf) return {};
    // Wrap length 0: lines break at '\n' only.
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(ttf, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!rendered) {
        log("Text: cannot render \"%s\" (%s)", text.c_str(), TTF_GetError());
        return {};
    }
    TextBitmap bitmap = toBitmap(rendered);
    // The bitmap holds its own copy of the pixels, so the surface can go.
    SDL_FreeSurface(rendered);
    return bitmap;
}

void setFontFileResolver(std::function<std::string(const std::string&)> resolver) {
    FontCache& cache = fontCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.setResolver(std::move(resolver));
}

}  // namespace engine
