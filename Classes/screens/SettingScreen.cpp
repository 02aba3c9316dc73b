/*
 * Builds the settings panel, lays it out for the window and the reading direction, and answers its
 * touches. init makes the nodes without places, relabel fills in their texts and placeNodes gives
 * them position and scale; a change of language or window size runs those later steps again on the
 * same nodes. groups() is the one list of which control stands in which group, and the layout and
 * the accessors read it. _scale and _mirrored are set at the start of placeNodes and used by
 * placeAt and the press pulse, so they must be current before either runs. Touches act when the
 * finger goes down, and the sliders report through levelEvent.
 */
#include "screens/SettingScreen.h"

#include <iterator>

#include "ChildLock.h"
#include "DesignFrame.h"
#include "GameConstants.h"
#include "Language.h"
#include "children/Animals.h"
#include "effects/EffectHelpers.h"
#include "engine/action/Actions.h"
#include "engine/app/Application.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "platform/GameServices.h"
#include "platform/NativeInterface.h"
#include "screens/EarlierParksPanel.h"
#include "screens/FamilyPanel.h"
#include "screens/LanguageList.h"
#include "screens/PlayTimePanel.h"
#include "screens/StretchedBoard.h"

namespace {

// On a phone the video is a platform view above the whole game; here it is drawn by the game,
// so it goes just above its backdrop.
constexpr int kVideoZOrder = kVideoLayerZOrder + 1;
// Passed through Language when a player is made, so the film follows the language current at that
// moment.
const char* const kHowToPlayVideo = "help_video.mp4";

// The panel in design units at its scale, from its centre: a board with the heading and close in
// its top band, the line about saving under them, and the groups in columns below, each a card
// with its heading and its rows, a control at the row's start and its caption beside it.
constexpr float kGroupWidth = 300, kRowHeight = 84, kGroupHeadingHeight = 40, kGroupPad = 12;
constexpr float kCaptionGap = 10;  // between a control and its caption
// The board's frame keeps kBoardPad from the groups, a little more at its thicker foot.
constexpr float kColumnGap = 16, kBoardPad = 28, kBoardFoot = 36, kTopBand = 64, kSaveLineHeight = 34;
constexpr float kCloseSize = SettingScreen::kCloseSize, kWindowMargin = 12, kHeadingHeight = 40;
constexpr float kCaptionSize = 24, kLevelCaptionSize = 20, kHeadingSize = 36, kGroupHeadingSize = 22;
constexpr float kBoardEdge = 72, kCardEdge = 30;  // the pictures' corners, as assetgen draws them
// 300 - 2 * 12 - 64 - 10 = 202 units, what a row has left beside its button.
constexpr float kCaptionWidth = kGroupWidth - 2 * kGroupPad - SettingScreen::kButtonSize - kCaptionGap;
// 76 units high in a row of 84, so captions of neighbouring rows stay 8 units apart.
const engine::Size kCaptionBox(kCaptionWidth, kRowHeight - 8);
// A sound level's caption over its slider, both beside its icon.
const engine::Size kLevelCaptionBox(kCaptionWidth, 26);
// The point that placeAt adds its offsets to; the layout code itself counts from (0, 0) at the
// panel's centre.
const engine::Vec2 kPanelCentre(512, 384);
const engine::Color3B kCaptionColour(96, 64, 40);
const engine::Color3B kHeadingColour(30, 84, 40);
constexpr int kPageZOrder = kVideoLayerZOrder - 2;  // under the list of languages and the video

// TRANSLATORS: the headings of the grown-ups' panel's three groups of controls.
const char* const kGroupTexts[] = {NC_("panel group", "Family"), NC_("panel group", "Sound"),
                                   NC_("panel group", "Game")};
// TRANSLATORS: the captions of the three sound levels, each a slider from silent to full; the
// voice is the spoken praise the child hears.
const char* const kLevelTexts[] = {NC_("sound level", "Music"), NC_("sound level", "Sounds"),
                                   NC_("sound level", "Spoken praise")};
// A grown-up letting go of a level hears it: a sound the child hears often, or a praise.
const char* const kSoundsSample = "particle.mp3";
// A name to be localised first; levelEvent checks that the resulting file exists before it plays
// it.
const char* const kVoiceSample = "Great.mp3";

// Changes the store cannot take wait until it can; the grown-up learns why they are not saved
// yet, and whether the last game had to lose some.
struct SaveProblemText {
    // Compared with what the store reports; the first entry that matches wins.
    engine::SaveProblem problem;
    const char* text;
};
// A problem without an entry here shows no text of its own: saveProblemText then goes on to the
// changes lost at the last close. A new kind of problem needs its line in this table.
const SaveProblemText kSaveProblemTexts[] = {
    {engine::SaveProblem::StoreBusy, N_("Not saved yet: another program is using the park's file.")},
    {engine::SaveProblem::NoSpace, N_("The park could not be saved: the device is full.")},
    {engine::SaveProblem::NoPermission, N_("The park could not be saved: its file may not be written.")},
    {engine::SaveProblem::WriteError, N_("The park could not be saved: the storage failed.")},
    {engine::SaveProblem::PathTooLong, N_("The park could not be saved: its folder's path is too long.")},
};
// Shown only while no listed problem is present.
const char* const kLostAtLastCloseText = N_("Some changes of the last game could not be saved.");

// A problem that exists now goes before the loss at the last close, as the line has room for one
// message. The result is empty when there is neither, which leaves the line blank. The text is
// translated on each call, so it follows a change of language.
std::string saveProblemText() {
    const engine::UserDefault* store = engine::UserDefault::getInstance();
    const engine::SaveProblem problem = store->saveProblem();
    for (const SaveProblemText& entry : kSaveProblemTexts)
        if (entry.problem == problem) return engine::i18n::tr(entry.text);
    return store->changesLostAtLastClose() ? engine::i18n::tr(kLostAtLastCloseText) : "";
}

// The bounding box is in the coordinates of the button's parent, so the location must be in the
// panel's own space and the button a direct child of the panel.
bool contains(const engine::Node* button, const engine::Vec2& location) {
    return button->getBoundingBox().containsPoint(location);
}

// Three rows give 24 + 40 + 3 * 84 = 316 units, five rows 484. placeNodes uses it to choose the
// columns and placeGroup to size the card, so the two agree.
float groupHeight(size_t rows) { return 2 * kGroupPad + kGroupHeadingHeight + float(rows) * kRowHeight; }

}  // namespace

