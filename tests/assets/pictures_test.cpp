// The generated pictures, particle files and skeletons, read back from the build's Resources
// folder as the game reads them.
// ctest-labels: threads
#include "tools/assetgen/pictures/Pictures.h"
#include "tools/assetgen/pictures/Dusk.h"
#include "tools/assetgen/pictures/EarlierParks.h"

#include "support/common/Files.h"
#include "support/common/TempDir.h"

#include "children/Animals.h"
#include "park/ItemCatalogue.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <png.h>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>  // after <cstdio>: it needs FILE

namespace {

using testing_support::readFile;
namespace fs = std::filesystem;

const std::string kResources = VERDALO_BUILD_DIR "/Resources";
const std::string kBundle = VERDALO_BUILD_DIR "/Bundle";

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // straight alpha, row by row
    uint8_t alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
    // Brightness (0 black .. 1 white): the stored values weighted as for luminance.
    double brightness(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255;
    }
    bool empty() const { return width == 0; }
};

Picture readPng(const std::string& path) {
    Picture pic;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return pic;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return pic;
    pic.width = static_cast<int>(image.width);
    pic.height = static_cast<int>(image.height);
    pic.rgba = std::move(pixels);
    return pic;
}

// A JPEG decoded to straight RGBA (alpha 255); empty when it cannot be read.
Picture readJpeg(const std::string& path) {
    Picture pic;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return pic;
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    pic.width = static_cast<int>(info.output_width);
    pic.height = static_cast<int>(info.output_height);
    pic.rgba.resize(static_cast<size_t>(pic.width) * pic.height * 4, 255);
    std::vector<uint8_t> row(static_cast<size_t>(pic.width) * 3);
    for (int y = 0; y < pic.height; ++y) {
        JSAMPROW rows[] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        for (int x = 0; x < pic.width; ++x)
            std::copy_n(&row[static_cast<size_t>(x) * 3], 3, &pic.rgba[(static_cast<size_t>(y) * pic.width + x) * 4]);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return pic;
}

// Every park picture the catalogue names, plus the scenery sprites that share the map.
std::set<std::string> parkAndScenerySprites() {
    std::set<std::string> names;
    for (const catalogue::Category& c : catalogue::categories())
        for (int v = 1; v <= c.variantCount; ++v)
            for (int p = 1; p <= static_cast<int>(c.pieces.size()); ++p)
                names.insert(catalogue::parkImageName(c.number, p, v));
    for (int i = 1; i <= 4; ++i) {
        names.insert("boat_" + std::to_string(i) + ".png");
        names.insert("car_" + std::to_string(i) + ".png");
    }
    for (const char* cloud : {"cloud_1_1.png", "cloud_1_2.png", "cloud_2_1.png", "cloud_2_2.png"}) names.insert(cloud);
    return names;
}

TEST(Pictures, ReferenceAndScreenPicturesHaveTheirSizes) {
    struct Case {
        const char* file;
        int width, height;
    };
    // "white1.png"'s pixels are the map's units; "white.png"'s centre is the gate panel's centre.
    // "bg.jpg" is centred on the map at the park's item scale: 100 map units more at each side
    // and 200 at the top and bottom leave no black edge from 5:4 to 16:9 windows.
    // The backgrounds, the first splash picture and the dimming overlay are scaled by the
    // window's width: 1366 rows cover a portrait window of 768 x 1024 (the title screen scales
    // by 0.75, the settings screen centres its overlay 384 points above the bottom).
    const Case cases[] = {{"white1.png", 3200, 2000},
                          {"bg.jpg", 3400, 2400},
                          {"white.png", 1024, 768},
                          {"overlay.png", 1024, 1366},
                          {"title_bg.jpg", 1024, 1366},
                          {"loading_screen_bg.jpg", 1024, 1366},
                          {"../Bundle/SplashAndroid-01.png", 1024, 1366}};
    for (const Case& c : cases) {
        const std::string path = kResources + "/" + c.file;
        const Picture pic = fs::path(path).extension() == ".jpg" ? readJpeg(path) : readPng(path);
        EXPECT_EQ(pic.width, c.width) << c.file;
        EXPECT_EQ(pic.height, c.height) << c.file;
    }
    EXPECT_EQ(readPng(kResources + "/side_pannel.png").height, 768);
    for (const fs::directory_entry& e : fs::directory_iterator(kResources)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("btn_", 0) != 0 || e.path().extension() != ".png") continue;
        const Picture pic = readPng(e.path().string());
        EXPECT_GE(std::min(pic.width, pic.height), 70) << name;
        EXPECT_LE(std::max(pic.width, pic.height), 180) << name;
    }
    EXPECT_FALSE(readPng(kBundle + "/SplashAndroid-02.png").empty());
}

