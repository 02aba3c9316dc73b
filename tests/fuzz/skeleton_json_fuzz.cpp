// Feeds arbitrary text to the skeleton loader against an atlas holding the regions of the game's
// skeletons, then poses every animation of every skin: nothing may crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/SkeletonPose.h"

namespace {

// Built on first use and then shared by every later input, so the atlas text is parsed once per
// process and each run pays only for its own skeleton.
const engine::Atlas& gameAtlas() {
    static const engine::Atlas atlas = [] {
        std::string text = "\npage.png\nsize: 512,512\n";
        auto region = [&text](const std::string& name, int x, int y) {
            // Each region is packed as 20 x 24 out of a 24 x 30 original with an offset of 2, 3,
            // so attachments also go through the handling of trimmed margins.
            text += name + "\n  rotate: false\n  xy: " + std::to_string(x) + ", " + std::to_string(y) +
                    "\n  size: 20, 24\n  orig: 24, 30\n  offset: 2, 3\n";
        };
        region("body", 0, 0);
        for (int skin = 1; skin <= 3; ++skin) region("wing_b" + std::to_string(skin), 30 * skin, 0);
        for (int shape = 0; shape < 3; ++shape)
            for (int colour = 0; colour < 6; ++colour)
                region("confetti_" + std::to_string(shape) + "_" + std::to_string(colour), 30 * colour,
                       40 + 30 * shape);
        // The one rotated region; it also leaves out the orig and offset lines that the others
        // have.
        text += "turned\n  rotate: true\n  xy: 300, 300\n  size: 20, 40\n";
        engine::Atlas parsed;
        engine::parseAtlas(text, "fuzz.atlas", parsed);
        return parsed;
    }();
    return atlas;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto skeleton = std::make_shared<engine::SkeletonData>();
    std::string text(reinterpret_cast<const char*>(data), size);
    if (!engine::parseSkeletonJson(text, gameAtlas(), 0.5f, "fuzz.json", *skeleton)) return 0;
    engine::SkeletonPose pose(skeleton);
    std::vector<engine::SkeletonPose::DrawnRegion> regions;
    for (const engine::Skin& skin : skeleton->skins) {
        pose.setSkin(skin.name);
        for (const engine::Animation& animation : skeleton->animations) {
            // Samples before the start, at it, inside, at the very end and one second past it,
            // where a keyframe search is likeliest to step out of range.
            for (float time : {-1.f, 0.f, animation.duration * 0.37f, animation.duration, animation.duration + 1}) {
                // Starting from the setup pose keeps one sample from building on the last. World
                // transforms follow the applied animation, and the regions are collected from
                // them.
                pose.setToSetupPose();
                pose.apply(animation, time);
                pose.updateWorldTransforms();
                pose.collectRegions(regions);
            }
        }
    }
    return 0;
}