SettingScreen* SettingScreen::create() { return engine::createWith(new SettingScreen(), &SettingScreen::init); }

// The nodes are made from back to front: the overlay, the board, the cards, then what stands on
// them. A board or card that cannot be made ends init with false.
bool SettingScreen::init() {
    if (!Layer::init()) return false;
    registerTouchListener();

    _overlay = createSprite(this, "overlay.png", engine::Vec2(), engine::Node::INVALID_TAG, 0);
    _panel = StretchedBoard::create("bg_setting.png", kBoardEdge);
    if (!_panel) return false;
    addChild(_panel);
    // One card and one heading for each text, added in the same order, because placeGroup finds
    // both by the group's index.
    for (size_t group = 0; group < std::size(kGroupTexts); ++group) {
        StretchedBoard* card = StretchedBoard::create("bg_setting_group.png", kCardEdge);
        if (!card) return false;
        addChild(card);
        _cards.push_back(card);
        _groupHeadings.push_back(addCaption(kGroupHeadingSize, engine::Size(kGroupWidth - 2 * kGroupPad, 32)));
        _groupHeadings.back()->setHorizontalAlignment(engine::TextHAlignment::CENTER);
        _groupHeadings.back()->setColor(kHeadingColour);
    }

    // Every button starts at the origin in its picture's own size; placeNodes gives it its place
    // and scale.
    _howToPlay = createSprite(this, "btn_how_to_play.png", engine::Vec2(), 0, 0);
    _rate = createSprite(this, "btn_rate.png", engine::Vec2(), 0, 0);
    _moreApps = createSprite(this, "btn_more_app.png", engine::Vec2(), 0, 0);
    _close = createSprite(this, "btn_close.png", engine::Vec2(), 0, 0);
    _lock = createSprite(this, "btn_for_parent.png", engine::Vec2(), 0, 0);
    _quit = createSprite(this, "btn_back.png", engine::Vec2(), 0, 0);
    _language = createSprite(this, "btn_language.png", engine::Vec2(), 0, 0);
    _children = createSprite(this, children::kAddChildPicture, engine::Vec2(), 0, 0);
    _earlierParks = createSprite(this, "btn_bring_back.png", engine::Vec2(), 0, 0);
    _playTime = createSprite(this, "btn_play_time.png", engine::Vec2(), 0, 0);
    // The loop goes over the addresses of the members, so each new label is stored in its member.
    for (engine::Label** caption : {&_howToPlayCaption, &_moreAppsCaption, &_rateCaption, &_lockCaption, &_quitCaption,
                                    &_languageCaption, &_childrenCaption, &_earlierParksCaption, &_playTimeCaption})
        *caption = addCaption(kCaptionSize, kCaptionBox);
    // In the order of _levels and kLevelTexts, which are read with the same index.
    const char* const icons[] = {"icon_music.png", "icon_sounds.png", "icon_voice.png"};
    for (size_t i = 0; i < std::size(_levels); ++i) buildLevel(_levels[i], icons[i]);
    _heading = addCaption(kHeadingSize, engine::Size(kGroupWidth, kHeadingHeight));
    _heading->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    _heading->setColor(kHeadingColour);

    // The order matters from here on: relabel writes to the line about saving, and placeNodes
    // moves that line and the black picture of the video backdrop, so both must exist by then.
    addSaveProblemLine();
    relabel();
    buildVideoBackdrop();
    placeNodes();
    // Switches event dispatch on whatever its state was before, so the finished panel can be
    // touched.
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    return true;
}