enum class Ground { Lawn, Road, Water, Other };

const char* groundName(Ground g) {
    const char* names[] = {"lawn", "road", "water", "something else"};
    return names[static_cast<int>(g)];
}

// What the background shows around a pixel, judged by the mean colour of a 5 x 5 square.
Ground groundAt(const Picture& pic, int cx, int cy) {
    double sum[3] = {0, 0, 0};
    for (int y = cy - 2; y <= cy + 2; ++y)
        for (int x = cx - 2; x <= cx + 2; ++x)
            for (int c = 0; c < 3; ++c) sum[c] += pic.rgba[(static_cast<size_t>(y) * pic.width + x) * 4 + c] / 25.0;
    const double r = sum[0], g = sum[1], b = sum[2];
    if (b > r + 60 && b >= g) return Ground::Water;
    if (g > r + 20 && g > b + 40) return Ground::Lawn;
    if (std::max({r, g, b}) - std::min({r, g, b}) < 40 && std::max({r, g, b}) < 170) return Ground::Road;
    return Ground::Other;
}

// A point beside a route's centre line (off its dashes): `along` of the way from point i to
// point i + 1, `side` map units to the left of the direction of travel.
catalogue::MapPoint besideRoute(const std::array<catalogue::MapPoint, 5>& route, int i, double along, double side) {
    const catalogue::MapPoint a = route[i], b = route[i + 1];
    const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    return {static_cast<float>(a.x + dx * along - dy / length * side),
            static_cast<float>(a.y + dy * along + dx / length * side)};
}

// The map's 3200 x 2000 units are the middle of "bg.jpg"; the roads go on to its edges above and
// at the sides, the lake below, where boats 2 and 4 float beyond the map's edge.
TEST(Pictures, BackgroundHasTheMapInItsMiddleAndGroundAllRound) {
    const Picture bg = readJpeg(kResources + "/bg.jpg");
    ASSERT_FALSE(bg.empty());
    const int marginX = (bg.width - 3200) / 2, marginY = (bg.height - 2000) / 2;
    using catalogue::scenery::kBoats;
    using catalogue::scenery::kCarRouteA;
    using catalogue::scenery::kCarRouteB;
    struct Case {
        const char* what;
        catalogue::MapPoint at;
        Ground ground;
    };
    std::vector<Case> cases = {
        {"lawn at the map's top left", {50, 1950}, Ground::Lawn},
        {"lawn above the shore", {1600, 220}, Ground::Lawn},
        {"lake below the shore", {1600, 40}, Ground::Water},
        {"boat 1", kBoats[0].position, Ground::Water},
        {"boat 3", kBoats[2].position, Ground::Water},
        {"boat 2, below the map", kBoats[1].position, Ground::Water},
        {"below boat 4", {kBoats[3].position.x, -190}, Ground::Water},
        {"lawn above the map", {200, 2180}, Ground::Lawn},
        {"lawn above the map, right", {3000, 2180}, Ground::Lawn},
        {"lawn left of the map", {-80, 1700}, Ground::Lawn},
        {"lawn right of the map", {3280, 1700}, Ground::Lawn},
        {"lake left of the map", {-80, 300}, Ground::Water},
        {"lake right of the map", {3280, 300}, Ground::Water},
        {"lake below the map's corner", {3280, -180}, Ground::Water},
        {"the junction where the routes cross, above the map", {1413.16f, 2090.46f}, Ground::Road},
    };
    // Across each road, on both sides: asphalt up to 70 units from its middle, a kerb to 83, then
    // lawn, in the map and where the road leaves it at the side; above the map, where the roads
    // come in and cross, there is room for the asphalt only.
    struct Across {
        const char* what;
        const std::array<catalogue::MapPoint, 5>& route;
        int segment;
        double along;
        bool edges;
    };
    const Across roads[] = {{"route A above the map", kCarRouteA, 0, 0.97, false},
                            {"route A in the map", kCarRouteA, 2, 0.5, true},
                            {"route A left of the map", kCarRouteA, 3, 0.45, true},
                            {"route B above the map", kCarRouteB, 0, 0.72, false},
                            {"route B in the map", kCarRouteB, 1, 0.5, true},
                            {"route B right of the map", kCarRouteB, 3, 0.55, true}};
    for (const Across& r : roads) {
        for (double side : {-1.0, 1.0}) {
            const double asphalt = side * (r.edges ? 60 : 40), lawn = side * 93;
            cases.push_back({r.what, besideRoute(r.route, r.segment, r.along, asphalt), Ground::Road});
            if (r.edges) cases.push_back({r.what, besideRoute(r.route, r.segment, r.along, lawn), Ground::Lawn});
        }
    }
    for (const Case& c : cases) {
        const int x = static_cast<int>(std::lround(marginX + c.at.x));
        const int y = static_cast<int>(std::lround(marginY + 2000 - c.at.y));
        ASSERT_TRUE(x >= 2 && y >= 2 && x < bg.width - 2 && y < bg.height - 2) << c.what;
        EXPECT_STREQ(groundName(groundAt(bg, x, y)), groundName(c.ground)) << c.what;
    }
}

