// The monkey: the whole game from its start-up, played for VERDALO_SOAK_FRAMES frames (5000 by
// default; `make soak` plays 72,000, twenty simulated minutes) by random taps, drags and
// two-finger pinches anywhere, with a push onward whenever it lingers on one screen, so that
// every screen is visited: each one a change of scene leads to (the scene flow's table: splash,
// title, loading screen, park, and any screen added there), the parental gate and the settings
// over the title, the save popup over the park.
// No crash (the sanitizers end the process), no failed assertion in the log, no leak at exit
// (LeakSanitizer, through the exit status under ctest), the same number of live engine objects
// every time the loading screen opens, the pictures nothing on screen uses within the texture
// cache's budget after every frame, and, over a full soak, resident memory flat within 10 %
// across the entries into the park after the fifth: the game keeps no more per visit. The seed
// (VERDALO_SOAK_SEED, printed at the start and with every failure) replays a run exactly.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <typeindex>
#include <vector>

#include "AppDelegate.h"
#include "GameConstants.h"
#include "Globals.h"
#include "SceneFlow.h"
#include "engine/app/TouchInput.h"
#include "engine/base/Log.h"
#include "engine/hostglue/HostGlue.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "park/HitDetectHelper.h"
#include "park/PlayArea.h"
#include "platform/NativeInterface.h"
#include "screens/LoadingScreen.h"
#include "screens/MainScreen.h"
#include "screens/PopUpScene.h"
#include "screens/SavePopup.h"
#include "screens/SettingScreen.h"
#include "screens/testSplash.h"
#include "support/Harness.h"
#include "support/Screens.h"

