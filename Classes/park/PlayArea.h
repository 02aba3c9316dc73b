#pragma once
// The park editor: the park map with its living scenery and every restylable park sprite restored
// to the saved design, the pan-and-zoom layer around it, the picker panel with the thumbnails of
// every category, the hue slider, the toolbar and the first-run help video. Built in one pass by
// init(); split over PlayArea.cpp (assembly, help video), PlayAreaScenery.cpp (the map),
// PlayAreaPicker.cpp (the picker), PlayAreaToolbar.cpp (the toolbar), PlayAreaDusk.cpp (the park
// at dusk) and the three files of touching the park (see that block below).

#include <array>
#include <bitset>
#include <map>
#include <string>
#include <vector>

#include "DesignFrame.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/VideoPlayer.h"
#include "park/ItemCatalogue.h"

class DuskLayer;
class ChildCornerBadge;
class HueManger;
class PanZoomLayer;

namespace children {
struct Animal;
}

namespace engine {
class Event;
class MenuItemImage;
class MenuItemToggle;
class ParticleSystem;
class Scene;
class SkeletonAnimation;
class Sprite;
class Touch;
namespace ui {
class Button;
class ScrollView;
}  // namespace ui
}  // namespace engine

class PlayArea final : public engine::Layer {
public:
    static constexpr int kBoatCount = catalogue::scenery::kBoatCount;
    static constexpr int kCarCount = catalogue::scenery::kCarCount;
    static constexpr int kCloudCount = 5;

    static engine::Scene* createScene();
    static PlayArea* create();
    // The park at dusk from the start (no help video, no music), for the scene that takes the
    // title's place once play time is over.
    static engine::Scene* createSceneAtDusk();
    bool init() override;
    void update(float dt) override;
    // The park lays itself out for the new size at once: the map keeps the point it showed at the
    // window's centre and its zoom, the picker and the toolbar keep their state, every animation
    // under way on the map goes on.
    void onWindowResized(const engine::Size& windowSize) override;

    // Bound to the play area's one-by-one touch listener.
    virtual bool onTouchesBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchesMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchesEnded(engine::Touch* touch, engine::Event* event);

    // The picker. ShowScroll shows the thumbnails of a category that has its own and hides every
    // other; openPicker selects a category and slides the panel and the slider in, showing the
    // thumbnails of the category's picker (walkway 2 shows walkway 1's, trees 2 and 3 tree 1's).
    void ShowScroll(int category);
    void HideScrolls();
    void openPicker(int category);
    void EnableThumbTouch(float dt);

    // A map point (3200 x 2000 park map) in `layerMap`'s coordinates.
    engine::Vec2 mapToLayer(const catalogue::MapPoint& point) const;
    // Xfactor in `layerMap`'s coordinates, which keep the size the park was built for while the
    // layer as a whole follows the window.
    float mapXfactor() const;
    // The fountain water's scale in `layerMap`'s coordinates: the window's width over the map's.
    float waterScale() const;

    // What the park is made of, for the other parts of the park editor and for tests.
    engine::Layer* getLayerMap() const { return layerMap; }
    PanZoomLayer* getPanZoomLayer() const { return panZoomLayer; }
    engine::Sprite* getMapFrame() const { return mapFrame; }
    // The ground, "bg.jpg": the park is only ever seen where it lies.
    engine::Sprite* getBackground() const { return background; }
    const engine::Vec2& getMapScale() const { return mapScale; }
    float getItemScale() const { return itemScale; }
    // nullptr for an unknown category or piece.
    engine::Sprite* parkSprite(catalogue::SpriteRef sprite) const;
    const std::vector<engine::Sprite*>& spritesOf(int category) const;
    HueManger* hueManagerOf(int category) const;
    engine::ParticleSystem* getFountainWater() const { return fountainWater; }
    const std::array<engine::Sprite*, kBoatCount>& getBoats() const { return boats; }
    const std::array<engine::Sprite*, kCarCount>& getCars() const { return cars; }
    const std::array<engine::Sprite*, kCloudCount>& getClouds() const { return clouds; }
    engine::SkeletonAnimation* getButterfly() const { return butterfly; }
    const std::vector<engine::Vec2>& getCarPathA() const { return carPathA; }
    const std::vector<engine::Vec2>& getCarPathB() const { return carPathB; }

    int getSelectedCategory() const { return selectedCategory; }
    // The panel and the slider are in (or on their way in).
    bool isPickerOpen() const { return pickerOpen; }
    int getVariantCount(int category) const;
    engine::Layer* getPanelLayer() const { return panelLayer; }
    engine::Sprite* getSidePanel() const { return sidePanel; }
    engine::Sprite* getCloseButton() const { return closeButton; }
    engine::ui::ScrollView* getThumbScroll() const { return thumbScroll; }
    // nullptr for a category without thumbnails of its own or a variant beyond its count.
    engine::ui::Button* thumbButton(int category, int variant) const;
    const engine::Size& getThumbCellSize() const { return thumbCellSize; }
    bool isThumbTouchLocked() const { return thumbTouchLocked; }
    engine::ui::Slider* getHueSlider() const { return hueSlider; }

