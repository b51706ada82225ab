/*
 * Builds two independent looping demos out of composed actions. The races share one table, in
 * which each row supplies a function that wraps a fresh move, so the balls differ only in their
 * ease. The star runs a single sequence whose instant callbacks write the name of the coming step
 * into the label held in _step. Both loops return their sprite to its starting state, so they can
 * repeat without drifting.
 */
#include "ActionsLayer.h"

#include <functional>
#include <string>

#include "../common/ExampleUi.h"
#include "../common/ProceduralTextures.h"

using namespace engine;

namespace example {

namespace {

constexpr float kRaceSeconds = 2.0f;
// The track is 450 points long. The overshooting ball passes its right end on the way out and its
// left end on the way back.
constexpr float kTrackLeft = 70, kTrackRight = 520;  // room on the right for the overshoot

struct Race {
    const char* name;
    Color3B color;
    // Wraps the plain move in an ease (or returns it as it is).
    std::function<ActionInterval*(ActionInterval*)> ease;
};

}  // namespace

bool ActionsLayer::init() {
    if (!Layer::init()) return false;
    addHeader(this, Color4B(70, 90, 170, 255), "Actions and eases",
              "One MoveBy, six eases: the balls start together and finish together");
    addRaces();
    addSequenceDemo();
    return true;
}

void ActionsLayer::addRaces() {
    Texture2D* ball = ballTexture(64);
    // Without the texture the races are left out, but init still succeeds and goes on to the star.
    if (!ball) return;
    const Race races[] = {
        {"MoveBy (no ease)", Color3B(240, 240, 240), [](ActionInterval* a) { return a; }},
        {"EaseIn, rate 3", Color3B(255, 110, 110), [](ActionInterval* a) { return EaseIn::create(a, 3); }},
        {"EaseOut, rate 3", Color3B(255, 200, 60), [](ActionInterval* a) { return EaseOut::create(a, 3); }},
        {"EaseInOut, rate 3", Color3B(110, 230, 120), [](ActionInterval* a) { return EaseInOut::create(a, 3); }},
        {"EaseSineOut", Color3B(100, 210, 255), [](ActionInterval* a) { return EaseSineOut::create(a); }},
        {"EaseBackOut (overshoots)", Color3B(240, 130, 255), [](ActionInterval* a) { return EaseBackOut::create(a); }},
    };
    // Rows step down by 88, from 700 to 260 for the sixth, which stays above the star's row at
    // 150.
    float y = 700;
    for (const Race& race : races) {
        addLabel(this, race.name, 26, Vec2(320, y + 34), Color4B(race.color.r, race.color.g, race.color.b, 255));
        auto* track = LayerColor::create(Color4B(255, 255, 255, 70), kTrackRight - kTrackLeft, 6);
        track->setPosition(kTrackLeft, y - 3);
        addChild(track);

        auto* sprite = Sprite::createWithTexture(ball);
        sprite->setColor(race.color);
        sprite->setPosition(kTrackLeft, y);
        // The moves are relative, +450 and then -450, so each round ends where it began. A round
        // lasts 2 + 0.5 + 2 + 0.5 = 5 seconds. The ease function is called once per direction
        // because each move needs a wrapper of its own.
        const Vec2 across(kTrackRight - kTrackLeft, 0);
        // There and back forever: the way back is the same ease on the reverse move.
        sprite->runAction(RepeatForever::create(Sequence::create(std::vector<FiniteTimeAction*>{
            race.ease(MoveBy::create(kRaceSeconds, across)), DelayTime::create(0.5f),
            race.ease(MoveBy::create(kRaceSeconds, Vec2(-across.x, 0))), DelayTime::create(0.5f)})));
        addChild(sprite, 1);
        y -= 88;
    }
}

void ActionsLayer::addSequenceDemo() {
    Texture2D* star = starTexture(110);
    if (!star) return;
    _step = addLabel(this, "", 30, Vec2(320, 60), Color4B(255, 240, 150, 255));
    auto* sprite = Sprite::createWithTexture(star);
    sprite->setColor(Color3B(255, 210, 60));
    sprite->setPosition(120, 150);
    addChild(sprite, 1);

    // A CallFunc between the steps says which one runs next.
    auto say = [this](const char* text) {
        // Only the pointer is captured, so the text must outlive the action; the string literals
        // passed below do.
        return CallFunc::create([this, text] {
            if (_step) _step->setString(text);
        });
    };
    // Every change is undone within the round: x goes from 120 to 520 and back, the turn is a full
    // 360 degrees, and scale and colour return to 1 and the starting yellow. A new step has to
    // keep this balance or the star drifts. The timed steps add up to 3.6 seconds.
    auto* steps = Sequence::create(std::vector<FiniteTimeAction*>{
        say("Sequence: MoveBy, eased"),
        EaseInOut::create(MoveBy::create(0.8f, Vec2(400, 0)), 2),
        say("Spawn: RotateBy + ScaleTo together"),
        Spawn::create(std::vector<FiniteTimeAction*>{RotateBy::create(0.8f, 360), ScaleTo::create(0.8f, 1.4f)}),
        say("JumpBy: two hops back"),
        JumpBy::create(1.0f, Vec2(-400, 0), 60, 2),
        say("TintTo pink, then ScaleTo and TintTo back"),
        TintTo::create(0.5f, Color3B(255, 120, 200)),
        Spawn::create(
            std::vector<FiniteTimeAction*>{ScaleTo::create(0.5f, 1.0f), TintTo::create(0.5f, Color3B(255, 210, 60))}),
    });
    sprite->runAction(RepeatForever::create(steps));
}

}  // namespace example
