#pragma once
// Textures by file name. Sprites keep the textures they show alive. A texture nothing on screen
// uses is one that only the cache holds, or one that was drawn but has not been for a second (a
// parked thumbnail, an item beyond the window's edge); the cache keeps the most
// recently used of those within a budget of bytes, so that a picture shown again soon (a
// variant tapped back, a picker opened again) is not decoded again, while a long session does
// not hold every picture it ever showed. Beyond the budget it lets them go: one that only the
// cache holds leaves the cache, one still held keeps its size and is decoded again when drawn.

#include <cstdint>
#include <map>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class Texture2D;

class TextureCache final {
public:
    // 12 MiB: the pictures of the walkway variant shown last (the park's largest: 10.4 MiB for
    // both walkways), or those of dozens of items and pickers (a tree 280 KiB, a thumbnail 77
    // KiB). The same at every window size: the park's pictures are drawn scaled, not made for the
    // window.
    static constexpr size_t kDefaultUnusedBudgetBytes = size_t(12) << 20;
    // A second of frames: an item leaving the window for a moment, or frames drawn without
    // their scene, keep their pictures.
    static constexpr uint64_t kShownGraceFrames = 60;

    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Looks the file up through FileUtils; nullptr (and one log line) when missing or damaged.
    Texture2D* addImage(const std::string& file);
    Texture2D* getTextureForKey(const std::string& file) const;
    // Drops the cache's reference to every texture.
    void removeAllTextures();
    // Drops the textures that nothing but the cache holds.
    void removeUnusedTextures();
    // Lets go of the least recently used of the textures nothing on screen uses until those left
    // take at most the budget. Once a frame, after the autorelease pool has drained: a texture
    // counts as used up to the last such call that found it held (and, for one that was drawn,
    // drawn within the last kShownGraceFrames calls). Textures that are not picture files (render
    // targets, words, video frames) are never let go: nothing could give their pixels again.
    void trimUnusedTextures();
    void setUnusedBudget(size_t bytes) { _unusedBudget = bytes; }
    size_t getUnusedBudget() const { return _unusedBudget; }
    size_t getTextureCount() const { return _textures.size(); }
    // GL memory of every cached texture, and of those nothing on screen used at the last trim.
    size_t getMemoryBytes() const;
    size_t getUnusedMemoryBytes() const;

private:
    struct Entry {
        RefPtr<Texture2D> texture;
        uint64_t lastUsed = 0;   // the trim at which something on screen used it, or it was looked up
        uint64_t lastShown = 0;  // the trim at which it had been drawn
    };
    static bool isHeldByCacheAlone(const Entry& entry);
    bool isUnused(const Entry& entry) const;
    // Updates the entry's use at the trim under way; true when it is in use.
    bool noteUse(Entry& entry);

    std::map<std::string, Entry> _textures;  // by full path
    size_t _unusedBudget = kDefaultUnusedBudgetBytes;
    uint64_t _trims = 0;
};

}  // namespace engine
