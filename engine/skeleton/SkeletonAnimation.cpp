/*
 * Loads a skeleton, its atlas and the atlas's page textures, keeps one pose of it and turns that
 * pose into batched quads. initWithFiles() sets _data, _pages and _pose together or not at all, so
 * a null _pose means an empty node, and the other methods test for that. setSkin(), setAnimation()
 * and update() change the skin or the tracks and then call pose(), which rebuilds the whole pose;
 * the getters and draw() read the result. draw() premultiplies the colours, which the blend
 * factors rely on.
 */
#include "engine/skeleton/SkeletonAnimation.h"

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

constexpr uint32_t kGLOne = 1, kGLOneMinusSrcColour = 0x0301, kGLOneMinusSrcAlpha = 0x0303, kGLDstColour = 0x0306;

// Factors for premultiplied colours.
BlendFunc blendFor(SlotBlend blend) {
    // Source alpha is not among the source factors, because draw() has already multiplied it in.
    // MULTIPLY with a source of 0.25 at alpha 0.5 over 0.8 gives 0.25 × 0.8 + 0.8 × 0.5 = 0.6.
    switch (blend) {
    case SlotBlend::ADDITIVE: return {kGLOne, kGLOne};
    case SlotBlend::MULTIPLY: return {kGLDstColour, kGLOneMinusSrcAlpha};
    case SlotBlend::SCREEN: return {kGLOne, kGLOneMinusSrcColour};
    case SlotBlend::NORMAL: break;
    }
    return {kGLOne, kGLOneMinusSrcAlpha};
}

std::string directoryOf(const std::string& path) {
    // Keeps the slash so that a page name can be appended: "ui/hero.atlas" gives "ui/", a bare
    // file name gives "".
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

uint8_t toByte(float value) { return uint8_t(std::clamp(value, 0.f, 1.f) * 255.f + 0.5f); }

}  // namespace

SkeletonAnimation::SkeletonAnimation() = default;
SkeletonAnimation::~SkeletonAnimation() = default;

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& jsonFile, const std::string& atlasFile,
                                                         float scale) {
    // Files that cannot be used still give a node, one that draws nothing (the log says why).
    SkeletonAnimation* node = createWith(new SkeletonAnimation());
    node->initWithFiles(jsonFile, atlasFile, scale);
    return node;
}

bool SkeletonAnimation::initWithFiles(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    scheduleUpdate();
    FileUtils* files = FileUtils::getInstance();
    std::string atlasPath = files->fullPathForFilename(atlasFile);
    std::string jsonPath = files->fullPathForFilename(jsonFile);
    if (atlasPath.empty() || jsonPath.empty()) {
        log("Skeleton: \"%s\" not found", (atlasPath.empty() ? atlasFile : jsonFile).c_str());
        return false;
    }
    Atlas atlas;
    // The atlas comes first because the skeleton parser looks its regions up in it.
    if (!parseAtlas(files->getStringFromFile(atlasPath), atlasFile, atlas)) return false;
    auto data = std::make_shared<SkeletonData>();
    if (!parseSkeletonJson(files->getStringFromFile(jsonPath), atlas, scale, jsonFile, *data)) return false;

    std::vector<RefPtr<Texture2D>> pages;
    // Pages load in atlas order, so a region's page number is also its index in _pages.
    for (const AtlasPage& page : data->atlas.pages) {
        std::string path = directoryOf(atlasPath) + page.name;
        Texture2D* texture =
            files->isFileExist(path) ? Director::getInstance()->getTextureCache()->addImage(path) : nullptr;
        if (!texture) {
            log("Skeleton: atlas \"%s\": page \"%s\" could not be loaded", atlasFile.c_str(), page.name.c_str());
            return false;
        }
        pages.emplace_back(texture);
    }
    // Reached only when every page has loaded; an earlier return leaves isLoaded() false.
    _pages = std::move(pages);
    _data = std::move(data);
    _pose = std::make_unique<SkeletonPose>(_data);
    return true;
}

bool SkeletonAnimation::setSkin(const std::string& name) {
    if (!_pose) return false;
    if (!_pose->setSkin(name)) {
        log("Skeleton: no skin \"%s\"", name.c_str());
        return false;
    }
    // Posed here because update() does nothing while no track is set.
    pose();
    return true;
}

void SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    if (!_pose) return;
    const Animation* animation = _data->findAnimation(name);
    if (!animation) {
        log("Skeleton: no animation \"%s\"", name.c_str());
        return;
    }
    // Replaces what played on this track. The pointer leads into _data, which must therefore live
    // as long as the tracks. Posing at once shows the first frame without waiting for update().
    _tracks[track] = Track{animation, 0, loop};
    pose();
}

std::string SkeletonAnimation::getSkinName() const {
    return _pose && _pose->getSkin() ? _pose->getSkin()->name : std::string();
}

std::string SkeletonAnimation::getAnimationName(int track) const {
    auto it = _tracks.find(track);
    return it == _tracks.end() ? std::string() : it->second.animation->name;
}

float SkeletonAnimation::getTrackTime(int track) const {
    auto it = _tracks.find(track);
    return it == _tracks.end() ? 0 : poseTime(it->second);
}

