// ParticleSystemQuad from particle-designer property lists: emission rate,
// a finite burst that stops and removes itself, gravity and radius motion,
// free and grouped positions when the emitter moves, pausing with the node,
// the texture beside the list, and the bad-input paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine.h"
#include "support/CaseName.h"
#include "support/Headless.h"
#include "support/LogCapture.h"

using namespace engine;
using frosttest::describe;

namespace {

using Settings = std::map<std::string, std::string>;

// A white, fully opaque, short-lived burst that stands still.
Settings baseSettings() {
    // Tests copy this map and override single keys. As it stands, 30 particles living 1 second
    // give 30 births per second, and a duration of -1 keeps the emitter going.
    return {{"maxParticles", "30"},
            {"duration", "-1"},
            {"emitterType", "0"},
            {"particleLifespan", "1"},
            {"speed", "0"},
            {"angle", "90"},
            {"startColorRed", "1"},
            {"startColorGreen", "1"},
            {"startColorBlue", "1"},
            {"startColorAlpha", "1"},
            {"finishColorRed", "1"},
            {"finishColorGreen", "1"},
            {"finishColorBlue", "1"},
            {"finishColorAlpha", "1"},
            {"startParticleSize", "16"},
            {"finishParticleSize", "-1"},
            {"blendFuncSource", "770"},
            {"blendFuncDestination", "771"}};
}

// Writes the settings as a property list and returns the path, so the call can sit inside
// create(). The stream closes when the function returns, before the reader opens the file. Values
// are written unescaped, so they must not contain XML markup characters.
std::string writePlist(const std::string& path, const Settings& s) {
    std::ofstream f(path);
    f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
    for (auto& [k, v] : s) {
        // Only digits, minus signs and dots make a value a <real>. "1e20" and "nan" contain
        // letters and go out as <string>, so the reader has to convert them from text.
        bool numeric = !v.empty() && v.find_first_not_of("-0123456789.") == std::string::npos;
        f << "<key>" << k << "</key>" << (numeric ? "<real>" : "<string>") << v << (numeric ? "</real>" : "</string>")
          << "\n";
    }
    f << "</dict></plist>\n";
    return path;
}

class ParticleTest : public ::testing::Test {
protected:
    frosttest::Headless env{128, 128};
    Scene* scene = nullptr;
    void SetUp() override {
        // On a black background a bright pixel can only come from something drawn in the scene.
        Director::getInstance()->setClearColor(Color4F(0, 0, 0, 1));
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        env.frame();
    }
    ParticleSystemQuad* load(const Settings& s, const std::string& name = "test.plist") {
        ParticleSystemQuad* ps = ParticleSystemQuad::create(writePlist(env.dir().file(name), s));
        // A fixed seed makes the random part of each run repeatable. A failed load is passed on as
        // null for the caller to check.
        if (ps) ps->setRandomSeed(7);
        return ps;
    }
    // Red alone is enough, since the particles are white and the background is black.
    bool lit(const Vec2& p) const { return env.pixelAt(p).r > 100; }
};

TEST_F(ParticleTest, EmitsAtMaxParticlesOverLifespan) {
    Settings s = baseSettings();
    s["maxParticles"] = "60";
    s["particleLifespan"] = "2";  // 30 per second
    ParticleSystemQuad* ps = load(s);
    ASSERT_NE(ps, nullptr);
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 30.0f);
    ps->setPosition(64, 64);
    scene->addChild(ps);
    env.advance(1.0f);
    // No particle has reached its 2 second life yet, so the count equals the births: 30 per second
    // for 1 second, give or take one for frame rounding.
    EXPECT_NEAR(ps->getParticleCount(), 30, 1);
    EXPECT_TRUE(lit(Vec2(64, 64))) << describe(env.pixelAt(Vec2(64, 64)));
    // Births and deaths balance near maxParticles, never above it.
    int most = 0;
    for (int i = 0; i < 180; ++i) {
        env.frame();
        most = std::max(most, ps->getParticleCount());
    }
    // The peak must be exactly 60: a lower one would mean the pool never fills, a higher one that
    // the limit is broken.
    EXPECT_EQ(most, 60);
}

