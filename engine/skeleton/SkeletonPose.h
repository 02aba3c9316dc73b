#pragma once
// One skeleton's current pose: bones and slots set from the setup pose, animations applied at a
// time, world transforms, and the regions to draw in skeleton space. No GL: tests and the fuzz
// target pose skeletons without a context.

#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/SkeletonData.h"

namespace engine {

class SkeletonPose final {
public:
    struct Bone {
        float x, y, rotation, scaleX, scaleY, shearX, shearY;
        // Skeleton-space transform: p' = (a·x + b·y + worldX, c·x + d·y + worldY).
        float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
    };
    struct Slot {
        Color4F colour;
        std::string attachment;
    };
    struct Vertex {
        float x, y, u, v;
    };
    // A region attachment as it is drawn now, in skeleton space.
    struct DrawnRegion {
        int page;
        SlotBlend blend;
        Vertex tl, bl, tr, br;
        Color4F colour;  // straight, slot × attachment
    };

    explicit SkeletonPose(std::shared_ptr<const SkeletonData> data);

    void setToSetupPose();
    // Attachments come from this skin first, then from "default". False for an unknown name.
    bool setSkin(const std::string& name);
    const Skin* getSkin() const { return _skin; }
    // Poses the timelines at `time` (seconds from the animation's start, already wrapped or
    // clamped by the caller) over the current pose.
    void apply(const Animation& animation, float time);
    void updateWorldTransforms();

    const SkeletonData& data() const { return *_data; }
    const std::vector<Bone>& bones() const { return _bones; }
    const std::vector<Slot>& slots() const { return _slots; }
    const std::vector<int>& drawOrder() const { return _drawOrder; }
    const RegionAttachment* attachmentOf(int slot) const;
    // The drawn regions in draw order (back first).
    void collectRegions(std::vector<DrawnRegion>& out) const;

private:
    std::shared_ptr<const SkeletonData> _data;
    const Skin* _skin = nullptr;
    std::vector<Bone> _bones;
    std::vector<Slot> _slots;
    std::vector<int> _drawOrder;
};

}  // namespace engine