    engine::MenuItemImage* getSettingsItem() const { return settingsItem; }
    engine::MenuItemImage* getBackItem() const { return backItem; }
    engine::MenuItemImage* getSaveItem() const { return saveItem; }
    engine::MenuItemToggle* getViewToggle() const { return viewToggle; }
    engine::Sprite* getResetButton() const { return resetButton; }
    // Slots 1..4 in window points.
    engine::Vec2 toolbarSlot(int slot) const;
    bool isToolbarOpen() const { return toolbarOpen; }
    bool isPreviewMode() const { return previewMode; }

    // The park at dusk, once play time is over (PlayTime): the map takes the evening's colour over
    // DuskLayer::kFadeSeconds (its ground, scenery and items alike; the toolbar is no part of
    // it), the picker closes, the controls and a save celebration go, and the resting layer lies
    // over it all under the park's popup tag, so the park takes no touch. Waking undoes it and the
    // park's music plays again.
    void restAtDusk();
    void wakeFromDusk();
    bool isAtDusk() const { return duskLayer != nullptr; }
    DuskLayer* getDuskLayer() const { return duskLayer; }

    engine::Layer* getVideoLayer() const { return videoLayer; }
    // The first-run help video while it plays; nullptr otherwise.
    engine::ui::VideoPlayer* getVideoPlayer() const { return videoPlayer; }

private:
    PlayArea() = default;
    ~PlayArea() override;

    // Assembly steps (PlayArea.cpp).
    void computeScreenFit();
    // The control scale for the window's size, and every control at its place.
    void layOutControls();
    void createChildBadge();
    void playBackgroundMusic();
    void createHueManagers();
    void createHelpVideo();
    void placeHelpVideo();
    void videoEventCallback(engine::Ref* sender, engine::ui::VideoPlayer::EventType type);
    // The touch guard shared by the three handlers: a popup is open, the preview is on, or the
    // help video is showing.
    bool ignoresTouches() const;
    bool isHelpVideoShowing() const;

    // The park map (PlayAreaScenery.cpp).
    void createLayerMap();
    void createWind();
    void createMapFrame();
    void createBoats();
    void createCars();
    void createCarRoutes();
    void driveCars();
    void createBackground();
    void createButterfly();
    void createClouds();
    void createParkSprites();
    engine::Sprite* createParkSprite(catalogue::SpriteRef sprite);
    void restoreSavedDesign(catalogue::SpriteRef ref, engine::Sprite* sprite);
    void createFountainWater();
    // The water comes out of the spout of the fountain that shows.
    void placeFountainWater();
    void swayTrees();
    void createPanZoomLayer();
    // Scales and moves the map layer as a whole to where a park built for the window's size would
    // have it, and bounds the pan and zoom to the ground.
    void fitMapToWindow();
    // The pan and zoom layer moves so that the map point `layerPoint` shows at the window's centre.
    void lookAt(const engine::Vec2& layerPoint);
    // The stored variant and tint as the park shows them: an unusable stored value is shown as
    // the default and reported once per play area (the store keeps it until the player changes it).
    int shownVariant(int category);
    float shownHue(int category);

    // The picker (PlayAreaPicker.cpp).
    void createPickerPanel();
    void createThumbScroll();
    void createThumbButtons();
    void createHueSlider();
    // The panel, its thumbnails and the slider at their places for the window's size; the panel
    // and the slider stand where the picker's state puts them.
    void placePicker();
    void placeThumbButtons();
    // Where the picker's controls stand at 1024 x 768: the close button, the thumbnails' column and
    // the slider.
    std::vector<DesignBox> pickerBoxes() const;
    engine::Vec2 panelPosition(bool open) const;
    engine::Vec2 sliderPosition(bool open) const;
    // The close button's check, on touch-down at `location` (play-area coordinates).
    void closePickerIfCloseButtonTouched(const engine::Vec2& location);
    bool isPanelOpenAndResting() const;
    void onOptionButtonCallback(engine::Ref* sender);
    void sliderEvent(engine::Ref* sender, engine::ui::Slider::EventType type);

    // The toolbar (PlayAreaToolbar.cpp).
    void computeToolbarSlots();
    engine::Vec2 resetHome() const;
    std::vector<DesignBox> toolbarBoxes() const;
    void createToolbar();
    void arrangeToolbarByAgeGroup();
    void createResetButton();
    // Every toolbar item at its slot for the window's size and the toolbar's state.
    void placeToolbar();
    void menuSettingsCallback(engine::Ref* sender);
    void menuChooseOptionCallback(engine::Ref* sender);
    void menuShareCallbackAndroid(engine::Ref* sender);
    void menuPreviewCallback(engine::Ref* sender);
    // Toolbar
    // The reset button's check on touch-down at `location` (play-area coordinates); true when it
    // takes the touch.
    bool resetCheck(const engine::Vec2& location);
    // Every category back to its first variant without tint, then the park reloads.
    void ResetGarden();
    bool toolbarIgnoresTaps() const;
    void unfoldToolbar();
    void foldToolbar();
    // The panel and the slider jump to their closed places.
    void closePickerAtOnce();
    // The steps of a save after the capture: the written picture goes to the host's gallery, and
    // the host's answer opens the celebration or leaves the error alone.
    // The picture of `child`'s park.
    void pictureWritten(const std::string& path, bool written, const children::Animal& child);
    // False while the host has not answered.
    bool takeGalleryAnswerOnce();
    void celebrateSavedPicture();

