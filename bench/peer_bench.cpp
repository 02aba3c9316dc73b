// The park's sprites drawn by our engine and by LÖVE, one after the other on the same offscreen
// display, for a frame-time comparison:
//   peer_bench [--frames N] [--rounds N] [--warmup N] [--scene FILE] [--love-gl]
// The scene is what the play area builds from the catalogue before anything moves: "bg.jpg" at the
// map's centre and every park piece with its first variant, at its map position, z, mirroring and
// anchor, scaled by `itemScale`, in a 1024 x 768 window. Our side draws it with engine sprites and
// writes it out as a scene list (bench/peer/main.lua describes the format); LÖVE then draws that
// list. Both stay open and take turns for --rounds rounds, N frames in all each, so that a change
// in the machine's load reaches both. A frame ends when the GL has finished it (glFinish here, a
// one-pixel read-back there).
// Our frames are the window frames the game draws: the still park comes from the still cache
// once it has settled, as it does in the game. For comparison our side also draws every frame
// in full (the still cache off), in the same turns.
// Both ask for OpenGL ES from the same Mesa driver; --love-gl lets LÖVE use desktop OpenGL.
// Prints median and p95 frame times, the ratios ours / LÖVE, draw calls, our CPU time per frame
// and the pixels each side's quads cover.

#include <GLES2/gl2.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/app/EngineSetup.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GLView.h"
#include "engine/render/Renderer.h"
#include "engine/render/StillCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Sprite.h"
#include "park/ItemCatalogue.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60;
const engine::Size kWindow(1024, 768);
constexpr int kBackgroundZ = -100, kMapFrameZ = 11100;

struct Options {
    int frames = 300;  // per side, over all rounds
    int rounds = 30;   // the two sides take turns, so that a change in the machine's load hits both
    int warmup = 30;
    std::string sceneFile = VERDALO_BUILD_DIR "/peer_scene.txt";
    bool loveDesktopGL = false;
};

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--love-gl") {
            options.loveDesktopGL = true;
        } else if (arg == "--frames" && value) {
            options.frames = std::atoi(argv[++i]);
        } else if (arg == "--rounds" && value) {
            options.rounds = std::atoi(argv[++i]);
        } else if (arg == "--warmup" && value) {
            options.warmup = std::atoi(argv[++i]);
        } else if (arg == "--scene" && value) {
            options.sceneFile = argv[++i];
        } else {
            return false;
        }
    }
    return options.frames > 0 && options.rounds > 0 && options.warmup >= 0;
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Summary {
    double median = 0, p95 = 0;
};

Summary summarise(std::vector<double> samples) {
    if (samples.empty()) return {};
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    const double median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    const size_t p95 = size_t(std::ceil(0.95 * double(n))) - 1;
    return {median, samples[std::min(p95, n - 1)]};
}

// --- Our side -------------------------------------------------------------------------------

// The park's layer map with the background and the park pieces, placed through the hidden map
// frame as the play area places them.
engine::Layer* buildParkLayer() {
    const engine::Vec2 mapScale(kWindow.width / 3200, kWindow.height / 2000);
    const float itemScale = (mapScale.x + mapScale.y) / 2;
    engine::Layer* layerMap = engine::Layer::create();
    layerMap->setContentSize(kWindow);

    engine::Sprite* mapFrame = engine::Sprite::create("white1.png");
    mapFrame->setPosition(engine::Vec2(1600 * mapScale.x, 1000 * mapScale.y));
    mapFrame->setScale(itemScale);
    mapFrame->setVisible(false);
    layerMap->addChild(mapFrame, kMapFrameZ);
    auto mapToLayer = [mapFrame](const catalogue::MapPoint& p) {
        return mapFrame->getNodeToParentTransform().transformPoint(engine::Vec2(p.x, p.y));
    };

    engine::Sprite* background = engine::Sprite::create("bg.jpg");
    background->setPosition(mapToLayer({1600, 1000}));
    background->setScale(itemScale);
    layerMap->addChild(background, kBackgroundZ);

    for (const catalogue::SpriteRef& ref : catalogue::buildOrder()) {
        const catalogue::Piece& piece = catalogue::piece(ref);
        engine::Sprite* sprite = engine::Sprite::create(catalogue::parkImageName(ref, 1));
        if (!sprite) continue;
        sprite->setAnchorPoint(engine::Vec2(piece.anchor.x, piece.anchor.y));
        sprite->setPosition(mapToLayer(piece.position));
        sprite->setScale(itemScale);
        sprite->setFlippedX(piece.mirrored);
        layerMap->addChild(sprite, piece.z);
    }
    layerMap->sortAllChildren();
    return layerMap;
}