// The gate's question and typed answer are white labels of size 60 centred on points of the
// reference picture; the panel is centred on its local (512, 384) at the same scale, so the
// panel must be dark and opaque wherever the text lands.
TEST(Pictures, GatePanelIsDarkUnderTheWhiteQuestionAndAnswer) {
    const Picture panel = readPng(kResources + "/bg_verify.png");
    ASSERT_FALSE(panel.empty());
    struct Spot {
        const char* what;
        double x, y;    // local point of the label's centre, y up
        int halfWidth;  // half the text's width: one glyph, or the two typed digits
    };
    const Spot spots[] = {{"first operand", 394.478, 503, 18}, {"operator", 445.479, 503, 18},
                          {"star", 445.479, 493, 18},          {"second operand", 497.479, 503, 18},
                          {"equals sign", 570, 503, 18},       {"answer", 640.492, 503, 36}};
    const int halfHeight = 26;
    for (const Spot& s : spots) {
        const int cx = static_cast<int>(s.x - 512 + panel.width / 2.0);
        const int cy = static_cast<int>(384 - s.y + panel.height / 2.0);
        double brightest = 0;
        int leastAlpha = 255;
        for (int y = cy - halfHeight; y <= cy + halfHeight; ++y) {
            for (int x = cx - s.halfWidth; x <= cx + s.halfWidth; ++x) {
                brightest = std::max(brightest, panel.brightness(x, y));
                leastAlpha = std::min<int>(leastAlpha, panel.alpha(x, y));
            }
        }
        EXPECT_LT(brightest, 0.4) << s.what;  // white text stands out several times over
        EXPECT_EQ(leastAlpha, 255) << s.what;
    }
}

bool hasTransparentCorners(const Picture& pic) {
    const int w = pic.width, h = pic.height;
    return (pic.alpha(0, 0) | pic.alpha(w - 1, 0) | pic.alpha(0, h - 1) | pic.alpha(w - 1, h - 1)) == 0;
}

bool hasSolidMiddle(const Picture& pic) {
    const int w = pic.width, h = pic.height;
    for (int y = h * 2 / 5; y <= h * 3 / 5; ++y)
        for (int x = w * 2 / 5; x <= w * 3 / 5; ++x)
            if (pic.alpha(x, y) >= 200) return true;
    return false;
}

// The pixel hit test needs nothing drawn around an item and something solid in its middle.
TEST(Pictures, ParkSpritesAreCutOutWithASolidMiddle) {
    for (const std::string& name : parkAndScenerySprites()) {
        const Picture pic = readPng(kResources + "/" + name);
        ASSERT_FALSE(pic.empty()) << name;
        EXPECT_TRUE(hasTransparentCorners(pic)) << name;
        EXPECT_TRUE(hasSolidMiddle(pic)) << name;
    }
}

