/*
 * Builds the lists of output files and writes them out, and also draws the contact sheet and the
 * park preview. The job builders turn catalogue entries and named arts into FileJobs, which hold
 * copies of what they draw, so nothing is painted until runJobs calls them. generatePictures
 * gathers the lists, then runs the resource jobs and after them the splash jobs, spreading each
 * list over several threads that share one counter and one failure flag. Both previews go through
 * the same drawing functions as the real files, on a single thread.
 */
#include "Pictures.h"

#include "Animals.h"
#include "Dusk.h"
#include "EarlierParks.h"
#include "Effects.h"
#include "Items.h"
#include "Raster.h"
#include "Scenery.h"
#include "Screens.h"

#include "park/ItemCatalogue.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

namespace assetgen {

namespace {

constexpr int kThumbSize = 140;
constexpr int kJpegQuality = 88;

// Draws on a raster of its own, made for this one call, so jobs on different threads do not share
// a canvas.
bool writeArt(const Art& art, const Look& look, const std::string& path, bool jpeg) {
    Raster r(art.width, art.height);
    art.draw(r.cr(), look);
    return jpeg ? r.writeJpeg(path, kJpegQuality) : r.writePng(path);
}

struct Box {
    double x, y, w, h;
};

// The part of a picture that is drawn at all (alpha above zero), found by drawing it once.
Box drawnBox(const Art& art, const Look& look) {
    Raster r(art.width, art.height);
    art.draw(r.cr(), look);
    // Cairo may still hold drawing back; the flush must come before the pixels are read directly.
    cairo_surface_flush(r.surface());
    const unsigned char* data = cairo_image_surface_get_data(r.surface());
    const int stride = cairo_image_surface_get_stride(r.surface());
    // The box starts inside out, so the first drawn pixel sets all four sides; x1 still being -1
    // after the scan means that nothing was drawn.
    int x0 = art.width, y0 = art.height, x1 = -1, y1 = -1;
    for (int y = 0; y < art.height; ++y) {
        // The stride counts bytes, not pixels, so the row offset is added to the byte pointer
        // before the cast. A pixel is then one 32-bit number with its alpha in the top eight bits.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < art.width; ++x) {
            if ((row[x] >> 24) == 0) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    // An empty picture counts as drawn all over, which keeps the width and height above zero for
    // the divisions in drawFitted.
    if (x1 < 0) return {0, 0, static_cast<double>(art.width), static_cast<double>(art.height)};
    // Both ends are inclusive, hence the added one: drawn columns 10 to 19 give a width of 10.
    return {static_cast<double>(x0), static_cast<double>(y0), x1 - x0 + 1.0, y1 - y0 + 1.0};
}

// Draws the drawn part of a picture into the box, keeping its proportions, centred.
void drawFitted(cairo_t* cr, const Art& art, const Look& look, Box to) {
    const Box from = drawnBox(art, look);
    // The tighter side decides the scale. A drawn part of 200 x 100 in a box of 108 x 104 gets
    // min(0.54, 1.04) = 0.54, so it becomes 108 x 54 and is moved down by (104 - 54) / 2 = 25.
    const double s = std::min(to.w / from.w, to.h / from.h);
    cairo_save(cr);
    cairo_translate(cr, to.x + (to.w - from.w * s) / 2, to.y + (to.h - from.h * s) / 2);
    cairo_scale(cr, s, s);
    // The last transform acts first on the art's coordinates: the drawn part's corner goes to the
    // origin, then it is scaled, then moved into the box.
    cairo_translate(cr, -from.x, -from.y);
    art.draw(cr, look);
    cairo_restore(cr);
}

// A thumbnail: the variant's own park picture on a rounded card.
void drawThumbnail(cairo_t* cr, int category, int variant) {
    const double n = kThumbSize;
    roundedRect(cr, 5, 8, n - 10, n - 10, 26);
    setColor(cr, palette::kInk, 0.3);
    cairo_fill(cr);
    roundedRect(cr, 5, 4, n - 10, n - 10, 26);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, n);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 1.0, 1.0);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.92, 0.97, 0.86);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 4);
    setColor(cr, palette::kOrange, 0.9);
    cairo_stroke(cr);
    // The picture shown may belong to another category than the one asked for, so the look is
    // taken from that picture's category, with the variant asked for.
    const catalogue::SpriteRef shown = catalogue::category(category).thumbnailPicture;
    drawFitted(cr, parkArt(catalogue::piece(shown)), lookFor(shown.category, variant), {16, 14, n - 32, n - 36});
}

