// Particle systems from real plist files (the generated effects and hand-written ones in a temp
// folder), drawn by the real renderer on the offscreen GL driver.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <zlib.h>

#include "engine/image/Image.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/Harness.h"
#include "support/common/Files.h"

using engine::Color4B;
using engine::ParticleSystem;
using engine::Vec2;
using testing_support::Harness;

namespace {

using testing_support::writeFile;
using Keys = std::map<std::string, std::string>;

// A plist in the particle-designer layout; `keys` override the defaults (a value starting with
// '<' is written as it stands, anything else as a <real>).
std::string plistText(const Keys& keys) {
    // The defaults make one motionless red particle, 40 across, that lives 100 seconds in an
    // endless system; no speed is set. At 1000 a second, a frame of 1/60 second is due about 16
    // particles, so the single place fills at once.
    Keys all = {{"maxParticles", "1"},
                {"duration", "-1"},
                {"emitterType", "0"},
                {"particleLifespan", "100"},
                {"startParticleSize", "40"},
                {"finishParticleSize", "-1"},
                {"emissionRate", "1000"},
                {"startColorRed", "1"},
                {"startColorGreen", "0"},
                {"startColorBlue", "0"},
                {"startColorAlpha", "1"},
                {"finishColorRed", "1"},
                {"finishColorGreen", "0"},
                {"finishColorBlue", "0"},
                {"finishColorAlpha", "1"},
                {"blendFuncSource", "770"},
                {"blendFuncDestination", "771"},
                {"textureFileName", "<string>white.png</string>"}};
    for (const auto& [key, value] : keys) all[key] = value;
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : all) {
        if (value == "-") continue;  // left out
        text += "<key>" + key + "</key>" + (value[0] == '<' ? value : "<real>" + value + "</real>") + "\n";
    }
    return text + "</dict>\n</plist>\n";
}

// `channels` is left at its default, so the four bytes per pixel rely on that default meaning
// RGBA.
engine::Image solid(int size, Color4B colour) {
    engine::Image image;
    image.width = image.height = size;
    for (int i = 0; i < size * size; ++i) image.rgba.insert(image.rgba.end(), {colour.r, colour.g, colour.b, colour.a});
    return image;
}

std::string gzipBase64(const std::vector<uint8_t>& bytes) {
    // Large enough for a single deflate call to finish: compressBound covers the packed data, and
    // the extra 64 bytes leave room for the longer gzip wrapper.
    std::vector<uint8_t> packed(compressBound(uLong(bytes.size())) + 64);
    z_stream stream{};
    // Window bits of 15 plus 16 ask zlib for a gzip header and trailer instead of its own.
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = uInt(bytes.size());
    stream.next_out = packed.data();
    stream.avail_out = uInt(packed.size());
    deflate(&stream, Z_FINISH);
    // Cut to the bytes written, or the unused tail would be encoded too.
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < packed.size(); i += 3) {
        // Three bytes form 24 bits, read out as four 6-bit digits: a gzip stream starts 1F 8B 08,
        // which gives 7, 56, 44, 8 and so "H4sI". Bytes past the end count as zero bits, and a
        // digit made only of them becomes '=', so one leftover byte gives two digits and "==".
        uint32_t bits = uint32_t(packed[i]) << 16;
        if (i + 1 < packed.size()) bits |= uint32_t(packed[i + 1]) << 8;
        if (i + 2 < packed.size()) bits |= packed[i + 2];
        text += digits[bits >> 18 & 63];
        text += digits[bits >> 12 & 63];
        text += i + 1 < packed.size() ? digits[bits >> 6 & 63] : '=';
        text += i + 2 < packed.size() ? digits[bits & 63] : '=';
    }
    return text;
}

