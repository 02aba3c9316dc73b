// Feeds arbitrary text to the atlas loader: nothing may crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/skeleton/Atlas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Atlas atlas;
    if (!engine::parseAtlas(std::string(reinterpret_cast<const char*>(data), size), "fuzz.atlas", atlas)) return 0;
    for (const engine::AtlasRegion& region : atlas.regions) atlas.findRegion(region.name);
    return 0;
}
