/*
 * Resolves each requested name to a full path and keeps one texture per path, so two names for the
 * same file share it. The cache takes one reference when it stores a texture and gives it back on
 * removal. Callers get a borrowed pointer and must retain it to keep the texture past a purge.
 */
#include "engine/render/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"

namespace engine {

TextureCache::~TextureCache() { removeAllTextures(); }

Texture2D* TextureCache::addImage(const std::string& file) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        log("Texture: \"%s\" not found", file.c_str());
        return nullptr;
    }
    auto it = _textures.find(path);
    if (it != _textures.end()) return it->second;
    Texture2D* texture = Texture2D::createFromFile(path);
    if (!texture && FileUtils::getInstance()->repairFile(path)) texture = Texture2D::createFromFile(path);
    if (!texture) {
        // Not a picture we can read: decoding says why in one line.
        Image image = loadImageFile(path);
        texture = Texture2D::createWithImage(image, path);
        // An image that came back empty gives nullptr here, so a failed path is not stored and the
        // next request tries again.
        if (!texture) return nullptr;
    }
    // createFromFile returns an autoreleased texture; without this reference the map would be left
    // with a dangling pointer.
    texture->retain();
    _textures[path] = texture;
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& file) const {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    auto it = _textures.find(path);
    return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::removeAllTextures() {
    for (auto& entry : _textures) entry.second->release();
    _textures.clear();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            // erase returns the next entry, so the loop steps forward only in the other branch.
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

size_t TextureCache::getMemoryBytes() const {
    size_t bytes = 0;
    for (auto& entry : _textures) bytes += entry.second->getMemoryBytes();
    return bytes;
}

}  // namespace engine