// The label starts empty and relabel gives it its text. The box is fixed here; the main heading
// and the line about saving get a new width with each layout, as they depend on the board's.
engine::Label* SettingScreen::addCaption(float fontSize, const engine::Size& box) {
    engine::Label* caption = engine::Label::createWithTTF("", "FRAHV.TTF", fontSize, box, engine::TextHAlignment::LEFT,
                                                          engine::TextVAlignment::CENTER);
    caption->setColor(kCaptionColour);
    addChild(caption, 0);
    return caption;
}

// The slider's listener keeps a reference to `level`, so this must be an element of _levels, which
// lives as long as the panel, and not a copy.
void SettingScreen::buildLevel(Level& level, const char* icon) {
    level.icon = createSprite(this, icon, engine::Vec2(), engine::Node::INVALID_TAG, 0);
    level.slider = engine::ui::Slider::create("slider_level.png", "slider_level_btn.png", "slider_level_btn.png", "",
                                              "slider_level_fill.png");
    // Set before the listener is added, so showing the stored level is not taken for a drag.
    level.slider->setPercent(SoundLevels::level(level.channel));
    level.slider->addEventListener(
        [this, &level](engine::Ref*, engine::ui::Slider::EventType type) { levelEvent(level, type); });
    addChild(level.slider);
    level.caption = addCaption(kLevelCaptionSize, kLevelCaptionBox);
}

// Heard at once while the finger moves; kept, and a sample played at the new level, when it lifts.
void SettingScreen::levelEvent(const Level& level, engine::ui::Slider::EventType type) {
    using EventType = engine::ui::Slider::EventType;
    // Three cases: a moving finger only calls hear, a lifted one stores the level and plays a
    // sample, and a cancelled drag stores the level without a sample. Any other event changes
    // nothing. Music has no sample.
    const int percent = level.slider->getPercent();
    if (type == EventType::ON_PERCENTAGE_CHANGED) SoundLevels::hear(level.channel, percent);
    if (type != EventType::ON_SLIDEBALL_UP && type != EventType::ON_SLIDEBALL_CANCEL) return;
    SoundLevels::setLevel(level.channel, percent);
    if (type != EventType::ON_SLIDEBALL_UP) return;
    if (level.channel == SoundChannel::Sounds) playSoundEffect(kSoundsSample);
    if (level.channel == SoundChannel::Voice) {
        // In the current language's voice; a language without one says nothing.
        const std::string voice = Language::localisedFile(kVoiceSample);
        if (engine::FileUtils::getInstance()->isFileExist(voice)) playVoice(voice);
    }
}