std::vector<FileJob> parkJobs() {
    std::vector<FileJob> jobs;
    // Names already queued. When a name comes up again the first job keeps it, so two threads
    // never write the same park file at once.
    std::set<std::string> seen;
    for (const catalogue::Category& c : catalogue::categories()) {
        for (int v = 1; v <= c.variantCount; ++v) {
            for (int p = 1; p <= static_cast<int>(c.pieces.size()); ++p) {
                const std::string name = catalogue::parkImageName(c.number, p, v);
                if (!seen.insert(name).second) continue;
                // The job runs long after this loop has moved on, so it captures copies of the
                // number and the piece rather than the loop's references.
                const int number = c.number;
                const catalogue::Piece piece = c.pieces[static_cast<size_t>(p - 1)];
                jobs.push_back({name, [number, piece, v, name](const std::string& dir) {
                                    return writeArt(parkArt(piece), lookFor(number, v), dir + "/" + name, false);
                                }});
            }
            if (!catalogue::hasOwnThumbnails(c.number)) continue;
            const std::string thumb = catalogue::thumbnailName(c.number, v);
            if (!seen.insert(thumb).second) continue;
            const int number = c.number;
            jobs.push_back({thumb, [number, v, thumb](const std::string& dir) {
                                Raster r(kThumbSize, kThumbSize);
                                drawThumbnail(r.cr(), number, v);
                                return r.writePng(dir + "/" + thumb);
                            }});
        }
    }
    return jobs;
}

FileJob artJob(const NamedArt& art) {
    return {art.file,
            [art](const std::string& dir) { return writeArt(art.art, sceneryLook(), dir + "/" + art.file, art.jpeg); }};
}

std::vector<FileJob> sceneryJobs() {
    std::vector<FileJob> jobs;
    auto add = [&jobs](std::string name, Art art, bool jpeg) { jobs.push_back(artJob({name, art, jpeg})); };
    add("bg.jpg", groundArt(), true);
    for (int i = 1; i <= 4; ++i) {
        add("boat_" + std::to_string(i) + ".png", boatArt(i), false);
        add("car_" + std::to_string(i) + ".png", carArt(i), false);
    }
    for (int kind = 1; kind <= 2; ++kind)
        for (int look = 1; look <= 2; ++look)
            add("cloud_" + std::to_string(kind) + "_" + std::to_string(look) + ".png", cloudArt(kind == 2, look),
                false);
    for (NamedArt& a : screenArts()) add(a.file, a.art, a.jpeg);
    return jobs;
}

// Runs the jobs on up to `threads` threads; the first failure is reported once.
bool runJobs(const std::vector<FileJob>& jobs, const std::string& dir, int threads) {
    // The next job to hand out. The atomic increment gives each index to one worker only, and
    // whoever draws an index past the end stops.
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    std::mutex reportLock;
    auto worker = [&] {
        for (size_t i = next++; i < jobs.size() && ok; i = next++) {
            if (jobs[i].write(dir)) continue;
            std::lock_guard<std::mutex> lock(reportLock);
            // The exchange returns the old value, so only the first failing worker prints. The
            // others finish the job in hand and stop before starting another.
            if (ok.exchange(false))
                std::fprintf(stderr, "assetgen: cannot write %s/%s\n", dir.c_str(), jobs[i].file.c_str());
        }
    };
    std::vector<std::thread> pool;
    // The calling thread works too, so only n - 1 threads are started: 8 threads for 3 jobs gives
    // n = 3 and two new threads. Zero or negative `threads`, or an empty list, leaves the work to
    // the caller alone.
    const int n = std::max(1, std::min<int>(threads, static_cast<int>(jobs.size())));
    for (int t = 1; t < n; ++t) pool.emplace_back(worker);
    worker();
    // The workers use this function's locals by reference, so all of them must have ended before
    // it returns.
    for (std::thread& t : pool) t.join();
    return ok;
}

bool makeDir(const std::string& dir) {
    std::error_code ec;
    // With the error code passed in, a failure is reported here instead of thrown; a folder that
    // already exists is no error.
    std::filesystem::create_directories(dir, ec);
    if (ec) std::fprintf(stderr, "assetgen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return !ec;
}

// Writes a big picture at half size, which is plenty to look at.
bool writeHalf(Raster& full, const std::string& pngFile) {
    Raster half(full.width() / 2, full.height() / 2);
    // The scale has to be set before the source, because cairo fixes a source's placement by the
    // transform in force when it is set.
    cairo_scale(half.cr(), 0.5, 0.5);
    cairo_set_source_surface(half.cr(), full.surface(), 0, 0);
    cairo_paint(half.cr());
    if (half.writePng(pngFile)) return true;
    std::fprintf(stderr, "assetgen: cannot write %s\n", pngFile.c_str());
    return false;
}

// A drawing waiting for its turn in drawPark; lower z is painted first and so lies underneath.
struct Placed {
    int z;
    std::function<void(cairo_t*)> draw;
};

}  // namespace

bool generatePictures(const std::string& resourcesDir, const std::string& bundleDir, int threads) {
    if (!makeDir(resourcesDir) || !makeDir(bundleDir)) return false;
    // The scenery first: it holds the biggest pictures (the map ground, the map-sized reference),
    // so that no thread is left alone with one of them at the end.
    std::vector<FileJob> jobs = sceneryJobs();
    std::vector<FileJob> park = parkJobs();
    jobs.insert(jobs.end(), park.begin(), park.end());
    for (FileJob& j : particleJobs()) jobs.push_back(std::move(j));
    for (FileJob& j : skeletonJobs()) jobs.push_back(std::move(j));
    std::vector<NamedArt> family = duskArts();
    for (NamedArt& art : earlierParkArts()) family.push_back(std::move(art));
    // Checked before any job runs, so an animal without a drawing stops the run before a single
    // picture is written.
    if (!addAnimalArts(family)) return false;
    for (const NamedArt& art : family) jobs.push_back(artJob(art));
    std::vector<FileJob> splash;
    for (const NamedArt& art : splashArts()) splash.push_back(artJob(art));
    // The splash pictures are started only when all the others have been written.
    return runJobs(jobs, resourcesDir, threads) && runJobs(splash, bundleDir, threads);
}

