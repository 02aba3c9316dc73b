#include "SceneFlow.h"

#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"

void prepareTappedSceneChange() {
    auto* director = engine::Director::getInstance();
    director->getEventDispatcher()->setEnabled(false);
    director->getTextureCache()->removeAllTextures();
    director->getTextureCache()->removeUnusedTextures();
}