// The order of the groups must match kGroupTexts, and so _cards and _groupHeadings. To add a
// control, put it here and it is laid out and listed by captionedControls; its touch still needs a
// test in onTouchBegan, and a button belongs in buttons() too. The rows hold plain pointers to the
// panel's nodes and to _levels, so they are of use only after init and while the panel lives.
std::vector<std::vector<SettingScreen::Row>> SettingScreen::groups() const {
    auto levelRow = [this](SoundChannel channel) {
        // The channel's number is the index, so _levels must stay in the order of SoundChannel.
        const Level& level = _levels[size_t(channel)];
        return Row{level.slider, level.caption, &level};
    };
    return {
        {{_playTime, _playTimeCaption, nullptr},
         {_children, _childrenCaption, nullptr},
         {_earlierParks, _earlierParksCaption, nullptr},
         {_lock, _lockCaption, nullptr}},
        {levelRow(SoundChannel::Music), levelRow(SoundChannel::Sounds), levelRow(SoundChannel::Voice)},
        {{_howToPlay, _howToPlayCaption, nullptr},
         {_language, _languageCaption, nullptr},
         {_rate, _rateCaption, nullptr},
         {_moreApps, _moreAppsCaption, nullptr},
         {_quit, _quitCaption, nullptr}},
    };
}

// The sprites that can have a press pulse running, including the close button, which belongs to no
// group. A button left out here would keep its pulse through a resize.
std::vector<engine::Sprite*> SettingScreen::buttons() const {
    return {_howToPlay, _rate, _moreApps, _close, _lock, _quit, _language, _children, _earlierParks, _playTime};
}

// Taken from groups(), so the close button, which has no caption, is not among them.
std::vector<std::pair<engine::Node*, engine::Label*>> SettingScreen::captionedControls() const {
    std::vector<std::pair<engine::Node*, engine::Label*>> pairs;
    for (const std::vector<Row>& rows : groups())
        for (const Row& row : rows) pairs.emplace_back(row.control, row.caption);
    return pairs;
}

// First the headings, then the captions in the order of the groups, and last the line about
// saving, even when that is empty.
std::vector<engine::Label*> SettingScreen::texts() const {
    std::vector<engine::Label*> all = {_heading};
    all.insert(all.end(), _groupHeadings.begin(), _groupHeadings.end());
    for (const auto& [control, caption] : captionedControls()) all.push_back(caption);
    all.push_back(_saveProblemLine);
    return all;
}

// Defined here because the header only declares StretchedBoard; turning it into a Node needs the
// full class.
const engine::Node* SettingScreen::board() const { return _panel; }

// Makes pictures of different sizes equally wide: one of 128 units gets 64 / 128 = 0.5. A picture
// without width keeps scale 1, which avoids a division by zero. The panel's scale is not included;
// callers multiply by _scale.
float SettingScreen::shownScale(const engine::Node* button) const {
    const float width = button->getContentSize().width;
    return width > 0 ? (button == _close ? kCloseSize : kButtonSize) / width : 1;
}

