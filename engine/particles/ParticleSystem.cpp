/*
 * Ties the particle simulation to the node tree: a property list becomes a configuration and a
 * texture, the emitter simulates from them, and draw turns the live particles into one batch of
 * quads. Both ways of creating a system go through configure, which replaces the emitter, texture,
 * blend factors and position type together. update records where the emitter stands in the space
 * its position type calls for, and draw compares that record with the present place to decide how
 * far old particles follow. Removal after the last particle is put off until the frame is over.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

constexpr uint32_t kGLOne = 1;
constexpr uint32_t kGLSrcAlpha = 0x0302;

uint32_t& nextSeed() {
    // configure takes the present value and leaves it one higher. A system loaded from a file
    // configures itself twice, first empty and then with the file's settings, so it uses up two
    // seeds.
    static uint32_t seed = 20240601u;
    return seed;
}

std::string directoryOf(const std::string& path) {
    // The slash stays in the result, so a file name can be appended directly: "fx/rain.plist"
    // gives "fx/", a bare name gives the empty string.
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The files weight the source by its alpha because they expect straight colours; textures and
// vertex colours here are premultiplied, which already carries that weight.
BlendFunc premultipliedBlend(const ParticleConfig& config) {
    // The common pair 0x0302, 0x0303 becomes 1, 0x0303. Other source factors pass unchanged, and
    // the destination factor is never altered.
    uint32_t source = config.blendSource == kGLSrcAlpha ? kGLOne : config.blendSource;
    return BlendFunc{source, config.blendDestination};
}

ParticleSystem::PositionType positionTypeOf(ParticleConfig::PositionType type) {
    // A value outside the three enumerators also falls through to FREE.
    switch (type) {
    case ParticleConfig::PositionType::RELATIVE: return ParticleSystem::PositionType::RELATIVE;
    case ParticleConfig::PositionType::GROUPED: return ParticleSystem::PositionType::GROUPED;
    case ParticleConfig::PositionType::FREE: break;
    }
    return ParticleSystem::PositionType::FREE;
}

// Beside the plist first, then wherever the file lookup finds it, then the embedded picture.
Texture2D* loadTexture(const ParticleConfig& config, const std::string& plistPath, const std::string& plistFile) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    FileUtils* files = FileUtils::getInstance();
    if (!config.textureFileName.empty()) {
        std::string beside = directoryOf(plistPath) + config.textureFileName;
        if (files->isFileExist(beside)) return cache->addImage(beside);
        if (files->isFileExist(config.textureFileName)) return cache->addImage(config.textureFileName);
    }
    if (!config.embeddedTexture.empty()) {
        Image image = decodeEmbeddedTexture(config, plistFile);
        return image.empty() ? nullptr : Texture2D::createWithImage(image, plistPath + "#textureImageData");
    }
    log("Particles: \"%s\": texture \"%s\" not found", plistFile.c_str(), config.textureFileName.c_str());
    return nullptr;
}

}  // namespace

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::setRandomSeed(uint32_t seed) { nextSeed() = seed; }

void ParticleSystem::setTexture(Texture2D* texture) { _texture = texture; }

// A file that cannot be used still gives a system, one that emits nothing (the log says why).
ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    ParticleSystem* system = createWith(new ParticleSystem());
    system->initWithFile(plistFile);
    return system;
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config, Texture2D* texture) {
    return createWith(new ParticleSystem(), &ParticleSystem::initWithConfig, config, texture);
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config, Texture2D* texture) {
    configure(config, texture);
    scheduleUpdate();
    return true;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    // Scheduled before anything can fail, so that a system whose file is unusable is still updated
    // and can still remove itself when auto-removal is set.
    scheduleUpdate();
    // The stopped default emitter is what remains if one of the returns below is taken. The file's
    // settings replace it once both the parse and the texture have succeeded.
    configure(ParticleConfig(), nullptr);
    _emitter.stop();
    std::string path = FileUtils::getInstance()->fullPathForFilename(plistFile);
    if (path.empty()) {
        log("Particles: \"%s\" not found", plistFile.c_str());
        return false;
    }
    std::vector<uint8_t> data = FileUtils::getInstance()->getDataFromFile(path);
    ParticleConfig config;
    if (!parseParticleConfig(data.data(), data.size(), plistFile, config)) return false;
    Texture2D* texture = loadTexture(config, path, plistFile);
    if (!texture) return false;
    configure(config, texture);
    _loaded = true;
    return true;
}

void ParticleSystem::configure(const ParticleConfig& config, Texture2D* texture) {
    // A new emitter means an empty pool and a fresh elapsed time; particles of the former one are
    // gone.
    _emitter = ParticleEmitter(config, nextSeed()++);
    _texture = texture;
    _blendFunc = premultipliedBlend(config);
    _positionType = positionTypeOf(config.positionType);
    // This overwrites the node's position with the file's, so a caller has to place the system
    // after creating it.
    setPosition(config.sourcePosition);
}

Vec2 ParticleSystem::currentOrigin() const {
    switch (_positionType) {
    case PositionType::FREE: return getNodeToWorldTransform().transformPoint(Vec2());
    case PositionType::RELATIVE: return getPosition();
    case PositionType::GROUPED: break;
    }
    // Grouped particles record a zero origin and are compared with zero, so the difference
    // vanishes and the node's own transform carries them.
    return Vec2();
}

Mat4 ParticleSystem::originToWorld() const {
    // A relative origin is a position in the parent's space, hence the parent's transform. Without
    // a parent there is nothing to convert.
    if (_positionType == PositionType::RELATIVE && _parent) return _parent->getNodeToWorldTransform();
    return Mat4::identity();
}

Vec2 ParticleSystem::getParticleWorldPosition(size_t index) const {
    const auto& particles = _emitter.particles();
    if (index >= particles.size()) return Vec2();
    Mat4 toWorld = getNodeToWorldTransform();
    return ParticleEmitter::worldCentre(particles[index], toWorld, originToWorld(), currentOrigin());
}

void ParticleSystem::update(float dt) {
    // The emitter runs first, so the check below sees the particles that died in this very step.
    _emitter.update(dt, currentOrigin());
    if (_autoRemoveOnFinish && !_emitter.isActive() && _emitter.particles().empty()) removeWhenFinished();
}

// Leaving the parent inside update() could free the node under the scheduler's feet; the removal
// waits until the frame has been drawn.
void ParticleSystem::removeWhenFinished() {
    if (_removalQueued || !_parent) return;
    _removalQueued = true;
    // The reference keeps the node alive until the callback runs. By then something else may have
    // detached it, hence the second look at the parent.
    RefPtr<ParticleSystem> self(this);
    Director::getInstance()->performAfterFrame([self] {
        if (self->getParent()) self->removeFromParent();
    });
}

// Particles live in the window's space (free ones stay where they were emitted when the emitter
// moves, also with a map dragged under them): built there and, inside a view, taken back into
// the view's space.
void ParticleSystem::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    size_t count = _emitter.particles().size();
    if (count == 0 || !_texture || _displayedOpacity == 0) return;
    _quads.resize(count);
    const Mat4& view = renderer->getViewTransform();
    const Mat4 toWorld = view * transform;
    // For a free system the origin comes from the same matrix that places the particles. With no
    // scaling, a particle at (5, 0) recorded at origin (100, 50), its emitter now at (130, 50),
    // goes to (135, 50) plus (-30, 0), that is (105, 50): it has not moved with the emitter.
    Vec2 origin = _positionType == PositionType::FREE ? toWorld.transformPoint(Vec2()) : currentOrigin();
    Rect bounds = _emitter.buildQuads(toWorld, originToWorld(), origin, _displayedOpacity / 255.f, _quads.data());
    if (!view.isIdentity()) {
        const Mat4 fromWorld = view.inverseAffine();
        for (Quad& quad : _quads)
            for (V3F_C4B_T2F* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
                const Vec2 p = fromWorld.transformPoint(Vec2(v->x, v->y));
                v->x = p.x;
                v->y = p.y;
            }
        // A view only moves and zooms: the bounds' corners stay its corners.
        const Vec2 low = fromWorld.transformPoint(Vec2(bounds.getMinX(), bounds.getMinY()));
        const Vec2 high = fromWorld.transformPoint(Vec2(bounds.getMaxX(), bounds.getMaxY()));
        // Taking the smaller coordinate and the absolute difference keeps the width and height
        // from turning negative, whichever corner comes out lower.
        bounds = Rect(std::min(low.x, high.x), std::min(low.y, high.y), std::fabs(high.x - low.x),
                      std::fabs(high.y - low.y));
    }
    // Culling has to wait until here because the bounds are a by-product of building the quads,
    // and they must have been converted along with the vertices.
    if (renderer->isCulling() && !renderer->getCullRect().intersectsRect(bounds)) return;
    GLProgramState* state = _programState.get();
    if (!state)
        state = GLProgramState::getOrCreateWithGLProgram(
            GLProgramCache::getInstance()->getGLProgram(GLProgramCache::SHADER_POSITION_TEXTURE_COLOR));
    renderer->addQuads(_globalZOrder, _texture.get(), state, _blendFunc, _quads.data(), count);
}

}  // namespace engine
