/*
 * Finds the screen under a scene and turns nodes into names, window points and picture paths that
 * tests can compare. Positions go through the parent's convertToWorldSpace, so a node passed to
 * onScreen or windowBox must have a parent.
 */
#include "support/Screens.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "support/common/Text.h"

namespace testing_support {

std::string typeName(std::type_index type) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence free as the deleter. If it fails, the raw
    // name is returned.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : type.name();
}

std::string screenName(const engine::Node* node) { return node ? typeName(typeid(*node)) : "(none)"; }

engine::Node* screenOfScene(const engine::Scene* scene) {
    return scene && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
}

engine::Vec2 onScreen(const engine::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

engine::Rect windowBox(const engine::Node* node) {
    const engine::Rect box = node->getBoundingBox();
    const engine::Node* parent = node->getParent();
    const engine::Vec2 a = parent->convertToWorldSpace(box.origin);
    const engine::Vec2 b = parent->convertToWorldSpace(box.origin + engine::Vec2(box.size.width, box.size.height));
    // A mirroring parent can swap the corners: x 300 and 200 still give a left edge of 200 and a
    // width of 100.
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

std::string imageOf(const engine::Sprite* sprite) {
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : "(no texture)";
}

// The slash makes the whole file name count: "tree_3_1.png" does not match "/big_tree_3_1.png".
bool showsImage(const engine::Sprite* sprite, const std::string& file) { return endsWith(imageOf(sprite), "/" + file); }

}  // namespace testing_support
