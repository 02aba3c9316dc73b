#pragma once
// A skeleton from a JSON file and its atlas, posed by animations on numbered tracks (higher
// tracks pose over lower ones). The skeleton's origin is the node's (0, 0). Regions that share
// an atlas page and blend draw as one command.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Types.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/SkeletonPose.h"

namespace engine {

class Texture2D;

class SkeletonAnimation final : public Node {
public:
    // An empty node (no bones, nothing drawn) and one log line when a file is missing or damaged.
    static SkeletonAnimation* createWithJsonFile(const std::string& jsonFile, const std::string& atlasFile,
                                                 float scale = 1);

    // False (and one log line) for a skin the skeleton does not have.
    bool setSkin(const std::string& name);
    // Starts `name` from its beginning on `track`. Without looping it stops on its last frame.
    void setAnimation(int track, const std::string& name, bool loop);

    bool isLoaded() const { return _pose != nullptr; }
    const SkeletonData* getData() const { return _data.get(); }
    std::string getSkinName() const;
    // The animation on the track ("" for none) and its time in seconds (wrapped when looping,
    // held at the end when not).
    std::string getAnimationName(int track) const;
    float getTrackTime(int track) const;
    bool isTrackComplete(int track) const;
    // Bone origin and slot attachment as posed now; the position is in the node's space.
    Vec2 getBonePosition(const std::string& bone) const;
    float getBoneWorldRotation(const std::string& bone) const;  // degrees, counter-clockwise
    std::string getSlotAttachment(const std::string& slot) const;

    void update(float dt) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

private:
    SkeletonAnimation();
    ~SkeletonAnimation() override;
    bool initWithFiles(const std::string& jsonFile, const std::string& atlasFile, float scale);

    struct Track {
        const Animation* animation = nullptr;
        float time = 0;  // seconds since the start, kept within the duration when looping
        bool loop = false;
    };
    float poseTime(const Track& track) const;
    void pose();

    std::shared_ptr<const SkeletonData> _data;
    std::unique_ptr<SkeletonPose> _pose;
    std::vector<RefPtr<Texture2D>> _pages;
    std::map<int, Track> _tracks;
    std::vector<SkeletonPose::DrawnRegion> _regions;
    std::vector<Quad> _quads;
};

}  // namespace engine
