// A pressed thumbnail: the variant is stored for the open category and, in the same save, for the
// categories that always share its choice; then every sprite the category reaches pops and/or
// sparkles into the new image. Most categories end with a sound, and every third such change
// after the first with a spoken praise.

#include "park/PlayArea.h"

#include <array>

#include "GameConstants.h"
#include "Language.h"
#include "effects/EffectHelpers.h"
#include "engine/action/Actions.h"
#include "engine/action/Eases.h"
#include "engine/base/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "platform/NativeInterface.h"

namespace {

// Presses are locked out this long after an accepted one (as long as the pop lasts).
constexpr float kThumbLockSeconds = 0.6f;
constexpr float kShrinkSeconds = 0.1f;
constexpr float kBounceBackSeconds = 0.5f;
constexpr int kSparklesZ = 99;

constexpr std::array<const char*, 12> kPraiseVoices{
    "Awesome.mp3", "Excellent.mp3",  "Fantabulous.mp3", "Great.mp3",  "Incredible.mp3", "Keep it up.mp3",
    "Lovely.mp3",  "Marvellous.mp3", "Outstanding.mp3", "Superb.mp3", "Very Good.mp3",  "Wonderful.mp3",
};
// A voice comes with every third counted change, never with the first.
constexpr int kPraiseEvery = 3;

// Shrinks to nothing and bounces back to `scale`.
engine::Action* pop(float scale) {
    return engine::Sequence::create(engine::ScaleTo::create(kShrinkSeconds, 0),
                                    engine::EaseBounceOut::create(engine::ScaleTo::create(kBounceBackSeconds, scale)));
}

}  // namespace

void PlayArea::onOptionButtonCallback(engine::Ref* sender) {
    const auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button) return;
    const int variant = button->getTag();
    if (getChildByTag(kParkPopupTag) || thumbTouchLocked || isHelpVideoShowing()) return;

    thumbTouchLocked = true;
    scheduleOnce([this](float dt) { EnableThumbTouch(dt); }, kThumbLockSeconds, "EnableThumbTouch");
    DesignChanges choice;
    for (int category : catalogue::category(selectedCategory).variantSavedFor) choice.itemNumber(category, variant);
    choice.save();
    ApplyTexture(0);
}

void PlayArea::ApplyTexture(int) {
    const catalogue::Category& category = catalogue::category(selectedCategory);
    const bool animate = category.variantEffect == catalogue::VariantEffect::PopAndSparkle;
    for (const catalogue::SpriteUse& use : category.changedSprites) {
        engine::Sprite* sprite = parkSprite(use.sprite);
        if (!sprite) continue;
        ShowParticle(sprite, animate);  // placed by the old picture's size
        sprite->setTexture(catalogue::parkImageName(use.sprite, shownVariant(use.valueOf)));
    }
    if (category.hasFountainWater) moveFountainWater();
    if (category.endsWithSoundStep) playSoundStep();
}

void PlayArea::ShowParticle(engine::Node* node, bool animate) {
    if (animate) node->runAction(pop(itemScale));
    const engine::Size size = node->getContentSize();
    AddParticle(node, "Sparkling.plist", engine::Vec2(size.width * 0.5f, size.height * 0.5f), false, true, kSparklesZ);
}

// The water bounces back to its own scale and comes out of the new fountain's spout.
void PlayArea::moveFountainWater() {
    fountainWater->runAction(pop(waterScale()));
    placeFountainWater();
}

void PlayArea::playSoundStep() {
    const int counted = praiseCounter;
    if (counted != 0 && counted % kPraiseEvery == 0) {
        // In the current language's voice; a language espeak-ng has no voice for says nothing.
        const std::string voice =
            Language::localisedFile(kPraiseVoices[engine::randomInt(1, int(kPraiseVoices.size())) - 1]);
        if (engine::FileUtils::getInstance()->isFileExist(voice)) playVoice(voice);
    }
    ++praiseCounter;
    playSoundEffect("particle.mp3");
}