std::vector<uint8_t> pngBytes(const engine::Image& image, const testing_support::TempDir& dir) {
    std::string path = dir.file("embedded.png");
    engine::savePng(image, path);
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Alpha is not compared, so the alpha given in an expected colour has no effect.
void expectColour(const Color4B& actual, const Color4B& expected, int tolerance = 4) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

// Counts pixels whose channels add up to more than 90, leaving out the far edges of the area. The
// sum is an int, so three channels of 255 do not wrap.
int brightPixels(const engine::Image& image, const engine::Rect& area) {
    int count = 0;
    for (int y = int(area.getMinY()); y < int(area.getMaxY()); ++y)
        for (int x = int(area.getMinX()); x < int(area.getMaxX()); ++x) {
            Color4B c = Harness::pixelAt(image, Vec2(float(x), float(y)));
            if (c.r + c.g + c.b > 90) ++count;
        }
    return count;
}

// Each test gets its own harness, folder and scene. Hand-written plists go into `dir`, beside the
// white texture that the default keys name.
class Particles : public ::testing::Test {
protected:
    Harness harness;
    testing_support::TempDir dir;
    engine::Scene* scene = nullptr;

    void SetUp() override {
        // Set before the tests create a system, so the random values repeat from run to run.
        ParticleSystem::setRandomSeed(99);
        // White leaves a particle's own colour unchanged when the two are multiplied. The file
        // sits next to the plists because they name it without a folder.
        engine::savePng(solid(8, Color4B(255, 255, 255, 255)), dir.file("white.png"));
        scene = engine::Scene::create();
        harness.run(scene);
    }

    std::string writePlist(const std::string& name, const Keys& keys) {
        writeFile(dir.file(name), plistText(keys));
        return dir.file(name);
    }
};

TEST_F(Particles, GeneratedEffectsLoadWithTheirTextures) {
    struct Case {
        const char* file;
        bool endless;
    } cases[] = {{"Sparkling.plist", false},  {"TapParticle.plist", false}, {"Leafs.plist", false},
                 {"CloudBlast.plist", false}, {"CloudRain.plist", false},   {"Fountain1.plist", true},
                 {"WindBg.plist", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ParticleSystem* system = ParticleSystem::create(c.file);
        ASSERT_NE(system, nullptr);
        EXPECT_TRUE(system->isLoaded());
        EXPECT_NE(system->getTexture(), nullptr);
        EXPECT_GT(system->getTotalParticles(), 0);
        EXPECT_GT(system->getEmissionRate(), 0);
        // A negative duration marks a system that does not end by itself.
        EXPECT_EQ(system->getDuration() < 0, c.endless);
    }
    EXPECT_FALSE(harness.logs().contains("Particles:"));
}

TEST_F(Particles, DamagedFilesGiveAnEmptySystemAndOneLogLine) {
    // An empty text means the file is not created. The cases fail at different stages: reading,
    // XML, numbers, the texture name, base64, gzip and the picture itself. The 150 characters end
    // inside the second value, at "<real>77", and 1e39 is beyond a float's largest value of about
    // 3.4e38.
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"missing.plist", ""},
        {"not_xml.plist", "this is no property list"},
        {"truncated.plist", plistText({}).substr(0, 150)},
        {"no_dict.plist", "<?xml version=\"1.0\"?><plist><array/></plist>"},
        {"bad_number.plist", plistText({{"angle", "<real>ninety</real>"}})},
        {"huge_number.plist", plistText({{"speed", "1e39"}})},
        {"bad_emitter.plist", plistText({{"emitterType", "7"}})},
        {"no_texture.plist", plistText({{"textureFileName", "-"}})},
        {"missing_texture.plist", plistText({{"textureFileName", "<string>nowhere.png</string>"}})},
        {"bad_base64.plist", plistText({{"textureFileName", "-"}, {"textureImageData", "<string>@@@@</string>"}})},
        {"bad_gzip.plist", plistText({{"textureFileName", "-"}, {"textureImageData", "<string>H4sIAAAA</string>"}})},
        {"not_a_picture.plist",
         plistText({{"textureFileName", "-"},
                    {"textureImageData", "<string>" + gzipBase64({'n', 'o', 'p', 'e'}) + "</string>"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.text.empty()) writeFile(dir.file(c.name), c.text);
        // The harness keeps one log for all the cases, so it is cleared to count this file's lines
        // alone.
        harness.logs().clear();
        ParticleSystem* system = ParticleSystem::create(dir.file(c.name));
        ASSERT_NE(system, nullptr);
        scene->addChild(system);
        // An empty system must survive being updated and drawn, and must not log again on later
        // frames.
        harness.step(10);
        EXPECT_FALSE(system->isLoaded());
        EXPECT_FALSE(system->isActive());
        EXPECT_EQ(system->getParticleCount(), 0u);
        EXPECT_EQ(harness.logs().count(c.name), 1);
        system->removeFromParent();
    }
}

TEST_F(Particles, ColoursAndBlendingOverABackground) {
    // Factor 771 scales the background by one minus the source alpha, and 1 keeps it whole. Half:
    // 255 * 0.5 + 100 * 0.5 = 177.5 for red and 50 for the others. Additive: 127.5 + 100 = 227.5
    // for red and 100 for the others.
    struct Case {
        const char* name;
        const char* alpha;
        const char* destination;  // GL blend factor
        Color4B expected;         // over grey 100
    } cases[] = {
        {"opaque", "1", "771", Color4B(255, 0, 0, 255)},
        {"half", "0.5", "771", Color4B(178, 50, 50, 255)},
        {"additive", "0.5", "1", Color4B(228, 100, 100, 255)},
    };
    scene->addChild(engine::LayerColor::create(Color4B(100, 100, 100, 255)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem* system = ParticleSystem::create(writePlist(
            std::string(c.name) + ".plist",
            {{"startColorAlpha", c.alpha}, {"finishColorAlpha", c.alpha}, {"blendFuncDestination", c.destination}}));
        ASSERT_TRUE(system->isLoaded());
        system->setPosition(300, 200);
        scene->addChild(system);
        harness.step(2);
        engine::Image shot = harness.screenshot();
        expectColour(Harness::pixelAt(shot, Vec2(300, 200)), c.expected);
        // A point 30 from the centre is outside the particle, which reaches 20, so the background
        // must show unchanged.
        expectColour(Harness::pixelAt(shot, Vec2(330, 200)), Color4B(100, 100, 100, 255));
        system->removeFromParent();
    }
}

TEST_F(Particles, EmbeddedTextureIsDecoded) {
    // The picture is packed as PNG, gzip and base64, which the loader has to undo. With the file
    // name left out, the embedded data is the only texture source. Green and blue are raised to 1
    // because a red tint would turn a blue texture black.
    std::string data = gzipBase64(pngBytes(solid(8, Color4B(0, 0, 255, 255)), dir));
    ParticleSystem* system =
        ParticleSystem::create(writePlist("embedded.plist", {{"textureFileName", "-"},
                                                             {"textureImageData", "<string>" + data + "</string>"},
                                                             {"startColorGreen", "1"},
                                                             {"startColorBlue", "1"},
                                                             {"finishColorGreen", "1"},
                                                             {"finishColorBlue", "1"}}));
    ASSERT_TRUE(system->isLoaded());
    system->setPosition(200, 200);
    scene->addChild(system);
    harness.step(2);
    expectColour(Harness::pixelAt(harness.screenshot(), Vec2(200, 200)), Color4B(0, 0, 255, 255));
}

TEST_F(Particles, SparklingBurstDrawsAroundItsPlaceInOneDraw) {
    engine::Node* item = engine::Node::create();
    item->setPosition(512, 384);
    scene->addChild(item);
    ParticleSystem* sparkles = ParticleSystem::create("Sparkling.plist");
    item->addChild(sparkles, 99);
    harness.advance(0.3f);
    ASSERT_GT(sparkles->getParticleCount(), 5u);
    engine::Image shot = harness.screenshot();
    harness.saveForInspection(shot, "particles_sparkling_burst");
    auto* renderer = engine::Director::getInstance()->getRenderer();
    // Nothing else in the scene draws, so these totals belong to the sparkles: one quad per live
    // particle, all in a single call.
    EXPECT_EQ(renderer->getDrawCalls(), 1u);
    EXPECT_EQ(renderer->getDrawnQuads(), sparkles->getParticleCount());
    // The square is centred on the item: 512 - 100 = 412 and 384 - 100 = 284.
    EXPECT_GT(brightPixels(shot, engine::Rect(412, 284, 200, 200)), 400);
    EXPECT_EQ(brightPixels(shot, engine::Rect(0, 0, 200, 200)), 0);
}

TEST_F(Particles, PositionTypesDecideWhatCarriesLiveParticles) {
    // A FREE particle keeps its place in the world. A RELATIVE one follows the emitter's parent
    // but not the emitter itself, and a GROUPED one follows the emitter.
    struct Case {
        const char* name;
        ParticleSystem::PositionType type;
        bool moveParent;  // else the emitter itself moves
        Vec2 expectedShift;
    } cases[] = {
        {"free, parent moves", ParticleSystem::PositionType::FREE, true, Vec2(0, 0)},
        {"relative, parent moves", ParticleSystem::PositionType::RELATIVE, true, Vec2(200, -50)},
        {"relative, emitter moves", ParticleSystem::PositionType::RELATIVE, false, Vec2(0, 0)},
        {"grouped, emitter moves", ParticleSystem::PositionType::GROUPED, false, Vec2(200, -50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* cloud = engine::Node::create();
        cloud->setPosition(200, 300);
        scene->addChild(cloud);
        ParticleSystem* rain = ParticleSystem::create(writePlist("still.plist", {{"maxParticles", "3"}}));
        rain->setPositionType(c.type);
        rain->setPosition(20, 10);
        cloud->addChild(rain, -1);
        harness.step(2);
        ASSERT_EQ(rain->getParticleCount(), 3u);
        Vec2 before = rain->getParticleWorldPosition(0);
        // Parent plus emitter position: 200 + 20 = 220 and 300 + 10 = 310.
        EXPECT_NEAR(before.x, 220, 0.01);
        EXPECT_NEAR(before.y, 310, 0.01);
        engine::Node* moved = c.moveParent ? cloud : static_cast<engine::Node*>(rain);
        moved->setPosition(moved->getPosition() + Vec2(200, -50));
        harness.step();
        Vec2 after = rain->getParticleWorldPosition(0);
        EXPECT_NEAR(after.x - before.x, c.expectedShift.x, 0.01);
        EXPECT_NEAR(after.y - before.y, c.expectedShift.y, 0.01);
        // What is drawn is where the particle is said to be.
        engine::Image shot = harness.screenshot();
        expectColour(Harness::pixelAt(shot, after), Color4B(255, 0, 0, 255));
        cloud->removeFromParent();
        harness.step();
    }
}

TEST_F(Particles, FinishedSystemsRemoveThemselvesOnlyWhenAsked) {
    for (bool autoRemove : {true, false}) {
        SCOPED_TRACE(autoRemove ? "auto-remove" : "kept");
        engine::Node* item = engine::Node::create();
        scene->addChild(item);
        ParticleSystem* sparkles = ParticleSystem::create("Sparkling.plist");
        item->addChild(sparkles, 99);
        sparkles->setAutoRemoveOnFinish(autoRemove);
        harness.advance(0.2f);
        EXPECT_TRUE(sparkles->isActive());
        EXPECT_GT(sparkles->getParticleCount(), 0u);
        // Three more seconds outlast the burst and the lives of its particles.
        harness.advance(3);
        EXPECT_EQ(item->getChildrenCount(), autoRemove ? 0u : 1u);
        // Only a kept system may be asked; one that removed itself may no longer exist.
        if (!autoRemove) {
            EXPECT_FALSE(sparkles->isActive());
            EXPECT_EQ(sparkles->getParticleCount(), 0u);
        }
        item->removeFromParent();
    }
}

TEST_F(Particles, StopEndsEmissionAndResetStartsAgain) {
    ParticleSystem* wind = ParticleSystem::create("WindBg.plist");
    scene->addChild(wind);
    harness.advance(1);
    size_t live = wind->getParticleCount();
    ASSERT_GT(live, 0u);
    wind->stopSystem();
    EXPECT_FALSE(wind->isActive());
    harness.advance(1);
    // `live + 1` allows an equal count: with emission stopped it may stay level or fall, but not
    // rise.
    EXPECT_LT(wind->getParticleCount(), live + 1);
    harness.advance(12);
    EXPECT_EQ(wind->getParticleCount(), 0u);
    // Running dry does not take the system out of the scene, so it can be started again below.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    wind->resetSystem();
    harness.advance(0.5f);
    EXPECT_TRUE(wind->isActive());
    EXPECT_GT(wind->getParticleCount(), 0u);
}

// The motion rules, stepped at 60 frames a second for one second.
TEST(ParticleEmitter, MotionFollowsTheEmitterType) {
    // The expected positions assume velocity is changed before each move. For gravity, frame n
    // moves 2n / 60 down, and n from 1 to 60 adds up to 2 * 1830 / 60 = 61, where the continuous
    // formula gives 60. The tolerance of 1.5 covers either.
    struct Case {
        const char* name;
        void (*setUp)(engine::ParticleConfig&);
        Vec2 expected;  // the particle's position after one second
        float expectedSize;
    } cases[] = {
        {"speed along the angle",
         [](engine::ParticleConfig& c) {
             c.speed = 100;
             c.angle = 90;
         },
         Vec2(0, 100), 10},
        {"gravity", [](engine::ParticleConfig& c) { c.gravity = Vec2(0, -120); }, Vec2(0, -61), 10},
        {"radial acceleration pushes outwards",
         [](engine::ParticleConfig& c) {
             // Starting exactly on the source, the particle has no outward direction until the
             // speed of 10 supplies one. The speed covers 10 and the acceleration 60 * 1830 / 3600
             // = 30.5, together 40.5.
             c.sourcePositionVariance = Vec2(0, 0);
             c.speed = 10;
             c.radialAcceleration = 60;
         },
         Vec2(40.5f, 0), 10},
        {"radius emitter circles its centre",
         [](engine::ParticleConfig& c) {
             c.emitterType = engine::ParticleConfig::EmitterType::RADIUS;
             // Equal radii keep the distance at 50. One second at 90 degrees a second is a quarter
             // turn, which must end straight below the centre.
             c.maxRadius = c.minRadius = 50;
             c.angle = 0;
             c.rotatePerSecond = 90;
         },
         Vec2(0, -50), 10},
        {"size runs from start to finish over the life",
         [](engine::ParticleConfig& c) {
             // Replaces the life of 100 so that one second is half of it: 10 + (30 - 10) / 2 = 20.
             c.life = 2;
             c.finishSize = 30;
         },
         Vec2(0, 0), 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ParticleConfig config;
        config.maxParticles = 1;
        config.life = 100;
        config.emissionRate = 1000;
        config.startSize = 10;
        config.finishSize = engine::ParticleConfig::kSameAsStartSize;
        // Runs after the shared values are set, so a case can replace them, as the size case does
        // with life and finishSize.
        c.setUp(config);
        engine::ParticleEmitter emitter(config);
        // The source stays at the origin, so positions can be read as offsets from it.
        for (int frame = 0; frame < 60; ++frame) emitter.update(1.0f / 60, Vec2());
        ASSERT_EQ(emitter.particles().size(), 1u);
        const auto& particle = emitter.particles()[0];
        EXPECT_NEAR(particle.position.x, c.expected.x, 1.5);
        EXPECT_NEAR(particle.position.y, c.expected.y, 1.5);
        EXPECT_NEAR(particle.size, c.expectedSize, 0.5);
    }
}

TEST(ParticleEmitter, EmitsAtItsRateForItsDuration) {
    // 30 a second for 0.5 seconds makes 15, give or take one for the frame in which the time runs
    // out. The limit of 1000 and the life of 100 seconds keep anything else from changing the
    // count, and the 60 frames run for twice the duration.
    engine::ParticleConfig config;
    config.maxParticles = 1000;
    config.life = 100;
    config.emissionRate = 30;
    config.duration = 0.5f;
    engine::ParticleEmitter emitter(config);
    for (int frame = 0; frame < 60; ++frame) emitter.update(1.0f / 60, Vec2());
    EXPECT_NEAR(double(emitter.particles().size()), 15, 1);
    EXPECT_FALSE(emitter.isActive());
}

}  // namespace