// The contexts given to trc must be the ones the texts were marked with, or the lookup misses the
// translation.
void SettingScreen::relabel() {
    _heading->setString(engine::i18n::tr("Grown-ups"));
    for (size_t group = 0; group < _groupHeadings.size(); ++group)
        _groupHeadings[group]->setString(engine::i18n::trc("panel group", kGroupTexts[group]));
    for (size_t i = 0; i < std::size(_levels); ++i)
        _levels[i].caption->setString(engine::i18n::trc("sound level", kLevelTexts[i]));
    _howToPlayCaption->setString(engine::i18n::tr("How to play"));
    _moreAppsCaption->setString(engine::i18n::tr("More apps"));
    // TRANSLATORS: the button that invites the grown-up to rate the game in the app store.
    _rateCaption->setString(engine::i18n::tr("Rate us"));
    // The caption names what a tap will do, not the present state: "Unlock" while the lock is on.
    _lockCaption->setString(engine::i18n::trc("button", ChildLock::isLocked() ? kUnlockText : kLockText));
    _quitCaption->setString(engine::i18n::trc("button", kQuitText));
    // A language's own name is shown as it is, without translation.
    _languageCaption->setString(Language::nativeName(Language::current()));
    // TRANSLATORS: the button that opens the page of the children, each known by an animal.
    _childrenCaption->setString(engine::i18n::tr("Children"));
    _earlierParksCaption->setString(engine::i18n::tr(EarlierParksPanel::kTitleText));
    _playTimeCaption->setString(engine::i18n::tr(PlayTimePanel::kTitleText));
    _saveProblemLine->setString(saveProblemText());
}

// The new language may be written in the other direction, so new texts alone are not enough:
// placeNodes reads the direction again and mirrors the panel where needed.
void SettingScreen::onLanguageChanged() {
    relabel();
    placeNodes();
    Layer::onLanguageChanged();
}

void SettingScreen::onWindowResized(const engine::Size& windowSize) {
    setContentSize(windowSize);
    for (engine::Sprite* button : buttons()) button->stopAllActions();  // a pulse would end at the old scale
    placeNodes();
    // Set only while a video plays; its place comes from the window and not from the panel's
    // layout.
    if (_videoPlayer) placeVideoPlayer();
    Layer::onWindowResized(windowSize);
}

// The groups in the columns that let them stand largest in the window; the board around them.
void SettingScreen::placeNodes() {
    // Direction and scale come first, since every placeAt below uses them.
    const DesignFrame frame = DesignFrame::ofWindow();
    _mirrored = engine::i18n::isRightToLeft();
    const std::vector<std::vector<Row>> rows = groups();
    std::vector<engine::Size> blocks;
    for (const std::vector<Row>& group : rows) blocks.emplace_back(kGroupWidth, groupHeight(group.size()));
    // What the board and the window's margin add to the columns: 2 * 28 + 2 * 12 = 80 units across
    // and 64 + 34 + 36 + 2 * 12 = 158 units up and down. Leaving a part out would let the scale
    // grow until the board no longer fits.
    const engine::Size around(2 * kBoardPad + 2 * kWindowMargin,
                              kTopBand + kSaveLineHeight + kBoardFoot + 2 * kWindowMargin);
    const auto [columns, scale] = frame.largestColumns(blocks, kColumnGap, around);
    _scale = scale;

    // Without the window's margin, which lies outside the board. Columns of 932 by 484 units give
    // a board of 988 by 618, with its top at 309 and its right edge at 494 from the centre.
    const engine::Size board(columns.size.width + 2 * kBoardPad,
                             columns.size.height + kTopBand + kSaveLineHeight + kBoardFoot);
    const float top = board.height / 2, right = board.width / 2;
    _overlay->setPosition(frame.centre());
    _overlay->setScale(frame.cover(_overlay->getContentSize()));
    _panel->setBoardSize(board);
    // placeAt mirrors positions only, so the board's picture is flipped separately.
    _panel->setFlippedX(_mirrored);
    placeAt(_panel, engine::Vec2());
    placeAt(_close, engine::Vec2(right - kBoardPad - kCloseSize / 2, top - kTopBand / 2), shownScale(_close));
    // Under the board's frame, clear of the close button.
    _heading->setDimensions(engine::Size(board.width - 2 * (kBoardPad + kCloseSize + 8), kHeadingHeight));
    placeAt(_heading, engine::Vec2(0, top - kTopBand + kHeadingHeight / 2));
    // The full width less the board's frame and the close button's width on both sides, so the
    // centred line stays in the middle.
    _saveProblemLine->setDimensions(engine::Size(board.width - 2 * (kBoardPad + kCloseSize), kSaveLineHeight - 4));
    placeAt(_saveProblemLine, engine::Vec2(0, top - kTopBand - kSaveLineHeight / 2));
    // The columns stand under the line about saving.
    const engine::Vec2 columnsCentre(0, top - kTopBand - kSaveLineHeight - columns.size.height / 2);
    for (size_t group = 0; group < rows.size(); ++group)
        placeGroup(group, rows[group], columnsCentre + columns.centres[group]);
    // The place is within _videoLayer, so the black picture is kept right for the window even
    // while that layer is parked.
    _videoBlack->setPosition(frame.centre());
    _videoBlack->setScale(frame.cover(_videoBlack->getContentSize()));
}

