#pragma once
// Reaching the game's screens and their nodes as a test sees them: the screen that runs (the
// running scene's first child, as every screen of the game is laid out), and where a node stands
// in window points (origin bottom left), as a finger would touch it.

#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "engine/base/Math.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {
class Sprite;
}

namespace testing_support {

// A test asked for one screen while another ran (or none). Thrown, so that the test fails where
// it asked, with this message, instead of following a null pointer; the test framework reports
// it as the test's failure.
class WrongScreen final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The readable name of a type, or of the dynamic type of a node ("(none)" for no node).
std::string typeName(std::type_index type);
std::string screenName(const engine::Node* node);

// The screen of `scene` (its first child), nullptr for none.
engine::Node* screenOfScene(const engine::Scene* scene);

// The screen of `scene`, which must be a T.
template <typename T>
T& screenOf(const engine::Scene* scene) {
    engine::Node* screen = screenOfScene(scene);
    if (auto* wanted = dynamic_cast<T*>(screen)) return *wanted;
    throw WrongScreen("expected the screen " + typeName(typeid(T)) + ", but " +
                      (scene ? "the scene shows " + screenName(screen) : std::string("there is no scene")));
}

// The screen that runs now, which must be a T.
template <typename T>
T& runningScreen() {
    return screenOf<T>(engine::Director::getInstance()->getRunningScene());
}

// The screen that runs now when it is a T; nullptr when another one runs, or none.
template <typename T>
T* screenIfRunning() {
    return dynamic_cast<T*>(screenOfScene(engine::Director::getInstance()->getRunningScene()));
}

// The window point of a node's position (a sprite's centre, a button's middle).
engine::Vec2 onScreen(const engine::Node* node);
// A node's rectangle in window points.
engine::Rect windowBox(const engine::Node* node);

// The path of the picture a sprite shows, "(no texture)" when it shows none.
std::string imageOf(const engine::Sprite* sprite);
// Whether a sprite shows the picture file `file` (a name like "tree_3_1.png").
bool showsImage(const engine::Sprite* sprite, const std::string& file);

}  // namespace testing_support