namespace {

using testing_support::onScreen;
using testing_support::runningScreen;
using testing_support::typeName;

using engine::Vec2;
using testing_support::Harness;

const engine::Size kWindow(800, 600);
constexpr long kFullSoakFrames = 72000;
constexpr int kFullSoakParkEntries = 30;
constexpr int kWarmParkEntry = 5;  // the first entries warm caches
constexpr float kMemoryTolerance = 0.10f;

long environmentNumber(const char* name, long fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtol(value, nullptr, 10) : fallback;
}

// Only the AddressSanitizer runtime has it.
extern "C" __attribute__((weak)) void __sanitizer_purge_allocator();

// Resident memory of what the process holds. The allocator first hands back the free memory it
// keeps for reuse (AddressSanitizer's quarantine and free lists, glibc's free pages): it gives
// that back on its own schedule, so two samples of the same state would differ by a fifth.
long heldResidentBytes() {
    if (__sanitizer_purge_allocator)
        __sanitizer_purge_allocator();
    else
        malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// The host's side, in process: the archive is already unpacked in the build tree (its Resources
// folder is the second search path), links and the gallery are recorded, never opened; the
// gallery answers that it has the picture.
struct Host {
    int unpackRequests = 0, links = 0, pictures = 0;
    void install() {
        auto glue = std::make_unique<engine::InProcessHostGlue>();
        glue->registerString("getCashPath", "()Ljava/lang/String;",
                             [](auto&) { return std::string(VERDALO_BUILD_DIR); });
        glue->registerVoid("unzipResources", "(Ljava/lang/String;)V", [this](auto&) {
            ++unpackRequests;
            nativeUnzipCallBack(true);
        });
        glue->registerVoid("hideMoreButton", "()V", [](auto&) {});
        glue->registerVoid("OpenURL", "(Ljava/lang/String;)V", [this](auto&) { ++links; });
        glue->registerVoid("saveImageToLibrary", "()V", [this](auto&) {
            ++pictures;
            nativeImageDownloaded(true);
        });
        engine::HostGlue::setInstance(std::move(glue));
    }
};

enum class Screen { Splash, Title, Gate, Settings, Loading, Park, Popup, Changing };
const char* const kScreenNames[] = {"splash", "title", "gate", "settings", "loading", "park", "popup", "changing"};

Screen screenNow() {
    engine::Node* layer = testing_support::screenOfScene(engine::Director::getInstance()->getRunningScene());
    if (!layer) return Screen::Changing;
    if (dynamic_cast<testSplash*>(layer)) return Screen::Splash;
    if (dynamic_cast<LoadingScreen*>(layer)) return Screen::Loading;
    if (auto* title = dynamic_cast<MainScreen*>(layer)) {
        engine::Node* popup = title->getChildByTag(kPopupTag);
        if (dynamic_cast<PopUpScene*>(popup)) return Screen::Gate;
        if (dynamic_cast<SettingScreen*>(popup)) return Screen::Settings;
        return Screen::Title;
    }
    if (auto* park = dynamic_cast<PlayArea*>(layer))
        return park->getChildByTag(kParkPopupTag) ? Screen::Popup : Screen::Park;
    return Screen::Changing;
}

class Monkey {
public:
    Monkey(Harness& harness, uint32_t seed, long frames, int parkEntries)
        : _harness(harness), _random(seed), _parkDwell(std::max(240L, frames / parkEntries - 600)) {}

    void playFrame() {
        countScreenVisit();
        const Screen screen = screenNow();
        if (screen != _screen) enter(screen);
        if (screen == Screen::Loading && !_objectsCounted && _gesture.empty()) countLiveObjects();
        ++_framesOnScreen;
        if (_gesture.empty() && _planned.empty() && _framesOnScreen > dwell(screen)) pushOnward(screen);
        if (_gesture.empty() && !_planned.empty()) {
            planTap(_planned.front());
            _planned.pop_front();
        } else if (_gesture.empty() && chance(0.15)) {
            planRandomGesture();
        }
        if (!_gesture.empty()) {
            _gesture.front()();
            _gesture.pop_front();
        }
        const engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        _harness.step();
        noteUnusedTextures(scene);
    }

    void releaseFingers() { _harness.input().cancelAll(); }

    const std::vector<long>& parkMemory() const { return _parkMemory; }
    // Live objects at each opening of the loading screen, from the first with the run's lasting
    // objects made.
    const std::vector<long>& loadingObjects() const { return _loadingObjects; }
    const std::vector<int>& visits() const { return _visits; }
    // Visits by the class of the screen's layer.
    int visitsOf(std::type_index screen) const {
        auto found = _screenVisits.find(screen);
        return found == _screenVisits.end() ? 0 : found->second;
    }
    int forcedLeaves() const { return _forcedLeaves; }
    // The most bytes of pictures nothing on screen used after any frame.
    size_t mostUnusedTextureBytes() const { return _mostUnusedTextureBytes; }

private:
    float uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(_random); }
    bool chance(double p) { return std::bernoulli_distribution(p)(_random); }
    Vec2 anywhere() { return Vec2(uniform(0, kWindow.width), uniform(0, kWindow.height)); }

    void countScreenVisit() {
        engine::Node* layer = testing_support::screenOfScene(engine::Director::getInstance()->getRunningScene());
        if (!layer || _screenType == std::type_index(typeid(*layer))) return;
        _screenType = typeid(*layer);
        ++_screenVisits[_screenType];
    }

    void enter(Screen screen) {
        const Screen previous = _screen;
        _screen = screen;
        _framesOnScreen = 0;
        _pushes = 0;
        _planned.clear();
        _objectsCounted = false;
        ++_visits[size_t(screen)];
        // Back from the save popup is the same visit, with what the child has built in it so far.
        if (screen == Screen::Park && previous != Screen::Popup) _parkMemory.push_back(heldResidentBytes());
    }

    // After a frame that changed the scene the harness lets go of the scene it held for the frame,
    // after the frame's trim of the texture cache: the next frame trims what that scene showed.
    void noteUnusedTextures(const engine::Scene* sceneBefore) {
        engine::Director* director = engine::Director::getInstance();
        if (director->getRunningScene() != sceneBefore) return;
        const size_t unused = director->getTextureCache()->getUnusedMemoryBytes();
        _mostUnusedTextureBytes = std::max(_mostUnusedTextureBytes, unused);
    }

    // Every visit to the park begins and ends at the loading screen or passes it on the way back,
    // and every way into it is a tapped change that empties the texture cache: there the cache
    // holds the loading screen's own pictures alone, and nothing of a park or a title screen is
    // left. Counted at the first frame with no finger down, since a finger holds its touch. What
    // the engine keeps for its whole run is made at its first use: the shader programs and their
    // shared states on the first visit to the park, the hit test's target and reader at the
    // first tap on a park item (the first visit's help video holds the taps back). From the first
    // count with all of them made, every count must be the same.
    void countLiveObjects() {
        _objectsCounted = true;
        const bool lastingObjectsMade = _visits[size_t(Screen::Park)] > 0 && HitDetectHelper::_sharedRenderTexture;
        if (lastingObjectsMade) _loadingObjects.push_back(engine::Ref::liveObjectCount());
    }

    long dwell(Screen screen) const {
        switch (screen) {
        case Screen::Park: return _parkDwell;
        case Screen::Popup: return 90;
        case Screen::Settings: return 150;
        default: return 120;
        }
    }

    void planTap(const Vec2& at) {
        _gesture.push_back([this, at] { _harness.touchDown(at); });
        _gesture.push_back([this, at] { _harness.touchUp(at); });
    }

    void planRandomGesture() {
        const int kind = std::uniform_int_distribution<int>(0, 9)(_random);
        if (kind < 6) return planTap(anywhere());
        const int frames = std::uniform_int_distribution<int>(5, 40)(_random);
        if (kind < 9) {
            const Vec2 from = anywhere(), to = anywhere();
            _gesture.push_back([this, from] { _harness.touchDown(from, 0); });
            for (int i = 1; i <= frames; ++i)
                _gesture.push_back([this, from, to, i, frames] {
                    _harness.touchMove(from + (to - from) * (float(i) / float(frames)), 0);
                });
            _gesture.push_back([this, to] { _harness.touchUp(to, 0); });
            return;
        }
        const Vec2 centre = anywhere();
        const float from = uniform(40, 200), to = uniform(40, 200);
        auto fingers = [centre](float half) { return std::make_pair(centre - Vec2(half, 0), centre + Vec2(half, 0)); };
        _gesture.push_back([this, fingers, from] {
            _harness.touchDown(fingers(from).first, 0);
            _harness.touchDown(fingers(from).second, 1);
        });
        for (int i = 1; i <= frames; ++i)
            _gesture.push_back([this, fingers, from, to, i, frames] {
                auto [a, b] = fingers(from + (to - from) * float(i) / float(frames));
                _harness.input().move({{0, a}, {1, b}});
            });
        _gesture.push_back([this, fingers, to] {
            _harness.touchUp(fingers(to).first, 0);
            _harness.touchUp(fingers(to).second, 1);
        });
    }

    // Taps the screen's own way onward at its real place.
    void pushOnward(Screen screen) {
        ++_pushes;
        _framesOnScreen = dwell(screen) - 60;  // try again a second later if nothing changed
        switch (screen) {
        case Screen::Title: {
            // Every third visit the gate; otherwise the park, every other time after a switch of
            // the age group (the older children's toolbar saves pictures).
            auto* title = &runningScreen<MainScreen>();
            const int visit = ++_titleVisits % 3;
            if (visit == 0) {
                _planned.push_back(onScreen(title->parentsButton()));
                break;
            }
            if (visit == 1) _planned.push_back(onScreen(title->ageButton()));
            _planned.push_back(onScreen(title->playButton()));
            break;
        }
        case Screen::Gate: answerGate(); break;
        case Screen::Settings: {
            auto* settings = dynamic_cast<SettingScreen*>(runningScreen<MainScreen>().getChildByTag(kPopupTag));
            if (chance(0.3)) _planned.push_back(onScreen(settings->howToPlayButton()));
            _planned.push_back(onScreen(settings->closeButton()));
            break;
        }
        case Screen::Park: leavePark(); break;
        case Screen::Popup: {
            auto* popup = dynamic_cast<SavePopup*>(runningScreen<PlayArea>().getChildByTag(kParkPopupTag));
            _planned.push_back(onScreen(popup->closeItem()));
            break;
        }
        default: break;
        }
    }

    // Right (to the settings) one time in two, else closed.
    void answerGate() {
        auto* gate = dynamic_cast<PopUpScene*>(runningScreen<MainScreen>().getChildByTag(kPopupTag));
        if (chance(0.5)) {
            _planned.push_back(onScreen(gate->closeButton()));
            return;
        }
        const int a = std::stoi(gate->firstOperandLabel()->getString());
        const int b = std::stoi(gate->secondOperandLabel()->getString());
        const int answer = gate->operatorLabel()->getString() == "+" ? a + b : a * b;
        auto key = [gate](int digit) { return onScreen(gate->keypadButton(digit == 0 ? 10 : digit)); };
        _planned.push_back(onScreen(gate->keypadButton(PopUpScene::kClearTag)));
        if (answer >= 10) _planned.push_back(key(answer / 10));
        _planned.push_back(key(answer % 10));
        _planned.push_back(onScreen(gate->keypadButton(PopUpScene::kSubmitTag)));
    }

    // Older children save a picture now and then; everyone leaves by the back button. A park whose
    // back button does not answer (the help video plays) is left after a few tries.
    void leavePark() {
        PlayArea* park = &runningScreen<PlayArea>();
        if (_pushes > 4) {
            ++_forcedLeaves;
            engine::Director::getInstance()->replaceScene(MainScreen::createScene());
            return;
        }
        if (AgeGroup == 5 && !park->isToolbarOpen()) {
            _planned.push_back(onScreen(park->getSettingsItem()));
            return;
        }
        _planned.push_back(onScreen(chance(0.3) ? park->getSaveItem() : park->getBackItem()));
    }

    Harness& _harness;
    std::mt19937 _random;
    long _parkDwell;
    Screen _screen = Screen::Changing;
    long _framesOnScreen = 0;
    int _pushes = 0, _titleVisits = 0, _forcedLeaves = 0;
    std::deque<std::function<void()>> _gesture;
    std::deque<Vec2> _planned;
    std::vector<long> _parkMemory;
    bool _objectsCounted = false;
    std::vector<long> _loadingObjects;
    std::vector<int> _visits = std::vector<int>(std::size(kScreenNames));
    size_t _mostUnusedTextureBytes = 0;
    std::type_index _screenType = typeid(void);
    std::map<std::type_index, int> _screenVisits;
};

TEST(MonkeySoak, RandomTouchesOnEveryScreenNoCrashNoAssertionNoLeakFlatMemory) {
    const uint32_t seed = uint32_t(environmentNumber("VERDALO_SOAK_SEED", 20240611));
    const long frames = environmentNumber("VERDALO_SOAK_FRAMES", 5000);
    const int parkEntries = int(std::max(8L, frames * kFullSoakParkEntries / kFullSoakFrames));
    SCOPED_TRACE("replay with VERDALO_SOAK_SEED=" + std::to_string(seed) + " VERDALO_SOAK_FRAMES=" +
                 std::to_string(frames) + " (aiming at " + std::to_string(parkEntries) + " park entries)");

    Harness harness(kWindow, seed);
    // The short run in the suite looks for crashes, assertions and leaks on every screen and draws
    // only some of its frames; the full soak, which judges memory, draws every frame.
    if (frames < kFullSoakFrames) harness.drawOneFrameIn(Harness::kScreenTestDrawing);
    Host host;
    host.install();
    zipFlag = 0;
    AppDelegate* app = createApplication();
    app->initGLContextAttrs();
    ASSERT_TRUE(app->applicationDidFinishLaunching());

    Monkey monkey(harness, seed, frames, parkEntries);
    const size_t textureBudget = engine::Director::getInstance()->getTextureCache()->getUnusedBudget();
    for (long frame = 0; frame < frames && !testing::Test::HasFatalFailure(); ++frame) monkey.playFrame();
    monkey.releaseFingers();
    harness.step();

    // What the monkey did, in the test's report (and with any failure below).
    std::string visits = "visits:";
    for (size_t i = 0; i < std::size(kScreenNames); ++i)
        visits += engine::stringFormat(" %s %d", kScreenNames[i], monkey.visits()[i]);
    visits += engine::stringFormat("; parks left without their back button %d; pictures %d, links %d",
                                   monkey.forcedLeaves(), host.pictures, host.links);
    std::string objectsReport = "live objects at each loading screen:";
    for (long count : monkey.loadingObjects()) objectsReport += engine::stringFormat(" %ld", count);
    visits += engine::stringFormat("; at most %.1f MB of pictures kept that nothing on screen used",
                                   double(monkey.mostUnusedTextureBytes()) / (1024.0 * 1024.0));
    std::string memoryReport = "resident MB at each park entry:";
    for (long bytes : monkey.parkMemory())
        memoryReport += engine::stringFormat(" %.1f", double(bytes) / (1024.0 * 1024.0));
    RecordProperty("visits", visits);
    RecordProperty("objects", objectsReport);
    RecordProperty("memory", memoryReport);
    SCOPED_TRACE(visits);
    SCOPED_TRACE(objectsReport);
    SCOPED_TRACE(memoryReport);

    destroyApplication();
    engine::HostGlue::setInstance(nullptr);
    zipFlag = 0;

    EXPECT_EQ(harness.logs().count("Assert failed"), 0);
    EXPECT_LE(monkey.mostUnusedTextureBytes(), textureBudget);
    for (std::type_index screen : SceneFlow::screens())
        EXPECT_GT(monkey.visitsOf(screen), 0) << typeName(screen) << " never visited";
    for (Screen popup : {Screen::Gate, Screen::Settings})
        EXPECT_GT(monkey.visits()[size_t(popup)], 0) << kScreenNames[size_t(popup)] << " never visited";
    const std::vector<long>& objects = monkey.loadingObjects();
    ASSERT_GE(objects.size(), 2u) << "too few loading screens after the hit test's first use to compare";
    for (size_t entry = 1; entry < objects.size(); ++entry)
        EXPECT_EQ(objects[entry], objects[0])
            << "live objects at compared loading screen " << entry + 1 << ": something is kept per visit";
    // Memory is judged over a full soak's entries; a short run only reports it.
    const std::vector<long>& memory = monkey.parkMemory();
    if (memory.size() < size_t(kFullSoakParkEntries)) return;
    const long warm = memory[kWarmParkEntry - 1];
    for (size_t entry = kWarmParkEntry; entry < memory.size(); ++entry)
        EXPECT_LE(std::abs(double(memory[entry] - warm)), kMemoryTolerance * double(warm))
            << "park entry " << entry + 1 << ": " << memory[entry] << " bytes resident, " << warm << " at entry "
            << kWarmParkEntry;
}

}  // namespace
