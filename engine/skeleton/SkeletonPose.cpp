/*
 * Turns shared, read-only skeleton data into one posed instance whose result is a list of textured
 * quads in skeleton space. setToSetupPose resets the local bone values, slots and draw order,
 * apply writes an animation's values over them, updateWorldTransforms turns the local values into
 * matrices, and collectRegions places the quads with those matrices. The steps have to run in that
 * order, because a change to local values does not refresh the matrices. A timeline whose first
 * key is still ahead leaves its target alone, so leftovers of an earlier animation stay unless the
 * pose is reset first.
 */
#include "engine/skeleton/SkeletonPose.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Math.h"

namespace engine {

namespace {

// The key at or before `time`, or -1 before the first key.
int keyBefore(const std::vector<float>& times, float time) {
    // upper_bound finds the first key later than `time`, and one step back is the wanted key. With
    // keys 0, 0.5 and 1 and time 0.5 it finds index 2, which gives 1. An empty list gives -1. The
    // times have to ascend; of several equal times the last one wins.
    return int(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
}

// Progress from key `index` to the next, eased by the key's curve.
float progress(const std::vector<float>& times, const std::vector<Curve>& curves, int index, float time) {
    // Reads the key after `index`, so callers check first that there is one.
    float span = times[size_t(index) + 1] - times[size_t(index)];
    // Two keys at the same time would divide by zero; they count as a finished step instead.
    float t = span > 0 ? std::clamp((time - times[size_t(index)]) / span, 0.f, 1.f) : 1.f;
    return curves[size_t(index)].apply(t);
}

// Rotations turn the short way round.
float shortestTurn(float from, float to) {
    float turn = to - from;
    // Wraps the difference into -180 up to, but not including, 180. From 350 to 10 the plain
    // difference is -340, floor gives -1, and the result is a turn of +20.
    return turn - 360.f * std::floor((turn + 180.f) / 360.f);
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

void applyBoneTimeline(const BoneTimeline& timeline, const BoneData& setup, SkeletonPose::Bone& bone, float time) {
    int index = keyBefore(timeline.times, time);
    // Before the first key the bone keeps whatever value it has, which need not be the setup
    // value.
    if (index < 0) return;
    float x = timeline.x[size_t(index)], y = timeline.y[size_t(index)];
    // On or after the last key there is nothing to blend towards, so that key's value holds.
    if (size_t(index) + 1 < timeline.times.size()) {
        float t = progress(timeline.times, timeline.curves, index, time);
        float nextX = timeline.x[size_t(index) + 1], nextY = timeline.y[size_t(index) + 1];
        x = timeline.property == BoneTimeline::Property::ROTATE ? x + shortestTurn(x, nextX) * t : lerp(x, nextX, t);
        y = lerp(y, nextY, t);
    }
    // Keys are relative to the setup pose: scale is a factor, the others are added. A setup scale
    // of 2 with a key of 1.5 gives 3. Starting from `setup` and not from the bone's current value
    // means that applying the same time twice does not add up.
    switch (timeline.property) {
    case BoneTimeline::Property::ROTATE: bone.rotation = setup.rotation + x; break;
    case BoneTimeline::Property::TRANSLATE:
        bone.x = setup.x + x;
        bone.y = setup.y + y;
        break;
    case BoneTimeline::Property::SCALE:
        bone.scaleX = setup.scaleX * x;
        bone.scaleY = setup.scaleY * y;
        break;
    case BoneTimeline::Property::SHEAR:
        bone.shearX = setup.shearX + x;
        bone.shearY = setup.shearY + y;
        break;
    }
}

void applyColourTimeline(const ColourTimeline& timeline, SkeletonPose::Slot& slot, float time) {
    int index = keyBefore(timeline.times, time);
    if (index < 0) return;
    Color4F colour = timeline.colours[size_t(index)];
    if (size_t(index) + 1 < timeline.times.size()) {
        float t = progress(timeline.times, timeline.curves, index, time);
        const Color4F& next = timeline.colours[size_t(index) + 1];
        colour = Color4F(lerp(colour.r, next.r, t), lerp(colour.g, next.g, t), lerp(colour.b, next.b, t),
                         lerp(colour.a, next.a, t));
    }
    // Unlike bone keys, a colour key replaces the setup colour and is not combined with it.
    slot.colour = colour;
}

SkeletonPose::Vertex place(const SkeletonPose::Bone& bone, float cosR, float sinR, const RegionAttachment& a, float x,
                           float y, float u, float v) {
    // The attachment's own rotation and offset come first, then the bone's matrix. The sine and
    // cosine are passed in because the four corners of a region share them.
    float localX = a.x + (x * cosR - y * sinR), localY = a.y + (x * sinR + y * cosR);
    return {bone.a * localX + bone.b * localY + bone.worldX, bone.c * localX + bone.d * localY + bone.worldY, u, v};
}

}  // namespace

SkeletonPose::SkeletonPose(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {
    // `_skin` points into `_data`, which the shared pointer keeps alive as long as the pose. It is
    // null when the data has no default skin.
    _skin = _data->findSkin("default");
    setToSetupPose();
    updateWorldTransforms();
}

// Leaves the chosen skin and the bones' matrices as they are; the matrices match the setup values
// only after the next updateWorldTransforms.
void SkeletonPose::setToSetupPose() {
    _bones.resize(_data->bones.size());
    for (size_t i = 0; i < _bones.size(); ++i) {
        const BoneData& setup = _data->bones[i];
        Bone& bone = _bones[i];
        bone.x = setup.x;
        bone.y = setup.y;
        bone.rotation = setup.rotation;
        bone.scaleX = setup.scaleX;
        bone.scaleY = setup.scaleY;
        bone.shearX = setup.shearX;
        bone.shearY = setup.shearY;
    }
    _slots.resize(_data->slots.size());
    _drawOrder.resize(_slots.size());
    for (size_t i = 0; i < _slots.size(); ++i) {
        _slots[i].colour = _data->slots[i].colour;
        _slots[i].attachment = _data->slots[i].attachment;
        _drawOrder[i] = int(i);
    }
}

bool SkeletonPose::setSkin(const std::string& name) {
    const Skin* skin = _data->findSkin(name);
    // An unknown name keeps the current skin. Slots store attachment names, not pointers, so a new
    // skin takes effect without resetting them.
    if (!skin) return false;
    _skin = skin;
    return true;
}

// Bone and slot indices are used unchecked, so the animation has to belong to this skeleton's
// data.
void SkeletonPose::apply(const Animation& animation, float time) {
    for (const BoneTimeline& timeline : animation.bones)
        applyBoneTimeline(timeline, _data->bones[size_t(timeline.bone)], _bones[size_t(timeline.bone)], time);
    for (const ColourTimeline& timeline : animation.colours)
        applyColourTimeline(timeline, _slots[size_t(timeline.slot)], time);
    // Attachment names cannot be blended: each holds until the next key, and an empty name hides
    // the slot.
    for (const AttachmentTimeline& timeline : animation.attachments) {
        int index = keyBefore(timeline.times, time);
        if (index >= 0) _slots[size_t(timeline.slot)].attachment = timeline.names[size_t(index)];
    }
    int index = keyBefore(animation.drawOrder.times, time);
    if (index >= 0) {
        const std::vector<int>& order = animation.drawOrder.orders[size_t(index)];
        // An empty order stands for the setup order, which is slot 0, 1, 2 and so on.
        if (order.empty()) {
            for (size_t i = 0; i < _drawOrder.size(); ++i) _drawOrder[i] = int(i);
        } else {
            _drawOrder = order;
        }
    }
}

void SkeletonPose::updateWorldTransforms() {
    // One forward pass is enough because a parent comes before its children, so its matrix is
    // already up to date when a child reads it.
    for (size_t i = 0; i < _bones.size(); ++i) {
        Bone& bone = _bones[i];
        // The bone's two axes are turned separately, which is how shear arises. (la, lc) is the x
        // axis and (lb, ld) the y axis: a rotation of 90 with scale 1 and no shear gives (0, 1)
        // and (-1, 0).
        float rotationX = degreesToRadians(bone.rotation + bone.shearX);
        float rotationY = degreesToRadians(bone.rotation + 90.f + bone.shearY);
        float la = std::cos(rotationX) * bone.scaleX, lb = std::cos(rotationY) * bone.scaleY;
        float lc = std::sin(rotationX) * bone.scaleX, ld = std::sin(rotationY) * bone.scaleY;
        int parentIndex = _data->bones[i].parent;
        if (parentIndex < 0) {
            bone.a = la;
            bone.b = lb;
            bone.c = lc;
            bone.d = ld;
            bone.worldX = bone.x;
            bone.worldY = bone.y;
            continue;
        }
        const Bone& parent = _bones[size_t(parentIndex)];
        // The bone's position is a point in its parent's space, so it passes through the parent's
        // whole transform, while the axes below are multiplied by its matrix without the offset.
        bone.worldX = parent.a * bone.x + parent.b * bone.y + parent.worldX;
        bone.worldY = parent.c * bone.x + parent.d * bone.y + parent.worldY;
        bone.a = parent.a * la + parent.b * lc;
        bone.b = parent.a * lb + parent.b * ld;
        bone.c = parent.c * la + parent.d * lc;
        bone.d = parent.c * lb + parent.d * ld;
    }
}

const RegionAttachment* SkeletonPose::attachmentOf(int slot) const {
    const std::string& name = _slots[size_t(slot)].attachment;
    if (name.empty()) return nullptr;
    const RegionAttachment* attachment = _skin ? _skin->find(slot, name) : nullptr;
    if (!attachment) {
        const Skin* fallback = _data->findSkin("default");
        // The default skin is searched only if it was not the one just tried. Null means that the
        // slot draws nothing.
        if (fallback && fallback != _skin) attachment = fallback->find(slot, name);
    }
    return attachment;
}

void SkeletonPose::collectRegions(std::vector<DrawnRegion>& out) const {
    out.clear();
    const Atlas& atlas = _data->atlas;
    for (int slot : _drawOrder) {
        const RegionAttachment* a = attachmentOf(slot);
        if (!a) continue;
        const AtlasRegion& region = atlas.regions[size_t(a->region)];
        const AtlasPage& page = atlas.pages[size_t(region.page)];
        // The packed part of the picture inside the attachment's box, centred on (x, y).
        float unitX = a->width / float(region.originalWidth), unitY = a->height / float(region.originalHeight);
        // Offsets count original pixels from the left and bottom. For an original width of 100
        // shown 50 wide, one pixel is 0.5 units; an offset of 10 and a packed width of 60 then
        // give left -25 + 5 = -20 and right -20 + 30 = 10, before scaling.
        float left = (-a->width * 0.5f + float(region.offsetX) * unitX) * a->scaleX;
        float bottom = (-a->height * 0.5f + float(region.offsetY) * unitY) * a->scaleY;
        float right = left + float(region.width) * unitX * a->scaleX;
        float top = bottom + float(region.height) * unitY * a->scaleY;

        float pageW = float(page.width), pageH = float(page.height);
        // Region width and height describe the upright picture. A rotated region of 60 x 20
        // therefore covers 20 x 60 pixels on the page.
        float packedW = float(region.rotated ? region.height : region.width);
        float packedH = float(region.rotated ? region.width : region.height);
        float u0 = float(region.x) / pageW, v0 = float(region.y) / pageH;
        float u1 = (float(region.x) + packedW) / pageW, v1 = (float(region.y) + packedH) / pageH;
        // Texture coordinates of the upright picture's corners: tl, bl, tr, br.
        float uv[4][2] = {{u0, v0}, {u0, v1}, {u1, v0}, {u1, v1}};
        if (region.rotated) {
            // In a rotated region the top edge of the upright picture lies along the right side of
            // the packed box, so tl reads (u1, v0) and tr reads (u1, v1).
            float turned[4][2] = {{u1, v0}, {u0, v0}, {u1, v1}, {u0, v1}};
            std::copy(&turned[0][0], &turned[0][0] + 8, &uv[0][0]);
        }

        const Bone& bone = _bones[size_t(_data->slots[size_t(slot)].bone)];
        float radians = degreesToRadians(a->rotation);
        float cosR = std::cos(radians), sinR = std::sin(radians);
        DrawnRegion drawn;
        drawn.page = region.page;
        drawn.blend = _data->slots[size_t(slot)].blend;
        drawn.tl = place(bone, cosR, sinR, *a, left, top, uv[0][0], uv[0][1]);
        drawn.bl = place(bone, cosR, sinR, *a, left, bottom, uv[1][0], uv[1][1]);
        drawn.tr = place(bone, cosR, sinR, *a, right, top, uv[2][0], uv[2][1]);
        drawn.br = place(bone, cosR, sinR, *a, right, bottom, uv[3][0], uv[3][1]);
        const Color4F& s = _slots[size_t(slot)].colour;
        drawn.colour = Color4F(s.r * a->colour.r, s.g * a->colour.g, s.b * a->colour.b, s.a * a->colour.a);
        out.push_back(drawn);
    }
}

}  // namespace engine