// The children's badges and the pictures of the grown-ups' area and the resting scene: their
// sizes (the badges, the moon, the sleeping sun and the photo card at twice their design size),
// and which are cut out round a solid middle. The moon's middle is the inside of its crescent,
// the photo card's its window.
TEST(Pictures, FamilyAndRestingPicturesHaveTheirSizesAndShapes) {
    struct Case {
        std::string file;
        int width, height;
        bool cutOut, solidMiddle;
    };
    std::vector<Case> cases = {
        {children::kAddChildPicture, 192, 192, true, true}, {children::kRemoveChildPicture, 192, 192, true, true},
        {"snapshot_frame.png", 464, 440, true, false},      {"btn_bring_back.png", 100, 100, true, true},
        {"btn_keep_park.png", 100, 100, true, true},        {"dusk_tint.png", 256, 192, false, false},
        {"dusk_stars.png", 1024, 300, false, false},        {"dusk_moon.png", 300, 300, true, false},
        {"dusk_sleeping_sun.png", 600, 440, true, true},
    };
    for (const children::Animal& animal : children::animals()) {
        cases.push_back({animal.picture, 520, 520, true, true});
        cases.push_back({animal.smallPicture, 192, 192, true, true});
    }
    for (const Case& c : cases) {
        const Picture pic = readPng(kResources + "/" + c.file);
        ASSERT_FALSE(pic.empty()) << c.file;
        EXPECT_EQ(pic.width, c.width) << c.file;
        EXPECT_EQ(pic.height, c.height) << c.file;
        if (c.cutOut) {
            EXPECT_TRUE(hasTransparentCorners(pic)) << c.file;
        }
        if (c.solidMiddle) {
            EXPECT_TRUE(hasSolidMiddle(pic)) << c.file;
        }
    }
}

// Of the opaque pixels of a badge's coloured disk (inside its white ring, 40% of its width from
// its centre), the share that lies near each colour.
std::vector<double> sharesNear(const Picture& pic, const std::vector<children::Rgb>& colours) {
    constexpr int kNear = 40;  // channel distance 0..255: the gradient of a fill stays within it over most of the fill
    std::vector<double> near(colours.size(), 0);
    int counted = 0;
    const double centre = pic.width / 2.0, radius = pic.width * 0.4;
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            if (std::hypot(x + 0.5 - centre, y + 0.5 - centre) > radius || pic.alpha(x, y) < 255) continue;
            ++counted;
            const uint8_t* p = &pic.rgba[(static_cast<size_t>(y) * pic.width + x) * 4];
            for (size_t i = 0; i < colours.size(); ++i) {
                const int r = p[0] - colours[i].r, g = p[1] - colours[i].g, b = p[2] - colours[i].b;
                if (r * r + g * g + b * b <= kNear * kNear) ++near[i];
            }
        }
    }
    for (double& share : near) share /= std::max(counted, 1);
    return near;
}

// A child tells the animals apart by colour as well as by shape: every badge shows its animal's
// main colour over a good part of its disk, and more of it than any other animal's badge does.
TEST(Pictures, AnimalBadgesShowTheirOwnMainColour) {
    std::vector<children::Rgb> colours;
    for (const children::Animal& animal : children::animals()) colours.push_back(animal.colour);
    for (bool small : {false, true}) {
        std::vector<std::vector<double>> shares;
        for (const children::Animal& animal : children::animals()) {
            const Picture pic = readPng(kResources + "/" + (small ? animal.smallPicture : animal.picture));
            ASSERT_FALSE(pic.empty()) << animal.name;
            shares.push_back(sharesNear(pic, colours));
        }
        for (size_t a = 0; a < shares.size(); ++a) {
            const char* name = children::animals()[a].name;
            EXPECT_GE(shares[a][a], 0.15) << name << (small ? " small" : "");
            for (size_t b = 0; b < shares.size(); ++b) {
                if (b == a) continue;
                EXPECT_GT(shares[a][a], shares[b][a] + 0.1)
                    << name << "'s colour on " << children::animals()[b].name << "'s badge" << (small ? ", small" : "");
            }
        }
    }
}