TEST_F(ParticleTest, FiniteBurstStopsFinishesAndRemovesItself) {
    Settings s = baseSettings();
    s["duration"] = "0.2";
    s["particleLifespan"] = "0.3";
    ParticleSystemQuad* ps = load(s);
    ASSERT_NE(ps, nullptr);
    ps->setAutoRemoveOnFinish(true);
    ps->setPosition(64, 64);
    scene->addChild(ps);
    // Once the emitter removes itself, the scene's reference is gone; this one keeps ps valid for
    // the last checks.
    ps->retain();

    // The checks fall at 0.1, 0.25 and 0.65 seconds. Emission ends at 0.2, but a particle born
    // just before that lives until about 0.5, so the middle check finds a stopped emitter still on
    // stage and the last one finds it gone.
    env.advance(0.1f);
    EXPECT_TRUE(ps->isActive());
    EXPECT_GT(ps->getParticleCount(), 0);
    env.advance(0.15f);
    EXPECT_FALSE(ps->isActive()) << "emission ends with the duration";
    EXPECT_NE(ps->getParent(), nullptr) << "live particles keep it on stage";
    env.advance(0.4f);
    EXPECT_EQ(ps->getParticleCount(), 0);
    EXPECT_EQ(ps->getParent(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    ps->release();
}

TEST_F(ParticleTest, StopAndResetSystem) {
    ParticleSystemQuad* ps = load(baseSettings());
    scene->addChild(ps);
    env.advance(0.5f);
    ps->stopSystem();
    const int count = ps->getParticleCount();
    // The total is now 1.1 seconds. Particles live 1 second, so those born in the first 0.1
    // seconds have died and none have replaced them.
    env.advance(0.6f);
    EXPECT_LT(ps->getParticleCount(), count) << "no new particles, old ones die";
    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    env.advance(0.2f);
    EXPECT_GT(ps->getParticleCount(), 0);
}

TEST_F(ParticleTest, GravityModeMovesAtSpeedAndAngleAndFalls) {
    Settings s = baseSettings();
    s["maxParticles"] = "50";
    s["particleLifespan"] = "5";
    s["speed"] = "100";
    s["angle"] = "0";  // to the right
    s["gravityy"] = "-50";
    ParticleSystemQuad* ps = load(s);
    scene->addChild(ps);
    env.advance(1.0f);
    ASSERT_GT(ps->getParticleCount(), 5);
    for (const auto& p : ps->getParticles()) {
        // The age is worked out from the remaining life, so particles born at different times can
        // all be checked against one formula. At age 1 the expected place is x = 100, y = -25.
        const float age = 5 - p.timeToLive;
        EXPECT_NEAR(p.pos.x, 100 * age, 1);
        EXPECT_NEAR(p.pos.y, -25 * age * age, 1.5);  // half g t^2
    }
}

TEST_F(ParticleTest, RadiusModeCirclesAtTheRadius) {
    Settings s = baseSettings();
    s["emitterType"] = "1";
    s["maxParticles"] = "10";
    // With equal radii the distance has nowhere to go, so each particle must be 40 from the centre
    // whatever angle it has turned to.
    s["maxRadius"] = "40";
    s["minRadius"] = "40";
    s["rotatePerSecond"] = "90";
    s["particleLifespan"] = "3";
    ParticleSystemQuad* ps = load(s);
    scene->addChild(ps);
    env.advance(1.0f);
    ASSERT_GT(ps->getParticleCount(), 0);
    for (const auto& p : ps->getParticles()) EXPECT_NEAR(p.pos.length(), 40, 0.01);
}

// One way of attaching particles to the emitter, with what should be visible after the move at the
// old place, (30, 64), and at the new one, (98, 64).
struct PositionCase {
    const char* name;
    ParticleSystem::PositionType type;
    bool litAtBirthplace, litAtEmitter;
};

class ParticlePositionTest : public ParticleTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(ParticlePositionTest, MovingTheEmitterAfterABurst) {
    Settings s = baseSettings();
    // 300 particles over 3 seconds is 100 per second, so 0.05 seconds gives about five. Emission
    // is over before the emitter moves, and whatever lights the new place must have travelled
    // there with it.
    s["duration"] = "0.05";
    s["maxParticles"] = "300";
    s["particleLifespan"] = "3";
    ParticleSystemQuad* ps = load(s);
    ps->setPositionType(GetParam().type);
    ps->setPosition(30, 64);
    scene->addChild(ps);
    env.advance(0.2f);
    // The jump is 68 pixels and a particle is 16 wide, so the two places cannot light each other.
    ps->setPosition(98, 64);
    env.frame();
    EXPECT_EQ(lit(Vec2(30, 64)), GetParam().litAtBirthplace);
    EXPECT_EQ(lit(Vec2(98, 64)), GetParam().litAtEmitter);
}

// Only the emitter moves while its parent, the scene, stays put, so free and relative particles
// both remain where they were born. Grouped ones follow the emitter.
INSTANTIATE_TEST_SUITE_P(Types, ParticlePositionTest,
                         ::testing::Values(PositionCase{"free", ParticleSystem::PositionType::FREE, true, false},
                                           PositionCase{"relative", ParticleSystem::PositionType::RELATIVE, true,
                                                        false},
                                           PositionCase{"grouped", ParticleSystem::PositionType::GROUPED, false, true}),
                         frosttest::CaseName{});

TEST_F(ParticleTest, PausesWithTheNode) {
    ParticleSystemQuad* ps = load(baseSettings());
    scene->addChild(ps);
    env.advance(0.3f);
    ps->pause();
    const int count = ps->getParticleCount();
    // After 0.3 seconds at 30 per second there are about nine particles, so index 0 exists. Its
    // life is compared exactly below, because even one update while paused would change it.
    const float life = ps->getParticles()[0].timeToLive;
    env.advance(0.3f);
    EXPECT_EQ(ps->getParticleCount(), count);
    EXPECT_EQ(ps->getParticles()[0].timeToLive, life);
}

TEST_F(ParticleTest, TextureIsFoundBesideTheList) {
    std::vector<uint8_t> px(6 * 6 * 4, 255);
    Image dot;
    dot.initWithRawData(px.data(), px.size(), 6, 6);
    ASSERT_TRUE(dot.saveToFile(env.dir().file("spark.png"), false));
    Settings s = baseSettings();
    // A bare file name: the image was saved in the folder that load() writes the list to, so the
    // search has to look there.
    s["textureFileName"] = "spark.png";
    frosttest::LogCapture logs;
    ParticleSystemQuad* ps = load(s);
    ASSERT_NE(ps, nullptr);
    ASSERT_NE(ps->getTexture(), nullptr);
    EXPECT_EQ(ps->getTexture()->getPixelsWide(), 6);
    EXPECT_FALSE(logs.contains("not found"));
    // Source-alpha blending becomes "one" for our premultiplied colours.
    EXPECT_EQ(ps->getBlendFunc().src, 1u);
    EXPECT_EQ(ps->getBlendFunc().dst, 771u);
}

TEST_F(ParticleTest, MissingTextureFallsBackToTheBuiltInDotWithALogLine) {
    Settings s = baseSettings();
    s["textureFileName"] = "nowhere.png";
    frosttest::LogCapture logs;
    // The list gets a name of its own, so the log checks show that the line names both the list
    // and the missing image.
    ParticleSystemQuad* ps = load(s, "crumbs.plist");
    ASSERT_NE(ps, nullptr);
    ASSERT_NE(ps->getTexture(), nullptr);
    EXPECT_TRUE(logs.contains("crumbs.plist"));
    EXPECT_TRUE(logs.contains("nowhere.png"));
    ps->setPosition(64, 64);
    scene->addChild(ps);
    env.advance(0.5f);
    EXPECT_TRUE(lit(Vec2(64, 64))) << "the dot draws";
}

TEST_F(ParticleTest, OutOfRangeNumbersAreClampedWithALogLine) {
    // Each of these once crashed the reader or cast an out-of-range float to
    // an integer: a pool of a billion particles reserved up front, counts and
    // enums beyond int, a negative GL enum.
    struct Case {
        // Each row overrides this one key of the base settings. Columns the key does not affect
        // keep the base results: 30 particles and blend factors 1 and 771.
        const char* key;
        const char* value;
        int totalParticles;
        uint32_t blendSrc, blendDst;
        const char* logged;  // null: no line expected
    } cases[] = {
        {"maxParticles", "1000000000", 10000, 1, 771, "capped at 10000"},
        {"maxParticles", "1e20", 10000, 1, 771, "capped at 10000"},
        {"maxParticles", "-1e20", 0, 1, 771, nullptr},
        {"maxParticles", "nan", 0, 1, 771, nullptr},
        {"emitterType", "1e20", 30, 1, 771, nullptr},
        {"blendFuncSource", "-1", 30, 1, 771, "blend factors"},
        {"blendFuncDestination", "4e9", 30, 1, 771, "blend factors"},
        {"blendFuncDestination", "1", 30, 1, 1, nullptr},  // additive, a real factor, kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        Settings s = baseSettings();
        s[c.key] = c.value;
        frosttest::LogCapture logs;
        ParticleSystemQuad* ps = load(s, "odd.plist");
        ASSERT_NE(ps, nullptr);
        EXPECT_EQ(ps->getTotalParticles(), c.totalParticles);
        // Holds for every row: the others keep the base type 0, and the out-of-range type falls
        // back to the same mode.
        EXPECT_EQ(ps->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
        EXPECT_EQ(ps->getBlendFunc().src, c.blendSrc);
        EXPECT_EQ(ps->getBlendFunc().dst, c.blendDst);
        if (c.logged) {
            EXPECT_TRUE(logs.contains(c.logged));
            EXPECT_TRUE(logs.contains("odd.plist"));
        }
        scene->addChild(ps);
        // Running for a moment makes the limits count in use as well: with a total of 0, no
        // particle may appear.
        env.advance(0.1f);
        EXPECT_LE(ps->getParticleCount(), c.totalParticles);
        // Leaves the scene empty for the next row.
        ps->removeFromParent();
    }
}

TEST_F(ParticleTest, BadListsGiveNullAndALogLineNamingTheFile) {
    struct Case {
        const char* file;
        // An empty string is not null: "empty.plist" exists with no bytes in it, while
        // "missing.plist" is never written. "notparticles.plist" is well-formed, so it has to be
        // turned down for its contents, not for its syntax.
        const char* content;  // null: no file at all
    } cases[] = {
        {"missing.plist", nullptr},
        {"garbage.plist", "this is <not xml"},
        {"notparticles.plist",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><real>1</real></dict></plist>"},
        {"empty.plist", ""},
    };
    for (const Case& c : cases) {
        std::string path = env.dir().file(c.file);
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before create() reads it.
        if (c.content) std::ofstream(path) << c.content;
        // A new capture for each row, so a line logged for an earlier file cannot satisfy this
        // check.
        frosttest::LogCapture logs;
        EXPECT_EQ(ParticleSystemQuad::create(path), nullptr) << c.file;
        EXPECT_TRUE(logs.contains(c.file)) << c.file;
    }
}

}  // namespace
