// Animate shows pictures in turn on a sprite, with real textures on the offscreen GL context.

#include <gtest/gtest.h>

#include "engine/action/Actions.h"
#include "engine/image/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/Harness.h"

using namespace engine;

namespace {

// Pictures of distinct sizes, so the sprite's content size tells which one it shows.
std::string writePicture(const testing_support::TempDir& dir, const std::string& name, int width, int height) {
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.assign(size_t(width) * height * 4, 200);
    std::string path = dir.file(name);
    EXPECT_TRUE(savePng(image, path));
    return path;
}

TEST(Animate, ShowsEachPictureForItsDelayAndKeepsTheLast) {
    testing_support::Harness harness(Size(64, 64));
    std::string first = writePicture(harness.home(), "frame1.png", 4, 2);
    std::string second = writePicture(harness.home(), "frame2.png", 8, 6);
    std::string changed = writePicture(harness.home(), "changed.png", 10, 3);

    Scene* scene = Scene::create();
    Sprite* sprite = Sprite::create(first);
    scene->addChild(sprite);
    harness.run(scene);

    struct Step {
        int frames;
        Size shown;
    };
    // 0.1 s a picture at 1/60 s a frame: the start tick shows the first, 6 frames later the second.
    sprite->runAction(Animate::create({first, second}, 0.1f));
    const Step steps[] = {{1, Size(4, 2)}, {5, Size(4, 2)}, {1, Size(8, 6)}, {10, Size(8, 6)}};
    for (const Step& step : steps) {
        harness.step(step.frames);
        EXPECT_EQ(sprite->getContentSize(), step.shown);
    }
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);

    // The one-picture change after a delay, as the game's image change does it.
    sprite->runAction(Sequence::create(DelayTime::create(0.5f), Animate::create({changed}, 0.1f)));
    harness.step(30);
    EXPECT_EQ(sprite->getContentSize(), Size(8, 6));
    harness.step(1);
    EXPECT_EQ(sprite->getContentSize(), Size(10, 3));
    harness.step(10);
    EXPECT_EQ(sprite->getContentSize(), Size(10, 3));
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST(Animate, LeavesANodeThatIsNotASpriteAlone) {
    testing_support::Harness harness(Size(64, 64));
    Scene* scene = Scene::create();
    Node* node = Node::create();
    node->setContentSize(Size(5, 5));
    scene->addChild(node);
    harness.run(scene);
    node->runAction(Animate::create({writePicture(harness.home(), "a.png", 4, 2)}, 0.1f));
    harness.step(10);
    EXPECT_EQ(node->getContentSize(), Size(5, 5));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

}  // namespace