// Laid over the whole park, the veil lets it show through everywhere while darkening all of it:
// deep blue-violet at the top, warm near the bottom.
TEST(Pictures, DuskVeilIsDeepBlueAboveAndWarmBelow) {
    const Picture veil = readPng(kResources + "/dusk_tint.png");
    ASSERT_FALSE(veil.empty());
    int least = 255, most = 0;
    for (size_t i = 3; i < veil.rgba.size(); i += 4) {
        least = std::min<int>(least, veil.rgba[i]);
        most = std::max<int>(most, veil.rgba[i]);
    }
    EXPECT_GE(least, 64);
    EXPECT_LE(most, 217);
    auto at = [&veil](int y, int channel) {
        return veil.rgba[(static_cast<size_t>(y) * veil.width + veil.width / 2) * 4 + channel];
    };
    const int top = 0, bottom = veil.height - 1;
    EXPECT_GT(at(top, 2), at(top, 0) + 40);        // the top is blue
    EXPECT_GT(at(bottom, 0), at(bottom, 2) + 60);  // the bottom is warm
    EXPECT_LT(veil.brightness(veil.width / 2, top), veil.brightness(veil.width / 2, bottom));
    EXPECT_GT(veil.alpha(veil.width / 2, top), veil.alpha(veil.width / 2, bottom));
}

// The stars leave the moon's place free and are drawn nowhere else too densely to see the park.
TEST(Pictures, StarsLeaveTheMoonsPlaceFree) {
    const Picture stars = readPng(kResources + "/dusk_stars.png");
    ASSERT_FALSE(stars.empty());
    int drawn = 0, underMoon = 0;
    for (int y = 0; y < stars.height; ++y) {
        for (int x = 0; x < stars.width; ++x) {
            if (stars.alpha(x, y) == 0) continue;
            ++drawn;
            if (std::hypot(x - assetgen::kDuskMoonX, y - assetgen::kDuskMoonY) < assetgen::kDuskMoonClear - 30)
                ++underMoon;
        }
    }
    EXPECT_EQ(underMoon, 0);
    EXPECT_GT(drawn, 0);
    EXPECT_LT(drawn, stars.width * stars.height / 4);
}

// The picture laid under the photo card shows through its whole window, and the card round the
// window is opaque, so the picture's edges never show.
TEST(Pictures, SnapshotFrameShowsThePictureUnderItsWindowOnly) {
    const Picture frame = readPng(kResources + "/snapshot_frame.png");
    ASSERT_FALSE(frame.empty());
    const double scale = frame.width / assetgen::kSnapshotFrameW;
    const assetgen::FrameWindow& w = assetgen::kSnapshotWindow;
    auto px = [scale](double designUnits) { return static_cast<int>(std::lround(designUnits * scale)); };
    int mostInWindow = 0, leastOnCard = 255;
    // The window but for its rounded corners and the faint shadow along its edge.
    for (int y = px(w.y + 4); y < px(w.y + w.height - 4); ++y) {
        for (int x = px(w.x + 4); x < px(w.x + w.width - 4); ++x) {
            const bool corner = (x < px(w.x + w.corner) || x >= px(w.x + w.width - w.corner)) &&
                                (y < px(w.y + w.corner) || y >= px(w.y + w.height - w.corner));
            if (!corner) mostInWindow = std::max<int>(mostInWindow, frame.alpha(x, y));
        }
    }
    // A ring 6 design units outside the window, on the card.
    for (int x = px(w.x - 6); x <= px(w.x + w.width + 6); ++x)
        for (int y : {px(w.y - 6), px(w.y + w.height + 6)}) leastOnCard = std::min<int>(leastOnCard, frame.alpha(x, y));
    for (int y = px(w.y - 6); y <= px(w.y + w.height + 6); ++y)
        for (int x : {px(w.x - 6), px(w.x + w.width + 6)}) leastOnCard = std::min<int>(leastOnCard, frame.alpha(x, y));
    EXPECT_EQ(mostInWindow, 0);
    EXPECT_EQ(leastOnCard, 255);
}

