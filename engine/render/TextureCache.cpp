/*
 * Keeps one texture per full path and decides which ones may give up their pixels. Lookups and the
 * trim pass stamp entries with a shared trim counter, which serves as the clock for both the grace
 * period and the least-recently-used order. Each trim first refreshes every entry's use, then lets
 * go of the stalest unused ones until the rest fit the budget.
 */
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Memory.h"
#include "engine/render/Texture2D.h"

namespace engine {

TextureCache::TextureCache() = default;
TextureCache::~TextureCache() = default;

Texture2D* TextureCache::addImage(const std::string& file) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        log("Texture: \"%s\" not found", file.c_str());
        return nullptr;
    }
    auto it = _textures.find(path);
    if (it != _textures.end()) {
        // Stamping lastShown too gives a picture that is looked up but not yet drawn the full
        // grace period.
        it->second.lastUsed = it->second.lastShown = _trims;
        return it->second.texture;
    }
    Texture2D* texture = Texture2D::createFromFile(path);
    if (!texture && FileUtils::getInstance()->repairFile(path)) texture = Texture2D::createFromFile(path);
    if (!texture) {
        // Not a picture we can read: decoding says why in one line.
        Image image = loadImageFile(path);
        // An undecodable file gives an empty image and so nullptr here; nothing is cached, and the
        // next lookup tries the file again.
        texture = Texture2D::createWithImage(image, path);
        if (!texture) return nullptr;
    }
    _textures[path] = Entry{texture, _trims, _trims};
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& file) const {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    auto it = _textures.find(path);
    return it == _textures.end() ? nullptr : it->second.texture.get();
}

bool TextureCache::isHeldByCacheAlone(const Entry& entry) { return entry.texture->getReferenceCount() == 1; }

// With lastShown at 100 and a grace of 60, a texture still held elsewhere counts as unused from
// trim 161 on.
bool TextureCache::isUnused(const Entry& entry) const {
    return isHeldByCacheAlone(entry) ||
           (entry.texture->canLetGoOfPixels() && entry.lastShown + kShownGraceFrames < _trims);
}

// closeFrame() clears the shown mark as it reads it, so this runs once per entry per trim, before
// isUnused() reads lastShown.
bool TextureCache::noteUse(Entry& entry) {
    if (entry.texture->closeFrame()) entry.lastShown = _trims;
    if (isUnused(entry)) return false;
    entry.lastUsed = _trims;
    return true;
}

void TextureCache::removeAllTextures() { _textures.clear(); }

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();)
        it = isHeldByCacheAlone(it->second) ? _textures.erase(it) : ++it;
}

void TextureCache::trimUnusedTextures() {
    ++_trims;
    size_t unusedBytes = 0;
    for (auto& named : _textures)
        if (!noteUse(named.second)) unusedBytes += named.second.texture->getMemoryBytes();
    if (unusedBytes <= _unusedBudget) return;
    std::vector<std::map<std::string, Entry>::iterator> unused;
    for (auto it = _textures.begin(); it != _textures.end(); ++it)
        if (isUnused(it->second)) unused.push_back(it);
    // Oldest use first; entries with equal stamps stay in path order.
    std::stable_sort(unused.begin(), unused.end(),
                     [](const auto& a, const auto& b) { return a->second.lastUsed < b->second.lastUsed; });
    for (auto it : unused) {
        if (unusedBytes <= _unusedBudget) break;
        // Subtracted before letting go, since afterwards the entry is erased or its texture
        // reports 0 bytes.
        unusedBytes -= it->second.texture->getMemoryBytes();
        if (isHeldByCacheAlone(it->second))
            _textures.erase(it);
        else
            it->second.texture->letGoOfPixels();
    }
    releaseFreedMemory();
}

size_t TextureCache::getMemoryBytes() const {
    size_t bytes = 0;
    for (const auto& named : _textures) bytes += named.second.texture->getMemoryBytes();
    return bytes;
}

size_t TextureCache::getUnusedMemoryBytes() const {
    size_t bytes = 0;
    for (const auto& named : _textures)
        if (isUnused(named.second)) bytes += named.second.texture->getMemoryBytes();
    return bytes;
}

}  // namespace engine
