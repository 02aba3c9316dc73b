#pragma once
// The setup pose and animations of a skeleton, read from the JSON that skeleton tools export:
// bones (rotation, translation, scale, shear), slots (colour, attachment, draw order), skins of
// region attachments, and animations with rotate, translate, scale, shear, attachment, colour and
// draw-order timelines on linear, stepped or bezier curves. Parsing needs no GL context.

#include <map>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/skeleton/Atlas.h"

namespace engine {

enum class SlotBlend { NORMAL, ADDITIVE, MULTIPLY, SCREEN };

struct BoneData {
    std::string name;
    int parent = -1;  // always before the bone itself
    float x = 0, y = 0;
    float rotation = 0;  // degrees, counter-clockwise
    float scaleX = 1, scaleY = 1;
    float shearX = 0, shearY = 0;  // degrees
};

struct SlotData {
    std::string name;
    int bone = 0;
    Color4F colour;
    std::string attachment;  // "" for none
    SlotBlend blend = SlotBlend::NORMAL;
};

struct RegionAttachment {
    int region = 0;  // index in the atlas
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    float width = 0, height = 0;
    Color4F colour;
};

struct Skin {
    std::string name;
    // Per slot: attachment name -> attachment.
    std::vector<std::map<std::string, RegionAttachment>> attachments;
    const RegionAttachment* find(int slot, const std::string& name) const;
};

// How a value goes from one key to the next.
struct Curve {
    enum class Kind { LINEAR, STEPPED, BEZIER } kind = Kind::LINEAR;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;  // bezier control points, both axes 0..1
    // Eased progress for linear progress `t` in [0, 1].
    float apply(float t) const;
};

struct BoneTimeline {
    enum class Property { ROTATE, TRANSLATE, SCALE, SHEAR } property = Property::ROTATE;
    int bone = 0;
    std::vector<float> times;
    std::vector<float> x, y;  // rotate uses x only
    std::vector<Curve> curves;
};

struct ColourTimeline {
    int slot = 0;
    std::vector<float> times;
    std::vector<Color4F> colours;
    std::vector<Curve> curves;
};

struct AttachmentTimeline {
    int slot = 0;
    std::vector<float> times;
    std::vector<std::string> names;  // "" for none
};

struct DrawOrderTimeline {
    std::vector<float> times;
    std::vector<std::vector<int>> orders;  // slot indices front to back; empty: the setup order
};

struct Animation {
    std::string name;
    float duration = 0;
    std::vector<BoneTimeline> bones;
    std::vector<ColourTimeline> colours;
    std::vector<AttachmentTimeline> attachments;
    DrawOrderTimeline drawOrder;
};

struct SkeletonData {
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<Skin> skins;  // "default" first when the file has one
    std::vector<Animation> animations;
    Atlas atlas;

    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
    const Skin* findSkin(const std::string& name) const;
    const Animation* findAnimation(const std::string& name) const;
};

// Reads a skeleton and resolves its region attachments in `atlas` (which it keeps). Lengths are
// multiplied by `scale`. False, with one log line naming `nameForLog` and the reason, for
// damaged or hostile data or a region missing from the atlas.
bool parseSkeletonJson(const std::string& text, const Atlas& atlas, float scale, const std::string& nameForLog,
                       SkeletonData& data);

}  // namespace engine
