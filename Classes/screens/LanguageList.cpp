#include "screens/LanguageList.h"

#include <algorithm>

#include "DesignFrame.h"
#include "Language.h"
#include "effects/EffectHelpers.h"
#include "engine/action/Actions.h"
#include "engine/input/Touch.h"
#include "engine/locale/Catalogue.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "screens/PictureText.h"

namespace {

// "bg_language.png" is 620 x 560: the heading at its top, the names in three columns below it.
constexpr PictureText kHeadingText{310, 44, 460, 50, 34};
constexpr int kColumns = 3;
constexpr float kFirstRowY = 108, kLastRowY = 520, kColumnWidth = 190, kRowHeightMost = 44;
constexpr float kNameSize = 24;
// The close button over the panel's top right corner, from its centre.
const engine::Vec2 kCloseOffset(290, 260);
const engine::Color3B kNameColour(255, 255, 255), kCurrentColour(255, 222, 89), kHeadingColour(20, 70, 70);

PictureText namePlace(size_t index, size_t count) {
    const size_t rows = (count + kColumns - 1) / kColumns;
    const float rowHeight = rows > 1 ? std::min(kRowHeightMost, (kLastRowY - kFirstRowY) / (rows - 1)) : 0;
    const float x = 310 + (static_cast<float>(index % kColumns) - 1) * kColumnWidth;
    const float y = kFirstRowY + static_cast<float>(index / kColumns) * rowHeight;
    return {x, y, kColumnWidth - 12, std::max(20.0f, rowHeight - 4), kNameSize};
}

}  // namespace

LanguageList* LanguageList::create() { return engine::createWith(new LanguageList(), &LanguageList::init); }

bool LanguageList::init() {
    if (!Layer::init()) return false;
    _overlay = engine::Sprite::create("overlay.png");
    addChild(_overlay, 0);
    _panel = engine::Sprite::create("bg_language.png");
    addChild(_panel, 1);
    _heading = addPictureText(_panel, kHeadingText, kHeadingColour);
    // TRANSLATORS: the heading of the list in which the grown-up picks the game's language.
    _heading->setString(engine::i18n::tr("Language"));
    std::vector<std::string> codes = {""};
    codes.insert(codes.end(), Language::shipped().begin(), Language::shipped().end());
    for (size_t i = 0; i < codes.size(); ++i) {
        const bool current = codes[i] == Language::current();
        engine::Label* name =
            addPictureText(_panel, namePlace(i, codes.size()), current ? kCurrentColour : kNameColour);
        name->setTextLanguage(codes[i]);
        name->setString(Language::nativeName(codes[i]));
        _entries.push_back({codes[i], name});
    }
    _close = engine::Sprite::create("btn_close.png");
    addChild(_close, 2);
    placeNodes();

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) { return onTouchBegan(touch); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void LanguageList::onWindowResized(const engine::Size& windowSize) {
    setContentSize(windowSize);
    placeNodes();
    Layer::onWindowResized(windowSize);
}

// In the window's middle with the close button over its corner, as large as fits up to its
// designed size (so that the whole list shows in a portrait window too), and larger in a larger
// window.
void LanguageList::placeNodes() {
    const DesignFrame frame = DesignFrame::ofWindow();
    const engine::Vec2 centre(kDesignSize.width / 2, kDesignSize.height / 2);
    const float scale =
        frame.controlScale({boxAround({{Anchor::Centre, centre, _panel->getContentSize()},
                                       {Anchor::Centre, centre + kCloseOffset, _close->getContentSize()}})});
    _overlay->setPosition(frame.centre());
    _overlay->setScale(frame.cover(_overlay->getContentSize()));
    _panel->setPosition(frame.place(Anchor::Centre, centre, scale));
    _panel->setScale(scale);
    _close->setPosition(frame.place(Anchor::Centre, centre + kCloseOffset, scale));
    _close->setScale(scale);
}

// The list leaves at the end of the frame's actions, not under the dispatcher delivering this touch.
bool LanguageList::onTouchBegan(engine::Touch* touch) {
    if (getNumberOfRunningActions() > 0) return true;  // already closing
    if (_close->getBoundingBox().containsPoint(convertTouchToNodeSpace(touch))) {
        playSoundEffect("btn.mp3");
        runAction(engine::RemoveSelf::create());
        return true;
    }
    const engine::Vec2 onPanel = _panel->convertToNodeSpace(touch->getLocation());
    for (const Entry& entry : _entries) {
        if (!entry.name->getBoundingBox().containsPoint(onPanel)) continue;
        playSoundEffect("btn.mp3");
        runAction(engine::RemoveSelf::create());
        Language::choose(entry.code);
        return true;
    }
    return true;
}