bool writeContactSheet(const std::string& pngFile) {
    std::vector<int> rows;
    for (const catalogue::Category& c : catalogue::categories())
        if (catalogue::hasOwnThumbnails(c.number)) rows.push_back(c.number);
    const int cell = kThumbSize, label = 60;
    // Ten variants fit in a row: the tenth starts at 60 + 9 * 140 = 1320 and ends at the sheet's
    // right edge, 1460.
    Raster sheet(label + cell * 10, cell * static_cast<int>(rows.size()));
    cairo_t* cr = sheet.cr();
    setColor(cr, {0.93, 0.95, 0.90});
    cairo_paint(cr);
    for (size_t row = 0; row < rows.size(); ++row) {
        const int number = rows[row];
        drawLabel(cr, std::to_string(number), label / 2.0, row * cell + cell / 2.0, 30, palette::kInk, palette::kWhite,
                  2);
        for (int v = 1; v <= catalogue::category(number).variantCount; ++v) {
            cairo_save(cr);
            cairo_translate(cr, label + (v - 1) * cell, row * cell);
            drawThumbnail(cr, number, v);
            cairo_restore(cr);
        }
    }
    if (sheet.writePng(pngFile)) return true;
    std::fprintf(stderr, "assetgen: cannot write %s\n", pngFile.c_str());
    return false;
}

void drawPark(cairo_t* cr) {
    cairo_save(cr);
    groundArt().draw(cr, sceneryLook());
    // The ground is drawn from the canvas corner, margins included; from here on the origin is the
    // map's own corner, which the catalogue's positions count from.
    cairo_translate(cr, kGroundMarginX, kGroundMarginY);
    std::vector<Placed> placed;
    auto place = [&](int z, Art art, Look look, double x, double y, bool mirrored, bool bottomAnchor) {
        placed.push_back({z, [art, look, x, y, mirrored, bottomAnchor](cairo_t* c) {
                              cairo_save(c);
                              // Catalogue heights count upward from the map's bottom while cairo's
                              // count downward, hence the subtraction.
                              cairo_translate(c, x, kMapHeight - y);
                              if (mirrored) cairo_scale(c, -1, 1);
                              // Centres the art on its position, or stands its bottom edge there.
                              // Coming after the mirroring, this keeps a mirrored piece centred on
                              // the same x.
                              cairo_translate(c, -art.width / 2.0, bottomAnchor ? -art.height : -art.height / 2.0);
                              art.draw(c, look);
                              cairo_restore(c);
                          }});
    };
    for (const catalogue::SpriteRef& ref : catalogue::buildOrder()) {
        const catalogue::Piece& piece = catalogue::piece(ref);
        place(piece.z, parkArt(piece), lookFor(ref.category, 1), piece.position.x, piece.position.y, piece.mirrored,
              piece.anchor.y == 0.0f);
    }
    for (const catalogue::scenery::Boat& boat : catalogue::scenery::kBoats) {
        // The boat's number is its place in the array, found from its address; this works only
        // while `boat` is a reference into kBoats and not a copy.
        const int number = static_cast<int>(&boat - catalogue::scenery::kBoats.data()) + 1;
        place(100, boatArt(number), sceneryLook(), boat.position.x, boat.position.y, false, false);
    }
    // Cars caught half way along their routes: 1 and 2 on route A, 3 and 4 on route B.
    for (int car = 1; car <= catalogue::scenery::kCarCount; ++car) {
        const auto& route = car <= 2 ? catalogue::scenery::kCarRouteA : catalogue::scenery::kCarRouteB;
        // The two cars of a route stand at different points, odd numbers at index 2 and even ones
        // at index 3, so a route needs at least four points.
        const catalogue::MapPoint at = route[car % 2 == 1 ? 2 : 3];
        place(-99, carArt(car), sceneryLook(), at.x, at.y, false, false);
    }
    // The sort must be stable: pieces of equal z keep the order they were placed in, which for the
    // catalogue's pieces is the build order.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.z < b.z; });
    for (const Placed& p : placed) p.draw(cr);
    cairo_restore(cr);
}

bool writeParkPreview(const std::string& pngFile) {
    Raster map(kGroundWidth, kGroundHeight);
    drawPark(map.cr());
    return writeHalf(map, pngFile);
}

bool writeText(const std::string& path, const std::string& text) {
    // Binary mode keeps line ends as given on every platform.
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Flushing before the test brings out errors from buffered writes; a file that could not be
    // opened gives false here as well.
    return static_cast<bool>(out.flush());
}

}  // namespace assetgen