// What one drawn sprite covers, in window pixels: its whole quad (what a plain drawer fills) and
// the quad trimmed to the picture's opaque bounds (what our renderer fills), axis-aligned.
struct Coverage {
    double full = 0, trimmed = 0, trimmedUnblended = 0;
};

double windowArea(double x0, double y0, double x1, double y1) {
    const double w = std::min<double>(x1, kWindow.width) - std::max(x0, 0.0);
    const double h = std::min<double>(y1, kWindow.height) - std::max(y0, 0.0);
    return w > 0 && h > 0 ? w * h : 0;
}

void addCoverage(const engine::Sprite* sprite, Coverage& coverage) {
    const engine::Texture2D* texture = sprite->getTexture();
    const engine::Size size = sprite->getContentSize();
    const float scale = sprite->getScaleX();
    const engine::Vec2 origin = sprite->getPosition() - sprite->getAnchorPointInPoints() * scale;
    coverage.full += windowArea(origin.x, origin.y, origin.x + size.width * scale, origin.y + size.height * scale);
    const engine::Rect& opaque = texture->getOpaqueBounds();
    double left = opaque.getMinX(), right = opaque.getMaxX();
    if (sprite->isFlippedX()) {
        left = size.width - opaque.getMaxX();
        right = size.width - opaque.getMinX();
    }
    // Opaque bounds count rows from the top; node space counts them from the bottom.
    const double bottom = size.height - opaque.getMaxY(), top = size.height - opaque.getMinY();
    const double trimmed = windowArea(origin.x + left * scale, origin.y + bottom * scale, origin.x + right * scale,
                                      origin.y + top * scale);
    coverage.trimmed += trimmed;
    if (texture->isOpaque()) coverage.trimmedUnblended += trimmed;
}

// Writes the drawn sprites in draw order for the peer; returns how many, and what they cover.
int writeSceneList(const engine::Layer* layerMap, const std::string& file, Coverage& coverage) {
    std::ofstream out(file);
    out << "# The park's sprites in draw order, as the Verdalo engine places them.\n"
        << "window " << kWindow.width << " " << kWindow.height << "\n";
    int count = 0;
    for (const engine::Node* node : layerMap->getChildren()) {
        const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
        if (!sprite || !sprite->isVisible() || !sprite->getTexture()) continue;
        const std::string& path = sprite->getTexture()->getPath();  // the full path of the file
        const engine::Vec2 at = sprite->getPosition();
        const engine::Vec2 anchor = sprite->getAnchorPoint();
        char line[256];
        std::snprintf(line, sizeof line, "sprite %.3f %.3f %.6f %.3f %d %.4f %.4f ", double(at.x),
                      double(kWindow.height - at.y), double(sprite->getScaleX()), double(sprite->getRotation()),
                      sprite->isFlippedX() ? 1 : 0, double(anchor.x), double(1 - anchor.y));
        out << line << path << "\n";
        addCoverage(sprite, coverage);
        ++count;
    }
    return out.flush() ? count : -1;
}

struct OurFigures {
    std::vector<double> frameMs, fullFrameMs, updateMs, submitMs;
    unsigned drawCalls = 0, quads = 0;
    int sprites = 0;
    Coverage coverage;
};

// One frame as the director draws it, with the CPU parts timed apart: the scene's update and
// visit (building the render commands), then the submission of the commands to GL.
void timedFrameParts(OurFigures& figures) {
    engine::Director* director = engine::Director::getInstance();
    engine::Renderer* renderer = director->getRenderer();
    glViewport(0, 0, GLsizei(kWindow.width), GLsizei(kWindow.height));
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const auto start = Clock::now();
    director->getScheduler()->update(kFrame);
    director->getActionManager()->update(kFrame);
    renderer->setProjection(director->getProjection());
    renderer->setCullRect(engine::Rect(engine::Vec2(), kWindow));
    director->getRunningScene()->visit(renderer, engine::Mat4::identity(), 0);
    figures.updateMs.push_back(millisecondsSince(start));
    const auto submit = Clock::now();
    renderer->render();
    figures.submitMs.push_back(millisecondsSince(submit));
    glFinish();
    director->getOpenGLView()->swapBuffers();
}

