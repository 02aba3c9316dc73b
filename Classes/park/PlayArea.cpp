/*
 * Assembles the park editor, keeps it laid out for the window and runs the first-run help video.
 * init() measures the window first, then builds the map, the picker, the slider and the toolbar,
 * and only then lays the controls out, because their common scale is worked out from the sizes of
 * controls that must already exist. A resize repeats the layout steps on the same nodes without
 * rebuilding them. builtAtDusk has to be set before init() runs, since init() leaves out the music
 * and the video by it.
 */
#include "park/PlayArea.h"

#include "DesignFrame.h"
#include "GameConstants.h"
#include "Language.h"
#include "children/Family.h"
#include "effects/EffectHelpers.h"
#include "engine/action/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/Touch.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "park/ChildCornerBadge.h"
#include "park/HueManger.h"
#include "park/PanZoomLayer.h"

namespace {

// Set once the first-run help video has been shown on this installation.
constexpr const char* kHelpShownKey = "ShowHInt";
constexpr int kChildBadgeZ = 12;  // over the colour bar, under the picker

}  // namespace

// A play area that could not be created leaves the scene empty; the caller still gets a scene.
engine::Scene* PlayArea::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (PlayArea* layer = create()) scene->addChild(layer);
    return scene;
}

PlayArea* PlayArea::create() { return engine::createWith(new PlayArea(), &PlayArea::init); }

// Defined here, where HueManger is a complete type: the header only declares it, and the
// hueManagers references are released on destruction.
PlayArea::~PlayArea() = default;

bool PlayArea::init() {
    if (!Layer::init()) return false;
    toolbarOpen = false;
    computeScreenFit();
    if (!builtAtDusk) playBackgroundMusic();
    listenToOneFinger(this);
    createHueManagers();

    createLayerMap();
    createWind();
    layerMap->setAnchorPoint(engine::Vec2(0, 0));
    layerMap->setPosition(engine::Vec2(0, 0));
    engine::log("layerMap->getPosition() = %f,%f", layerMap->getPosition().x, layerMap->getPosition().y);
    createMapFrame();
    createBoats();
    createCars();
    createCarRoutes();
    driveCars();
    createBackground();
    createButterfly();
    createClouds();
    // Has to be filled before createThumbButtons(), which builds this many buttons for a category.
    // Numbers start at 1, so category 1 is kept at index 0.
    for (const catalogue::Category& category : catalogue::categories())
        variantCount[category.number - 1] = category.variantCount;
    createParkSprites();  // the fountain's water comes with the fountain
    swayTrees();
    createPanZoomLayer();

    createPickerPanel();
    createHueSlider();
    createToolbar();
    arrangeToolbarByAgeGroup();
    createResetButton();
    createChildBadge();
    layOutControls();
    createHelpVideo();
    // Comes after layOutControls(), which sets the control scale and the cell size that
    // ShowScroll() multiplies by. selectedCategory stays 0 and the panel stays closed.
    ShowScroll(catalogue::categories().front().number);  // the closed picker holds the first category's column

    scheduleUpdate();
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    return true;
}

void PlayArea::update(float) {}

void PlayArea::onWindowResized(const engine::Size& windowSize) {
    const engine::Size before = getContentSize();
    // Read before anything below moves or scales the map; afterwards the old centre could no
    // longer be traced back to its map point.
    const engine::Vec2 shownAtCentre = layerMap->convertToNodeSpace(engine::Vec2(before.width / 2, before.height / 2));
    // The zoom counts from the smallest one, which the window's shape decides.
    const float zoom = panZoomLayer->getScale() / panZoomLayer->GetMinScale();
    setContentSize(windowSize);
    fitMapToWindow();
    // fitMapToWindow() has to come first so that the smallest zoom is the new window's. A map at
    // scale 1.5 over a smallest of 1 has zoom 1.5; if the smallest is now 1.2, it gets 1.8.
    // lookAt() follows, because scaling shifts what lies at the centre.
    panZoomLayer->setScale(zoom * panZoomLayer->GetMinScale());
    lookAt(shownAtCentre);
    layOutControls();
    placeHelpVideo();
    Layer::onWindowResized(windowSize);
}

// One scale for the toolbar, the picker and the slider: as large as the window has room for up to
// their designed size, and larger in a larger window.
void PlayArea::layOutControls() {
    // Toolbar and picker boxes go into one list, so the tightest of them limits the scale of all
    // the controls.
    std::vector<DesignBox> boxes = toolbarBoxes();
    for (const DesignBox& box : pickerBoxes()) boxes.push_back(box);
    controlScale = DesignFrame::ofWindow().controlScale(boxes);
    placePicker();
    placeToolbar();
    if (childBadge) childBadge->place(controlScale);
}

