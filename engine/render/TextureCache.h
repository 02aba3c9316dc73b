#pragma once
// Textures by file name. A texture stays cached until removed; sprites keep theirs alive.

#include <map>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class Texture2D;

class TextureCache final {
public:
    TextureCache() = default;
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
    size_t getTextureCount() const { return _textures.size(); }
    size_t getMemoryBytes() const;

private:
    std::map<std::string, Texture2D*> _textures;  // by full path; each retained
};

}  // namespace engine