bool SkeletonAnimation::isTrackComplete(int track) const {
    auto it = _tracks.find(track);
    // A track that does not loop keeps counting past its duration, so this stays true. A looping
    // one is wrapped below its duration and counts as complete only when it has no length.
    return it != _tracks.end() && it->second.time >= it->second.animation->duration;
}

Vec2 SkeletonAnimation::getBonePosition(const std::string& name) const {
    int bone = _data ? _data->findBone(name) : -1;
    if (bone < 0) return Vec2();
    const SkeletonPose::Bone& posed = _pose->bones()[size_t(bone)];
    return Vec2(posed.worldX, posed.worldY);
}

float SkeletonAnimation::getBoneWorldRotation(const std::string& name) const {
    int bone = _data ? _data->findBone(name) : -1;
    if (bone < 0) return 0;
    const SkeletonPose::Bone& posed = _pose->bones()[size_t(bone)];
    // (a, c) is where the bone's x axis points in skeleton space: a = 0, c = 1 gives 90. The
    // node's own rotation is not included.
    return radiansToDegrees(std::atan2(posed.c, posed.a));
}

std::string SkeletonAnimation::getSlotAttachment(const std::string& name) const {
    int slot = _data ? _data->findSlot(name) : -1;
    return slot < 0 ? std::string() : _pose->slots()[size_t(slot)].attachment;
}

float SkeletonAnimation::poseTime(const Track& track) const {
    float duration = track.animation->duration;
    // fmod by 0 would give NaN. With a duration of 2, a time of 2.5 poses at 0.5 when looping and
    // at 2 when not.
    if (duration <= 0) return 0;
    return track.loop ? std::fmod(track.time, duration) : std::min(track.time, duration);
}

void SkeletonAnimation::pose() {
    // Needs a non-null _pose. Timelines pose over what is there, so without this reset, values of
    // the last frame would stay where nothing is keyed now. The map runs in ascending order, which
    // lets higher tracks win, and world transforms follow once the bones are final.
    _pose->setToSetupPose();
    for (const auto& [number, track] : _tracks) _pose->apply(*track.animation, poseTime(track));
    _pose->updateWorldTransforms();
}

void SkeletonAnimation::update(float dt) {
    if (!_pose || _tracks.empty()) return;
    for (auto& [number, track] : _tracks) {
        track.time += dt;
        // A loop keeps its time small, so float precision holds however long the park stays open.
        float duration = track.animation->duration;
        if (track.loop && duration > 0) track.time = std::fmod(track.time, duration);
    }
    pose();
}

void SkeletonAnimation::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!_pose || _displayedOpacity == 0) return;
    _pose->collectRegions(_regions);
    if (_regions.empty()) return;
    _quads.resize(_regions.size());
    float opacity = _displayedOpacity / 255.f;
    Color3B tint = _displayedColor;
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (size_t i = 0; i < _regions.size(); ++i) {
        const SkeletonPose::DrawnRegion& region = _regions[i];
        // Opacity 128 on a region alpha of 0.5 gives a = 0.251, so a full red channel and the
        // alpha are both stored as 64.
        float a = std::clamp(region.colour.a, 0.f, 1.f) * opacity;
        Color4B colour(toByte(region.colour.r * tint.r / 255.f * a), toByte(region.colour.g * tint.g / 255.f * a),
                       toByte(region.colour.b * tint.b / 255.f * a), toByte(a));
        auto vertex = [&](const SkeletonPose::Vertex& v) {
            Vec2 p = transform.transformPoint(Vec2(v.x, v.y));
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
            return V3F_C4B_T2F{p.x, p.y, 0, colour, v.u, v.v};
        };
        _quads[i] = Quad{vertex(region.tl), vertex(region.bl), vertex(region.tr), vertex(region.br)};
    }
    // The bounds are complete only after the loop, so the skeleton is skipped or drawn as a whole.
    if (renderer->isCulling() && !renderer->getCullRect().intersectsRect(Rect(minX, minY, maxX - minX, maxY - minY)))
        return;
    GLProgramState* state = _programState.get();
    if (!state)
        state = GLProgramState::getOrCreateWithGLProgram(
            GLProgramCache::getInstance()->getGLProgram(GLProgramCache::SHADER_POSITION_TEXTURE_COLOR));
    // One command per run of regions on the same page with the same blend.
    size_t first = 0;
    // Goes one step past the end to send the last run too; the size test comes first and keeps
    // _regions[i] in range. Pages 0, 0, 1 with one blend send quads 0 and 1 at i = 2, and quad 2
    // at i = 3. Only neighbours merge, which keeps the back-to-front order.
    for (size_t i = 1; i <= _regions.size(); ++i) {
        bool runEnds = i == _regions.size() || _regions[i].page != _regions[first].page ||
                       _regions[i].blend != _regions[first].blend;
        if (!runEnds) continue;
        renderer->addQuads(_globalZOrder, _pages[size_t(_regions[first].page)].get(), state,
                           blendFor(_regions[first].blend), &_quads[first], i - first);
        first = i;
    }
}

}  // namespace engine