    // Nodes below are kept alive by the scene graph; the hue managers and the car routes are the
    // play area's own.
    engine::Layer* layerMap = nullptr;
    PanZoomLayer* panZoomLayer = nullptr;
    engine::Sprite* mapFrame = nullptr;
    engine::Sprite* background = nullptr;
    // As built: the map layer's own coordinates keep them, whatever the window's size since.
    engine::Vec2 mapScale;
    float itemScale = 1;
    std::array<std::vector<engine::Sprite*>, catalogue::kCategoryCount> categorySprites;
    engine::ParticleSystem* fountainWater = nullptr;
    std::array<engine::RefPtr<HueManger>, catalogue::kCategoryCount> hueManagers;
    std::array<engine::Sprite*, kBoatCount> boats{};
    std::array<engine::Sprite*, kCarCount> cars{};
    std::array<engine::Sprite*, kCloudCount> clouds{};
    engine::SkeletonAnimation* butterfly = nullptr;
    std::vector<engine::Vec2> carPathA, carPathB;
    std::bitset<catalogue::kCategoryCount + 1> variantReported, hueReported;
    // The toolbar's, the picker's and the slider's, for the window's size.
    float controlScale = 1;
    // The animal of the child whose park it is, in a home of two or more children.
    ChildCornerBadge* childBadge = nullptr;

    int selectedCategory = 0;
    bool pickerOpen = false;
    int shownPickerCategory = 0;  // whose thumbnails show in the panel
    std::array<int, catalogue::kCategoryCount> variantCount{};
    engine::Layer* panelLayer = nullptr;
    engine::Sprite* sidePanel = nullptr;
    engine::Sprite* closeButton = nullptr;
    engine::ui::ScrollView* thumbScroll = nullptr;
    std::array<std::vector<engine::ui::Button*>, catalogue::kCategoryCount> thumbButtons;
    engine::Size thumbCellSize;
    bool thumbTouchLocked = false;
    engine::ui::Slider* hueSlider = nullptr;

    engine::MenuItemImage* settingsItem = nullptr;
    engine::MenuItemImage* backItem = nullptr;
    engine::MenuItemImage* saveItem = nullptr;
    engine::MenuItemToggle* viewToggle = nullptr;
    engine::Sprite* resetButton = nullptr;
    engine::Vec2 toolbarSlot1, toolbarSlot2, toolbarSlot3, toolbarSlot4;
    bool toolbarOpen = false;
    bool previewMode = false;
    bool savingPicture = false;  // from the save tap until the picture is kept or lost

    bool builtAtDusk = false;
    DuskLayer* duskLayer = nullptr;

    engine::Layer* videoLayer = nullptr;
    engine::Sprite* videoBackdrop = nullptr;
    engine::ui::VideoPlayer* videoPlayer = nullptr;

    // Touching the park: scenery taps and item selection (PlayAreaTouch.cpp), applying a chosen
    // variant (PlayAreaVariant.cpp), the hue slider (PlayAreaHue.cpp).
public:
    // Re-skins every sprite of `selectedCategory` with the stored variant; the argument is unused.
    void ApplyTexture(int unused);
    // Sparkles on a park sprite, after a pop (shrink to nothing, bounce back) when `animate`.
    void ShowParticle(engine::Node* node, bool animate);
    // Counted variant changes of this play area; every third one after the first brings a voice.
    int getPraiseCounter() const { return praiseCounter; }

private:
    // A finger the play area holds: where it went down (play-area coordinates) and whether it has
    // strayed a tap's distance from there since.
    struct TouchStart {
        engine::Vec2 point;
        bool moved = false;
    };
    bool isTap(const engine::Touch* touch, const TouchStart& start) const;
    bool tapsCloud(engine::Touch* touch);
    bool tapsCar(engine::Touch* touch);
    bool tapsBoat(engine::Touch* touch);
    bool tapsParkItem(engine::Touch* touch);
    void burstCloud(engine::Sprite* cloud);
    void rainFrom(engine::Sprite* cloud);
    bool passesTap(const catalogue::Category& category, engine::Sprite* sprite, engine::Touch* touch) const;
    void reactToItemTap(const catalogue::Category& category, engine::Sprite* sprite);
    void moveFountainWater();
    void playSoundStep();

    std::map<int, TouchStart> touchStarts;  // by touch id, from touch-down to touch-up
    int praiseCounter = 0;
};
