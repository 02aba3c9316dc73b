// Sheets for looking at the children's and the grown-ups' pictures, and the resting scene
// composed as the game composes it.
#include "Pictures.h"

#include "Animals.h"
#include "Dusk.h"
#include "EarlierParks.h"
#include "Raster.h"
#include "Scenery.h"

#include "children/Animals.h"

#include <cstdio>
#include <map>
#include <memory>

namespace assetgen {

namespace {

constexpr int kWindowW = 1024, kWindowH = 768;

std::unique_ptr<Raster> drawn(const Art& art) {
    auto r = std::make_unique<Raster>(art.width, art.height);
    art.draw(r->cr(), sceneryLook());
    return r;
}

// Lays `picture` with its top left at (x, y), scaled.
void lay(cairo_t* cr, const Raster& picture, double x, double y, double scaleX, double scaleY) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scaleX, scaleY);
    cairo_set_source_surface(cr, picture.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

std::map<std::string, std::unique_ptr<Raster>> drawnByName(const std::vector<NamedArt>& arts) {
    std::map<std::string, std::unique_ptr<Raster>> pictures;
    for (const NamedArt& art : arts) pictures[art.file] = drawn(art.art);
    return pictures;
}

bool save(const Raster& picture, const std::string& pngFile) {
    if (picture.writePng(pngFile)) return true;
    std::fprintf(stderr, "assetgen: cannot write %s\n", pngFile.c_str());
    return false;
}

}  // namespace

bool writeFamilySheet(const std::string& pngFile) {
    std::vector<NamedArt> arts = earlierParkArts();
    if (!addAnimalArts(arts)) return false;
    const auto pictures = drawnByName(arts);
    const int cell = 400, rowHeight = 280, columns = 4;
    const int rows = static_cast<int>(children::kAnimalCount + columns - 1) / columns + 1;
    Raster sheet(cell * columns, rowHeight * rows);
    cairo_t* cr = sheet.cr();
    setColor(cr, {0.93, 0.95, 0.90});
    cairo_paint(cr);
    // Each animal's title badge and its park-corner badge at their design sizes.
    int n = 0;
    for (const children::Animal& animal : children::animals()) {
        const double x = (n % columns) * cell + 10.0, y = (n / columns) * rowHeight + 10.0;
        lay(cr, *pictures.at(animal.picture), x, y, 0.5, 0.5);
        lay(cr, *pictures.at(animal.smallPicture), x + 280, y + 82, 0.5, 0.5);
        ++n;
    }
    // The grown-ups' row: add, remove, an earlier park in its frame, and its two buttons.
    const double y = (rows - 1) * rowHeight + 20.0;
    lay(cr, *pictures.at(children::kAddChildPicture), 20, y + 60, 0.5, 0.5);
    lay(cr, *pictures.at(children::kRemoveChildPicture), 140, y + 60, 0.5, 0.5);
    const double frameX = 300, park = kSnapshotWindow.width / (kGroundWidth - 2 * kGroundMarginX);
    Raster map(kGroundWidth, kGroundHeight);
    drawPark(map.cr());
    cairo_save(cr);
    cairo_rectangle(cr, frameX + kSnapshotWindow.x, y + kSnapshotWindow.y, kSnapshotWindow.width,
                    kSnapshotWindow.height);
    cairo_clip(cr);
    lay(cr, map, frameX + kSnapshotWindow.x - kGroundMarginX * park, y + kSnapshotWindow.y, park, park);
    cairo_restore(cr);
    lay(cr, *pictures.at("snapshot_frame.png"), frameX, y, 0.5, 0.5);
    lay(cr, *pictures.at("btn_bring_back.png"), frameX + kSnapshotFrameW + 20, y + 40, 1, 1);
    lay(cr, *pictures.at("btn_keep_park.png"), frameX + kSnapshotFrameW + 130, y + 40, 1, 1);
    return save(sheet, pngFile);
}

bool writeDuskPreview(const std::string& pngFile) {
    const auto pictures = drawnByName(duskArts());
    Raster window(kWindowW, kWindowH);
    cairo_t* cr = window.cr();
    // The park as the play area shows it in a 1024 x 768 window: the map's width fills the window.
    Raster map(kGroundWidth, kGroundHeight);
    drawPark(map.cr());
    const double mapScale = static_cast<double>(kWindowW) / kMapWidth;
    lay(cr, map, (kWindowW - kGroundWidth * mapScale) / 2, (kWindowH - kGroundHeight * mapScale) / 2, mapScale,
        mapScale);
    // The park's colour turned down to the evening's (a node colour of (170, 164, 214)).
    cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
    cairo_set_source_rgb(cr, 170 / 255.0, 164 / 255.0, 214 / 255.0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    const Raster& tint = *pictures.at("dusk_tint.png");
    lay(cr, tint, 0, 0, static_cast<double>(kWindowW) / tint.width(), static_cast<double>(kWindowH) / tint.height());
    lay(cr, *pictures.at("dusk_stars.png"), 0, 0, 1, 1);
    const Raster& moon = *pictures.at("dusk_moon.png");
    lay(cr, moon, kDuskMoonX - moon.width() / 4.0, kDuskMoonY - moon.height() / 4.0, 0.5, 0.5);
    lay(cr, *pictures.at("dusk_sleeping_sun.png"), kWindowW / 2.0 - 150, kWindowH / 2.0 - 110, 0.5, 0.5);
    return save(window, pngFile);
}

}  // namespace assetgen