std::vector<uint8_t> alphaMask(const Picture& pic) {
    std::vector<uint8_t> mask;
    for (size_t i = 3; i < pic.rgba.size(); i += 4) mask.push_back(pic.rgba[i] > 127);
    return mask;
}

struct VariantCase {
    int category;
    bool outlineChanges;  // variants 1-5 differ in their outline, not only inside it
};

void PrintTo(const VariantCase& c, std::ostream* out) { *out << "category " << c.category; }

class Variants : public testing::TestWithParam<VariantCase> {};

// A child must see the change: every variant's picture and thumbnail differ from all others.
TEST_P(Variants, DifferFromEachOther) {
    const VariantCase c = GetParam();
    const int count = catalogue::category(c.category).variantCount;
    std::vector<Picture> parks, thumbs;
    for (int v = 1; v <= count; ++v) {
        parks.push_back(readPng(kResources + "/" + catalogue::parkImageName(c.category, 1, v)));
        thumbs.push_back(readPng(kResources + "/" + catalogue::thumbnailName(c.category, v)));
        ASSERT_FALSE(parks.back().empty() || thumbs.back().empty()) << "variant " << v;
    }
    for (int a = 0; a < count; ++a) {
        for (int b = a + 1; b < count; ++b) {
            EXPECT_TRUE(parks[a].rgba != parks[b].rgba) << "variants " << a + 1 << " and " << b + 1;
            EXPECT_TRUE(thumbs[a].rgba != thumbs[b].rgba) << "thumbnails " << a + 1 << " and " << b + 1;
            if (c.outlineChanges && b < 5) {
                EXPECT_TRUE(alphaMask(parks[a]) != alphaMask(parks[b])) << "shapes " << a + 1 << " and " << b + 1;
            }
        }
    }
}

std::vector<VariantCase> variantCases() {
    std::vector<VariantCase> cases;
    for (int n = 1; n <= catalogue::kCategoryCount; ++n) {
        if (n == 29 || n == 30) continue;          // the trees share tree 1's pictures
        cases.push_back({n, n != 25 && n != 26});  // walkways change their paving
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Categories, Variants, testing::ValuesIn(variantCases()),
                         [](const testing::TestParamInfo<VariantCase>& info) {
                             return "Category" + std::to_string(info.param.category);
                         });

// Every property list the game loads, read the way a loader reads it.
std::map<std::string, std::string> plistValues(const std::string& path) {
    std::map<std::string, std::string> values;
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str())) return values;
    for (pugi::xml_node key = doc.child("plist").child("dict").child("key"); key; key = key.next_sibling("key"))
        values[key.text().get()] = key.next_sibling().text().get();
    return values;
}

TEST(Particles, FilesNameTheirTextureAndEndAsTheGameExpects) {
    struct Case {
        const char* file;
        bool endless;
    };
    const Case cases[] = {{"Sparkling.plist", false},  {"TapParticle.plist", false}, {"Leafs.plist", false},
                          {"CloudBlast.plist", false}, {"CloudRain.plist", false},   {"Fountain1.plist", true},
                          {"WindBg.plist", true}};
    const char* keys[] = {"maxParticles",
                          "duration",
                          "emitterType",
                          "angle",
                          "speed",
                          "particleLifespan",
                          "startParticleSize",
                          "finishParticleSize",
                          "startColorAlpha",
                          "finishColorAlpha",
                          "gravityx",
                          "gravityy",
                          "sourcePositionVariancex",
                          "blendFuncSource",
                          "blendFuncDestination",
                          "textureFileName"};
    for (const Case& c : cases) {
        std::map<std::string, std::string> values = plistValues(kResources + "/" + c.file);
        for (const char* key : keys) EXPECT_EQ(values.count(key), 1u) << c.file << " " << key;
        const double duration = std::stod(values["duration"]);
        if (c.endless) {
            EXPECT_EQ(duration, -1) << c.file;
        } else {
            EXPECT_GT(duration, 0) << c.file;
        }
        EXPECT_GT(std::stoi(values["maxParticles"]), 0) << c.file;
        EXPECT_FALSE(readPng(kResources + "/" + values["textureFileName"]).empty()) << c.file;
    }
}

