#pragma once
// Texture atlases in the text layout that skeleton tools export: a page (an image file with its
// size) followed by its regions (name, place in the page, original size and trim offset).
// Parsing needs no GL context.

#include <string>
#include <vector>

namespace engine {

struct AtlasPage {
    std::string name;  // image file, relative to the atlas file
    int width = 0, height = 0;
};

struct AtlasRegion {
    std::string name;
    int page = 0;
    // Place in the page, pixels, origin top left; width and height as the picture stands
    // upright (a rotated region covers height × width pixels of the page).
    int x = 0, y = 0, width = 0, height = 0;
    // The picture turned 90° clockwise to pack it.
    bool rotated = false;
    // The untrimmed picture and where the packed part sits in it (from its left and its bottom).
    int originalWidth = 0, originalHeight = 0;
    int offsetX = 0, offsetY = 0;
};

struct Atlas {
    std::vector<AtlasPage> pages;
    std::vector<AtlasRegion> regions;
    const AtlasRegion* findRegion(const std::string& name) const;
};

// False, with one log line naming `nameForLog` and the reason, for text that is not an atlas.
bool parseAtlas(const std::string& text, const std::string& nameForLog, Atlas& atlas);

}  // namespace engine