// Starts the engine on the offscreen display with the park's layer map, writes the scene list and
// lets the textures settle in.
bool startOurs(const Options& options, OurFigures& figures) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setBundleDirectory(VERDALO_BUILD_DIR "/Bundle");
    files->setSearchPaths({VERDALO_BUILD_DIR "/Resources"});
    if (!engine::startEngine("peer bench", kWindow)) return false;
    engine::Director* director = engine::Director::getInstance();
    // Every frame is drawn and timed, although none changes.
    director->setSkipsUnchangedFrames(false);
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layerMap = buildParkLayer();
    scene->addChild(layerMap);
    director->runWithScene(scene);
    figures.sprites = writeSceneList(layerMap, options.sceneFile, figures.coverage);
    const int warmup = std::max(options.warmup, int(engine::StillCache::kSettleFrames) + 2);
    for (int i = 0; i < warmup; ++i) {
        director->mainLoop(kFrame);
        glFinish();
    }
    return figures.sprites > 0;
}

void timeOurFrames(int frames, bool stillCache, std::vector<double>& frameMs) {
    engine::Director* director = engine::Director::getInstance();
    director->getRenderer()->setStillCacheEnabled(stillCache);
    for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        director->mainLoop(kFrame);
        glFinish();
        frameMs.push_back(millisecondsSince(start));
    }
    director->getRenderer()->setStillCacheEnabled(true);
}

void stopOurs() {
    engine::stopEngine();
    engine::FileUtils::destroyInstance();
}

// --- LÖVE's side ----------------------------------------------------------------------------

struct PeerFigures {
    std::vector<double> frameMs;
    std::string renderer;
    int sprites = 0;
    int drawCalls = 0;
};

// bench/peer beside this file.
std::string peerFolder() { return (fs::path(__FILE__).parent_path() / "peer").string(); }

// LÖVE running bench/peer: it draws frames when asked and answers with their times.
class Peer final {
public:
    ~Peer() { stop(); }

    // Starts `love` with an argument vector and waits until it has drawn its warm-up frames.
    bool start(const Options& options, PeerFigures& figures) {
        if (options.loveDesktopGL)
            unsetenv("LOVE_GRAPHICS_USE_OPENGLES");
        else
            setenv("LOVE_GRAPHICS_USE_OPENGLES", "1", 1);
        const std::vector<std::string> args{"love", peerFolder(), options.sceneFile, std::to_string(options.warmup)};
        int toPeer[2], fromPeer[2];
        if (pipe(toPeer) != 0) return false;
        if (pipe(fromPeer) != 0) return false;
        _child = fork();
        if (_child < 0) return false;
        if (_child == 0) {
            dup2(toPeer[0], STDIN_FILENO);
            dup2(fromPeer[1], STDOUT_FILENO);
            for (int fd : {toPeer[0], toPeer[1], fromPeer[0], fromPeer[1]}) close(fd);
            std::vector<char*> argv;
            for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            std::fprintf(stderr, "peer_bench: cannot start love: %s\n", std::strerror(errno));
            _exit(127);
        }
        close(toPeer[0]);
        close(fromPeer[1]);
        _requests = fdopen(toPeer[1], "w");
        _answers = fdopen(fromPeer[0], "r");
        return readUntil("ready", figures);
    }

    bool drawFrames(int count, PeerFigures& figures) {
        std::fprintf(_requests, "frames %d\n", count);
        std::fflush(_requests);
        return readUntil("done", figures);
    }

