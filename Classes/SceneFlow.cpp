#include "SceneFlow.h"

#include "engine/input/EventDispatcher.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

void prepareTappedSceneChange() {
    auto* director = engine::Director::getInstance();
    director->getEventDispatcher()->setEnabled(false);
    director->getTextureCache()->removeAllTextures();
    director->getTextureCache()->removeUnusedTextures();
}