// With fewer than two children childBadge stays null, which layOutControls() checks for.
void PlayArea::createChildBadge() {
    if (children::family().size() < 2) return;
    childBadge = ChildCornerBadge::create(children::currentChild());
    addChild(childBadge, kChildBadgeZ);
}

// Each axis is fitted on its own, so the map may be stretched, while items get the mean of the two
// factors as a single scale. A 1024 x 768 window over the 3200 x 2000 map gives 0.32 and 0.384,
// and items 0.352.
void PlayArea::computeScreenFit() {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    mapScale = engine::Vec2(window.width / catalogue::kMapSize.x, window.height / catalogue::kMapSize.y);
    itemScale = (mapScale.x + mapScale.y) / 2;
}

void PlayArea::playBackgroundMusic() {
    const char* track = engine::randomInt(1, 2) == 1 ? "game_bg_1.mp3" : "game_bg_2.mp3";
    engine::AudioEngine::getInstance()->playBackgroundMusic(track, true);
}

void PlayArea::createHueManagers() {
    for (engine::RefPtr<HueManger>& manager : hueManagers) manager = HueManger::create();
}

// The layer is made even when there is no video to show, since isHelpVideoShowing() reads its
// position without a null check.
void PlayArea::createHelpVideo() {
    videoLayer = engine::Layer::create();
    addChild(videoLayer, kVideoLayerZOrder);
    videoLayer->setPosition(kParkedLayer);
    engine::UserDefault* store = engine::UserDefault::getInstance();
    if (builtAtDusk || store->getBoolForKey(kHelpShownKey, false)) return;

    videoBackdrop = engine::Sprite::create("title_bg.jpg");
    videoBackdrop->setColor(engine::Color3B::BLACK);
    videoLayer->addChild(videoBackdrop);
    // Stored and flushed before playback starts, so a video that is cut short does not come back
    // at the next start.
    store->setBoolForKey(kHelpShownKey, true);
    store->flush();

    videoPlayer = engine::ui::VideoPlayer::create();
    videoPlayer->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    placeHelpVideo();
    videoPlayer->setFileName(Language::localisedFileOrEnglish("help_video.mp4"));
    videoLayer->addChild(videoPlayer);
    videoPlayer->addEventListener(
        [this](engine::Ref* sender, engine::ui::VideoPlayer::EventType type) { videoEventCallback(sender, type); });
    videoPlayer->play();
    videoPlayer->setKeepAspectRatioEnabled(true);
    videoPlayer->setTouchEnabled(false);
    videoLayer->setPosition(engine::Vec2(0, 0));
}

// The black backdrop fills the window; the video, as large as the window, stands at its centre.
void PlayArea::placeHelpVideo() {
    // Both pointers are null when the video was never built. Once it has finished only the
    // backdrop is left, and it goes on being placed in the parked layer.
    if (videoBackdrop) {
        const DesignFrame frame = DesignFrame::ofWindow();
        videoBackdrop->setPosition(frame.centre());
        videoBackdrop->setScale(frame.cover(videoBackdrop->getContentSize()));
    }
    if (!videoPlayer) return;
    engine::Director* director = engine::Director::getInstance();
    videoPlayer->setPosition(director->getVisibleOrigin() +
                             engine::Vec2(director->getVisibleSize().width / 2, director->getVisibleSize().height / 2));
    videoPlayer->setContentSize(director->getWinSize());
}

void PlayArea::videoEventCallback(engine::Ref*, engine::ui::VideoPlayer::EventType type) {
    using EventType = engine::ui::VideoPlayer::EventType;
    switch (type) {
    case EventType::PLAYING: engine::log("videoEventCallback: PLAYING"); break;
    case EventType::PAUSED: engine::log("videoEventCallback: PAUSED"); break;
    case EventType::STOPPED: engine::log("videoEventCallback: STOPPED"); break;
    case EventType::COMPLETED:
        // A repeated COMPLETED finds the pointer already cleared and does nothing.
        if (!videoPlayer) return;
        videoLayer->setPosition(kParkedLayer);
        videoPlayer->stop();
        // The player is the sender of this event, so it is removed a second later and not inside
        // its own callback. The pointer is cleared at once, and later layouts no longer touch the
        // departing node.
        videoPlayer->runAction(engine::Sequence::create(engine::DelayTime::create(1), engine::RemoveSelf::create()));
        videoPlayer = nullptr;
        engine::log("videoEventCallback: COMPLETED");
        break;
    }
}

// The layer's x is the flag: exactly 0 while the video shows, kParkedLayer's x otherwise.
bool PlayArea::isHelpVideoShowing() const { return videoLayer->getPositionX() == 0; }