    // Ends LÖVE (the end of its input); true when it exited cleanly.
    bool stop() {
        if (_child <= 0) return false;
        if (_requests) std::fclose(_requests);
        if (_answers) std::fclose(_answers);
        _requests = _answers = nullptr;
        int status = 0;
        waitpid(_child, &status, 0);
        _child = 0;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    bool readUntil(const std::string& last, PeerFigures& figures) {
        char buffer[1024];
        while (std::fgets(buffer, sizeof buffer, _answers)) {
            std::string line(buffer);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            if (line == last) return true;
            double ms = 0;
            if (std::sscanf(line.c_str(), "frame_ms %lf", &ms) == 1)
                figures.frameMs.push_back(ms);
            else if (std::sscanf(line.c_str(), "sprites %d", &figures.sprites) == 1)
                continue;
            else if (std::sscanf(line.c_str(), "draw_calls %d", &figures.drawCalls) == 1)
                continue;
            else if (line.rfind("renderer ", 0) == 0)
                figures.renderer = line.substr(9);
        }
        std::fprintf(stderr, "peer_bench: LÖVE stopped before \"%s\" (is the Debian package love installed?)\n",
                     last.c_str());
        return false;
    }

    pid_t _child = 0;
    FILE* _requests = nullptr;
    FILE* _answers = nullptr;
};

// --- Report ---------------------------------------------------------------------------------

void report(const OurFigures& ours, const PeerFigures& love) {
    const Summary our = summarise(ours.frameMs), peer = summarise(love.frameMs);
    const Summary full = summarise(ours.fullFrameMs);
    const Summary update = summarise(ours.updateMs), submit = summarise(ours.submitMs);
    const double windowPixels = double(kWindow.width) * kWindow.height;
    std::printf("peer comparison: %d park sprites (LÖVE drew %d), %dx%d, %zu frames each\n", ours.sprites, love.sprites,
                int(kWindow.width), int(kWindow.height), ours.frameMs.size());
    std::printf("LÖVE renderer: %s\n", love.renderer.c_str());
    std::printf("%-24s %12s %12s %11s\n", "", "median ms", "p95 ms", "draw calls");
    std::printf("%-24s %12.3f %12.3f %11s\n", "ours (as the game draws)", our.median, our.p95, "-");
    std::printf("%-24s %12.3f %12.3f %11u\n", "ours, drawn in full", full.median, full.p95, ours.drawCalls);
    std::printf("%-24s %12.3f %12.3f %11d\n", "LÖVE", peer.median, peer.p95, love.drawCalls);
    std::printf("ratio ours / LÖVE: median %.3f, p95 %.3f (goal: at most 0.4)\n", our.median / peer.median,
                our.p95 / peer.p95);
    std::printf("ratio ours drawn in full / LÖVE: median %.3f, p95 %.3f\n", full.median / peer.median,
                full.p95 / peer.p95);
    std::printf(
        "our CPU per frame: update + visit median %.3f ms (p95 %.3f), GL submission median %.3f ms (p95 %.3f)\n",
        update.median, update.p95, submit.median, submit.p95);
    std::printf(
        "our quads: %u; pixels covered per frame: whole quads %.2f windows, trimmed %.2f windows "
        "(%.2f of them opaque, drawn without blending)\n",
        ours.quads, ours.coverage.full / windowPixels, ours.coverage.trimmed / windowPixels,
        ours.coverage.trimmedUnblended / windowPixels);
}

fs::path makeHome() {
    const fs::path home = fs::temp_directory_path() / ("verdalo-peer-bench-" + std::to_string(getpid()));
    fs::create_directories(home / "data");
    setenv("HOME", home.c_str(), 1);
    engine::FileUtils::getInstance()->setWritablePath((home / "data").string() + "/");
    return home;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: peer_bench [--frames N] [--rounds N] [--warmup N] [--scene FILE] [--love-gl]\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "none", 1);
    std::signal(SIGPIPE, SIG_IGN);  // a LÖVE that quits early shows as a failed write, not our end
    const fs::path home = makeHome();
    OurFigures ours;
    PeerFigures love;
    Peer peer;
    bool ran = startOurs(options, ours);
    if (!ran) std::fprintf(stderr, "peer_bench: our engine could not draw the park\n");
    ran = ran && peer.start(options, love);
    const int perRound = std::max(1, options.frames / options.rounds);
    for (int round = 0; ran && round < options.rounds; ++round) {
        timeOurFrames(perRound, true, ours.frameMs);
        ran = peer.drawFrames(perRound, love);
        timeOurFrames(perRound, false, ours.fullFrameMs);
    }
    ours.drawCalls = engine::Director::getInstance()->getRenderer()->getDrawCalls();
    ours.quads = engine::Director::getInstance()->getRenderer()->getDrawnQuads();
    ran = peer.stop() && ran;
    if (ran)
        for (int i = 0; i < options.frames; ++i) timedFrameParts(ours);
    stopOurs();
    std::error_code error;
    fs::remove_all(home, error);
    if (!ran) return 1;
    report(ours, love);
    return 0;
}