// Works down from the card's top edge. For five rows around (0, -31) the card reaches from 211
// down to -273 and starts at x = -150. The controls then stand at x = -106 and the captions at x =
// 37, ending at 138, which is 12 units inside the card. The first row starts at 211 - 12 - 40 =
// 159, so its middle is at 117. Mirroring is left to placeAt, so all of this is counted from left
// to right.
void SettingScreen::placeGroup(size_t group, const std::vector<Row>& rows, const engine::Vec2& centre) {
    const engine::Size card(kGroupWidth, groupHeight(rows.size()));
    _cards[group]->setBoardSize(card);
    placeAt(_cards[group], centre);
    const float top = centre.y + card.height / 2, left = centre.x - card.width / 2;
    placeAt(_groupHeadings[group], engine::Vec2(centre.x, top - kGroupPad - kGroupHeadingHeight / 2));
    const float controlX = left + kGroupPad + kButtonSize / 2;
    const float captionX = left + kGroupPad + kButtonSize + kCaptionGap + kCaptionWidth / 2;
    float rowTop = top - kGroupPad - kGroupHeadingHeight;
    for (const Row& row : rows) {
        const float middle = rowTop - kRowHeight / 2;
        if (row.level) {
            // The icon at the row's start, the caption over the slider beside it.
            placeAt(row.level->icon, engine::Vec2(controlX, middle),
                    kButtonSize / row.level->icon->getContentSize().width);
            // The caption takes the units from 4 to 30 below the row's top, and the slider starts
            // at 32.
            const float captionY = rowTop - 4 - kLevelCaptionBox.height / 2;
            placeAt(row.caption, engine::Vec2(captionX, captionY));
            const engine::Rect touch = row.level->slider->getTouchArea();
            // Scaled by the touch area's width, so the slider is as wide as the caption above it.
            // An area of 404 by 60 gets scale 0.5 and is 30 units high.
            const float sliderScale = kCaptionWidth / touch.size.width;
            const float sliderY = rowTop - 4 - kLevelCaptionBox.height - 2 - touch.size.height * sliderScale / 2;
            placeAt(row.level->slider, engine::Vec2(captionX, sliderY), sliderScale);
            // From silent at the start of the line to full at its end.
            if (_mirrored) row.level->slider->setScaleX(-row.level->slider->getScaleY());
        } else {
            placeAt(row.control, engine::Vec2(controlX, middle), shownScale(row.control));
            placeAt(row.caption, engine::Vec2(captionX, middle));
        }
        rowTop -= kRowHeight;
    }
}

// A node's centre at `offset` from the panel's centre (mirrored for a language written from right
// to left), at the panel's scale times its own.
void SettingScreen::placeAt(engine::Node* node, const engine::Vec2& offset, float shownScale) {
    // Only x changes its sign: an offset of (-106, 117) is placed at (106, 117) in a mirrored
    // panel.
    const engine::Vec2 design(_mirrored ? -offset.x : offset.x, offset.y);
    node->setPosition(DesignFrame::ofWindow().place(Anchor::Centre, kPanelCentre + design, _scale));
    // Replaces any scale the node had, so a layout can be repeated without the scales adding up.
    node->setScale(shownScale * _scale);
}

// The listener is bound to the panel as its node, which matters because the callbacks use `this`.
void SettingScreen::registerTouchListener() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