struct Atlas {
    std::string page;
    int width = 0, height = 0;
    std::set<std::string> regions;
};

Atlas readAtlas(const std::string& path) {
    Atlas atlas;
    std::istringstream in(readFile(path));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (atlas.page.empty())
            atlas.page = line;
        else if (line.rfind("size: ", 0) == 0 && atlas.width == 0)
            std::sscanf(line.c_str(), "size: %d,%d", &atlas.width, &atlas.height);
        else if (line[0] != ' ' && line.find(':') == std::string::npos)
            atlas.regions.insert(line);
    }
    return atlas;
}

double lastKeyTime(const nlohmann::json& animation) {
    double last = 0;
    for (const char* group : {"bones", "slots"}) {
        if (!animation.contains(group)) continue;
        for (const auto& timelines : animation[group])
            for (const auto& keys : timelines)
                for (const auto& key : keys) last = std::max(last, key.value("time", 0.0));
    }
    return last;
}

TEST(Skeletons, SkinsAnimationsAndAtlasRegionsAgree) {
    struct Case {
        const char* name;
        std::vector<std::string> skins;
        const char* animation;
        double minSeconds, maxSeconds;
    };
    const Case cases[] = {{"butterfly", {"default", "b1", "b2", "b3"}, "animation1", 10, 120},
                          {"confeti", {"default"}, "bum", 2, 3}};
    for (const Case& c : cases) {
        const nlohmann::json skeleton =
            nlohmann::json::parse(readFile(kResources + "/" + c.name + ".json"), nullptr, false);
        ASSERT_TRUE(skeleton.is_object()) << c.name;
        const Atlas atlas = readAtlas(kResources + "/" + c.name + ".atlas");
        const Picture page = readPng(kResources + "/" + atlas.page);
        EXPECT_EQ(page.width, atlas.width) << c.name;
        EXPECT_EQ(page.height, atlas.height) << c.name;
        std::set<std::string> bones, slots;
        for (const auto& b : skeleton["bones"]) bones.insert(b["name"].get<std::string>());
        for (const auto& s : skeleton["slots"]) {
            EXPECT_EQ(bones.count(s["bone"].get<std::string>()), 1u) << c.name;
            slots.insert(s["name"].get<std::string>());
        }
        std::vector<std::string> skins;
        for (const auto& skin : skeleton["skins"]) {
            skins.push_back(skin["name"].get<std::string>());
            for (const auto& [slot, attachments] : skin["attachments"].items()) {
                EXPECT_EQ(slots.count(slot), 1u) << c.name << " " << slot;
                for (const auto& [name, region] : attachments.items())
                    EXPECT_EQ(atlas.regions.count(region.value("path", name)), 1u) << c.name << " " << name;
            }
        }
        EXPECT_EQ(skins, c.skins) << c.name;
        ASSERT_TRUE(skeleton["animations"].contains(c.animation)) << c.name;
        const double seconds = lastKeyTime(skeleton["animations"][c.animation]);
        EXPECT_GE(seconds, c.minSeconds) << c.name;
        EXPECT_LE(seconds, c.maxSeconds) << c.name;
    }
}

// A second generation writes the very same bytes as the build's, with another thread count.
TEST(Pictures, GenerationIsByteIdentical) {
    testing_support::TempDir dir;
    ASSERT_TRUE(assetgen::generatePictures(dir.file("Resources"), dir.file("Bundle"), 2));
    for (const auto& [fresh, built] : {std::pair{dir.file("Resources"), kResources}, {dir.file("Bundle"), kBundle}}) {
        for (const fs::directory_entry& e : fs::directory_iterator(fresh)) {
            const std::string name = e.path().filename().string();
            EXPECT_TRUE(readFile(e.path().string()) == readFile(built + "/" + name)) << name;
        }
    }
    EXPECT_TRUE(fs::exists(dir.file("Resources/bg.jpg")));
    EXPECT_TRUE(fs::exists(dir.file("Bundle/SplashAndroid-01.png")));
}

}  // namespace
