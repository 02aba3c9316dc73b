/*
 * Parses an atlas text line by line into pages and regions. A line without a colon is a name: of a
 * page at the start or after a blank line, otherwise of a region. A line with a colon is a
 * property of the open region, or of the latest page if no region is open. A region is checked
 * against its page only when the next name, a blank line or the end of the text closes it, because
 * its properties may come in any order.
 */
#include "engine/skeleton/Atlas.h"

#include <cstdlib>
#include <sstream>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr int kMaxPageSide = 16384;
constexpr size_t kMaxRegions = 100000;

// Carries the reason from the helpers up to parseAtlas, which catches it and turns it into the log
// line.
struct Failure {
    std::string reason;
};

std::string trim(const std::string& text) {
    // Dropping the carriage return lets text with Windows line ends parse alike, and makes its
    // blank lines count as empty.
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Reads exactly `count` whole numbers separated by commas, or throws. The limit on each one also
// keeps later sums such as x + width far from overflowing an int.
std::vector<int> integers(const std::string& key, const std::string& value, size_t count) {
    std::vector<int> numbers;
    std::stringstream stream(value);
    std::string item;
    while (std::getline(stream, item, ',')) {
        item = trim(item);
        char* end = nullptr;
        long number = std::strtol(item.c_str(), &end, 10);
        // An empty item needs its own test, because strtol leaves `end` on the terminator there,
        // just as after a valid number. A number too large for long comes back as the limit of
        // long and so fails the range test.
        if (item.empty() || *end != '\0' || number < -kMaxPageSide || number > kMaxPageSide)
            throw Failure{"bad \"" + key + "\" value"};
        numbers.push_back(int(number));
    }
    if (numbers.size() != count) throw Failure{"\"" + key + "\" needs " + std::to_string(count) + " numbers"};
    return numbers;
}

void setPageProperty(AtlasPage& page, const std::string& key, const std::string& value) {
    if (key != "size") return;  // format, filter, repeat, pma: the renderer has its own
    std::vector<int> size = integers(key, value, 2);
    // Sizes must be positive because readAtlas takes a width of 0 to mean that no size was read
    // yet.
    if (size[0] <= 0 || size[1] <= 0) throw Failure{"page \"" + page.name + "\" has no size"};
    page.width = size[0];
    page.height = size[1];
}

// `bounds` is `xy` and `size` in one line, and `offsets` is `offset` and `orig`. Unknown keys are
// ignored, and a repeated key overwrites the earlier value.
void setRegionProperty(AtlasRegion& region, const std::string& key, const std::string& value) {
    if (key == "xy") {
        std::vector<int> xy = integers(key, value, 2);
        region.x = xy[0];
        region.y = xy[1];
    } else if (key == "size") {
        std::vector<int> size = integers(key, value, 2);
        region.width = size[0];
        region.height = size[1];
    } else if (key == "bounds") {
        std::vector<int> bounds = integers(key, value, 4);
        region.x = bounds[0];
        region.y = bounds[1];
        region.width = bounds[2];
        region.height = bounds[3];
    } else if (key == "orig") {
        std::vector<int> size = integers(key, value, 2);
        region.originalWidth = size[0];
        region.originalHeight = size[1];
    } else if (key == "offset") {
        std::vector<int> offset = integers(key, value, 2);
        region.offsetX = offset[0];
        region.offsetY = offset[1];
    } else if (key == "offsets") {
        std::vector<int> offsets = integers(key, value, 4);
        region.offsetX = offsets[0];
        region.offsetY = offsets[1];
        region.originalWidth = offsets[2];
        region.originalHeight = offsets[3];
    } else if (key == "rotate") {
        if (value == "true" || value == "90") {
            region.rotated = true;
        } else if (value == "false" || value == "0") {
            region.rotated = false;
        } else {
            throw Failure{"region \"" + region.name + "\" has an unsupported rotation"};
        }
    }
}

void checkRegion(AtlasRegion& region, const AtlasPage& page) {
    if (region.width <= 0 || region.height <= 0) throw Failure{"region \"" + region.name + "\" has no size"};
    // A rotated region swaps its sides on the page: 30 wide and 50 high covers 50 × 30 pixels, so
    // at x = 100 the page must be at least 150 wide.
    int packedWidth = region.rotated ? region.height : region.width;
    int packedHeight = region.rotated ? region.width : region.height;
    if (region.x < 0 || region.y < 0 || region.x + packedWidth > page.width || region.y + packedHeight > page.height)
        throw Failure{"region \"" + region.name + "\" lies outside its page"};
    // Without a usable original size the region counts as untrimmed and takes its packed size.
    if (region.originalWidth <= 0 || region.originalHeight <= 0) {
        region.originalWidth = region.width;
        region.originalHeight = region.height;
    }
}

void readAtlas(const std::string& text, Atlas& atlas) {
    std::stringstream lines(text);
    std::string raw;
    bool expectPage = true;
    AtlasRegion* region = nullptr;
    auto finishRegion = [&] {
        if (region) checkRegion(*region, atlas.pages[size_t(region->page)]);
        region = nullptr;
    };
    while (std::getline(lines, raw)) {
        std::string line = trim(raw);
        if (line.empty()) {
            finishRegion();
            expectPage = true;
            continue;
        }
        size_t colon = line.find(':');
        if (colon == std::string::npos) {
            finishRegion();
            if (expectPage) {
                atlas.pages.push_back(AtlasPage{line, 0, 0});
                expectPage = false;
            } else {
                // The page's size has to come before its first region, as checkRegion measures
                // against it.
                if (atlas.pages.back().width == 0)
                    throw Failure{"page \"" + atlas.pages.back().name + "\" has no size"};
                if (atlas.regions.size() >= kMaxRegions) throw Failure{"too many regions"};
                atlas.regions.push_back(AtlasRegion{});
                // The pointer stays valid while it is in use: finishRegion clears it before
                // another region is added, which could move the vector's storage.
                region = &atlas.regions.back();
                region->name = line;
                region->page = int(atlas.pages.size()) - 1;
            }
            continue;
        }
        if (atlas.pages.empty()) throw Failure{"a property before the first page"};
        // A property after a blank line still belongs to the latest page, and the next name is
        // then a region of that page, not a new page.
        expectPage = false;
        std::string key = trim(line.substr(0, colon)), value = trim(line.substr(colon + 1));
        if (region)
            setRegionProperty(*region, key, value);
        else
            setPageProperty(atlas.pages.back(), key, value);
    }
    // The text may end without a blank line, which leaves the last region still to be checked.
    finishRegion();
    if (atlas.regions.empty()) throw Failure{"no regions"};
}

}  // namespace

// Of several regions with the same name the first is returned, and null if there is none. The
// pointer refers into `regions` and is good only until that vector changes.
const AtlasRegion* Atlas::findRegion(const std::string& name) const {
    for (const AtlasRegion& region : regions)
        if (region.name == name) return &region;
    return nullptr;
}

bool parseAtlas(const std::string& text, const std::string& nameForLog, Atlas& atlas) {
    // Reading into a local leaves the caller's atlas untouched when the text is rejected.
    Atlas read;
    try {
        readAtlas(text, read);
    } catch (const Failure& failure) {
        log("Skeleton: atlas \"%s\": %s", nameForLog.c_str(), failure.reason.c_str());
        return false;
    }
    atlas = std::move(read);
    return true;
}

}  // namespace engine