// Under the heading, kept up to date while the panel is open.
void SettingScreen::addSaveProblemLine() {
    // The width given here is provisional; placeNodes fits it to the board.
    _saveProblemLine = addCaption(17, engine::Size(kGroupWidth, kSaveLineHeight - 4));
    _saveProblemLine->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    _saveProblemLine->setColor(engine::Color3B(170, 30, 30));
    // Asks the store again and again, so the line appears or goes away without the panel being
    // reopened. The key names this task among the panel's scheduled ones.
    schedule([this](float) { _saveProblemLine->setString(saveProblemText()); }, 0, "saveProblemLine");
}

// The layer is kept for the panel's whole life and only moved: to the origin when the video
// starts, back to kParkedLayer when it completes.
void SettingScreen::buildVideoBackdrop() {
    _videoLayer = engine::Layer::create();
    addChild(_videoLayer, kVideoLayerZOrder);
    _videoLayer->setPosition(kParkedLayer);
    // Any large picture would do, as the colour set next turns it black and placeNodes stretches
    // it over the window.
    _videoBlack = engine::Sprite::create("title_bg.jpg");
    _videoBlack->setColor(engine::Color3B::BLACK);
    _videoLayer->addChild(_videoBlack);
}

void SettingScreen::runPressPulse(engine::Node* button) {
    const float scale = shownScale(button) * _scale;
    button->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.1f * scale), engine::ScaleTo::create(0.2f, scale)));
}

bool SettingScreen::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (showsPageOverIt()) return true;
    // In the panel's own space, as contains needs it.
    const engine::Vec2 location = convertTouchToNodeSpace(touch);
    if (contains(_close, location)) {
        playSoundEffect("btn.mp3");
        runPressPulse(_close);
        // The panel stays for another 0.3 s, so the button is seen growing for 0.2 s and starting
        // to shrink.
        runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), engine::RemoveSelf::create()));
    }
    if (contains(_rate, location)) {
        playSoundEffect("btn.mp3");
        runPressPulse(_rate);
        GameServices::reviewPrompt().show(true);
    }
    if (contains(_moreApps, location)) {
        playSoundEffect("btn.mp3");
        runPressPulse(_moreApps);
        NativeInterface::OpenURL(VERDALO_MORE_APPS_URL);
    }
    if (contains(_howToPlay, location)) {
        // The backdrop comes in before the player is added; AddVideoPlayer does not move it.
        _videoLayer->setPosition(0, 0);
        AddVideoPlayer();
        playSoundEffect("btn.mp3");
        runPressPulse(_howToPlay);
    }
    // The pulse doubles as a lock against repeated taps: for its 0.4 s the button has a running
    // action, and a second tap does not switch the lock back.
    if (contains(_lock, location) && _lock->getNumberOfRunningActions() == 0) switchChildLock();
    if (contains(_quit, location)) {
        playSoundEffect("btn.mp3");
        engine::log("Grown-ups' panel: quit");
        // Without an application object the tap only sounds and writes to the log.
        if (engine::Application* application = engine::Application::getInstance()) application->quit();
    }
    // As with the lock, a running pulse keeps a quick second tap from opening the page twice.
    if (contains(_language, location) && _language->getNumberOfRunningActions() == 0) openLanguageList();
    if (contains(_children, location) && _children->getNumberOfRunningActions() == 0) openFamilyPanel();
    if (contains(_earlierParks, location)) openPage(_earlierParks, EarlierParksPanel::create());
    if (contains(_playTime, location)) openPage(_playTime, PlayTimePanel::create());
    return true;
}

// The caller has already made the page, and a null one is left out, so the button still answers
// with its sound and pulse.
void SettingScreen::openPage(engine::Sprite* button, engine::Layer* page) {
    playSoundEffect("btn.mp3");
    runPressPulse(button);
    if (page) addChild(page, kPageZOrder);
}

// Looks for the pages by tag, so a page must be added under its class's kTag to count. Those
// opened by openPage get no tag and are not found here.
bool SettingScreen::showsPageOverIt() const {
    return getChildByTag(LanguageList::kTag) != nullptr || getChildByTag(FamilyPanel::kTag) != nullptr;
}

void SettingScreen::openLanguageList() {
    playSoundEffect("btn.mp3");
    runPressPulse(_language);
    // The tag is what showsPageOverIt looks for; without it the buttons under the list would
    // answer touches.
    if (LanguageList* list = LanguageList::create()) addChild(list, kVideoLayerZOrder - 1, LanguageList::kTag);
    playSoundEffect("popup_in.mp3");
}

// The page is told which screen the panel lies over: the title shows the family's changes at once.
void SettingScreen::openFamilyPanel() {
    playSoundEffect("btn.mp3");
    runPressPulse(_children);
    // The cast gives nullptr when the panel's parent is not a Layer, and the page is then made
    // without a screen to tell.
    if (FamilyPanel* family = FamilyPanel::create(dynamic_cast<engine::Layer*>(getParent())))
        addChild(family, kVideoLayerZOrder - 1, FamilyPanel::kTag);
    playSoundEffect("popup_in.mp3");
}

void SettingScreen::switchChildLock() {
    playSoundEffect("btn.mp3");
    runPressPulse(_lock);
    // The new state is worked out once and used for both the lock and the caption. From unlocked,
    // the lock is set and the caption becomes "Unlock".
    const bool locked = !ChildLock::isLocked();
    ChildLock::setLocked(locked);
    _lockCaption->setString(engine::i18n::trc("button", locked ? kUnlockText : kLockText));
}

// Only writes the place to the log; the buttons have already acted in onTouchBegan.
void SettingScreen::onTouchEnded(engine::Touch* touch, engine::Event*) {
    engine::log("Vec2(%.0f,%.0f)", touch->getLocation().x, touch->getLocation().y);
}

// _videoPlayer must be set before placeVideoPlayer, which uses it without a test. The listener is
// added before play, so that no event of the video is missed.
void SettingScreen::AddVideoPlayer() {
    auto* player = engine::ui::VideoPlayer::create();
    player->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    player->setFileName(Language::localisedFileOrEnglish(kHowToPlayVideo));
    addChild(player, kVideoZOrder);
    _videoPlayer = player;
    placeVideoPlayer();

    player->addEventListener(
        [this](engine::Ref* sender, engine::ui::VideoPlayer::EventType event) { videoEventCallback(sender, event); });
    player->setKeepAspectRatioEnabled(true);
    player->setTouchEnabled(false);
    player->play();
}

// Centred on the visible rectangle, as large as the window.
void SettingScreen::placeVideoPlayer() {
    // Needs a _videoPlayer, so onWindowResized tests for one first. The centre is that of the
    // visible part, while the size is the whole window's.
    auto* director = engine::Director::getInstance();
    _videoPlayer->setPosition(director->getVisibleOrigin() + engine::Vec2(director->getVisibleSize().width / 2,
                                                                          director->getVisibleSize().height / 2));
    _videoPlayer->setContentSize(director->getWinSize());
}

// Only the end of the video has an effect; the other events are written to the log.
void SettingScreen::videoEventCallback(engine::Ref* sender, engine::ui::VideoPlayer::EventType event) {
    using EventType = engine::ui::VideoPlayer::EventType;
    switch (event) {
    case EventType::PLAYING: engine::log("videoEventCallback: PLAYING"); break;
    case EventType::PAUSED: engine::log("videoEventCallback: PAUSED"); break;
    case EventType::STOPPED: engine::log("videoEventCallback: STOPPED"); break;
    case EventType::COMPLETED: {
        auto* player = static_cast<engine::ui::VideoPlayer*>(sender);
        _videoLayer->setPosition(kParkedLayer);
        player->stop();
        // The player goes a second later by an action of its own, not in the middle of its own
        // callback.
        player->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::RemoveSelf::create()));
        // Cleared before the player is removed, so that a resize cannot reach a player that is
        // gone. The test keeps a newer player's pointer when an older one completes.
        if (player == _videoPlayer) _videoPlayer = nullptr;
        engine::log("videoEventCallback: COMPLETED");
        break;
    }
    }
}
