/*
 * Plays music and panned effects and shows the resulting mix on a scope. The sound takes one of
 * two paths: an open device pulls the mix from its callback, or update renders it frame by frame.
 * _mixHere selects the path so that the mix is drawn from one place at a time, and both paths pass
 * the samples on to the scope. The buttons only give commands to the sound engine, while the
 * status label reports its state and the scope's levels.
 */
#include "AudioLayer.h"

#include <cstdio>
#include <string>

#include "../common/DemoFinger.h"
#include "../common/ExampleHost.h"
#include "../common/ExampleUi.h"
#include "MixScope.h"
#include "audio/SimpleAudioEngine.h"

using namespace engine;

namespace example {

namespace {
const char* kMusic = "sound/bgmusic.mp3";
const char* kLeftEffect = "sound/star.mp3";
const char* kRightEffect = "sound/win.mp3";
const Vec2 kLeftButton(150, 250);
const Vec2 kMusicButton(320, 250);
const Vec2 kRightButton(490, 250);
}  // namespace

// Covers a layer destroyed without onExit having run: the callback holds a plain pointer to the
// scope, which the base class releases only after this body.
AudioLayer::~AudioLayer() { _device.close(); }

bool AudioLayer::init() {
    if (!Layer::init()) return false;
    addHeader(this, Color4B(250, 170, 60, 255), "Audio", "Music and panned effects, and the mix they make");
    _scope = MixScope::create(Size(580, 360));
    _scope->setPosition(30, 400);
    addChild(_scope);
    addLabel(this, "left", 22, Vec2(60, 730), Color4B(255, 160, 200, 255));
    addLabel(this, "right", 22, Vec2(66, 550), Color4B(150, 230, 255, 255));
    _status = addLabel(this, "", 24, Vec2(320, 80), Color4B(255, 255, 220, 255));
    if (_status) {
        _status->setDimensions(600, 0);
        _status->setHorizontalAlignment(TextHAlignment::CENTER);
    }

    auto* sound = SimpleAudioEngine::getInstance();
    sound->preloadEffect(kLeftEffect);
    sound->preloadEffect(kRightEffect);
    sound->setBackgroundMusicVolume(0.6f);
    sound->playBackgroundMusic(kMusic, true);
    // Needs the scope to exist already, because the device callback captures its pointer.
    openOutput();
    addButtons();
    addDemoFinger();
    scheduleUpdate();
    return true;
}

void AudioLayer::openOutput() {
    // The engine was told not to open a device (see main), so the mix is ours to send.
    _mixHere = true;
    // Leaves _mixHere true, so update does the mixing when running headless.
    if (options().headless) return;
    std::string error;
    MixScope* scope = _scope;
    const bool open = _device.open(
        [scope](float* out, int frames) {
            SimpleAudioEngine::getInstance()->renderMix(out, frames);
            scope->push(out, frames);
        },
        &error);
    if (open) {
        // Cleared only once the device is open. If update kept rendering as well, the two would
        // each take part of the same mix.
        _mixHere = false;
        std::printf("sound through the %s driver\n", _device.driverName().c_str());
    } else {
        std::printf("no sound device (%s): mixing silently, one frame at a time\n", error.c_str());
    }
}

void AudioLayer::onExit() {
    _device.close();  // the callback reaches the scope; stop it first
    Layer::onExit();
}

void AudioLayer::update(float dt) {
    if (_mixHere) {
        // Exactly as much sound as this frame lasted: 735 frames at 60 frames a second.
        _framesOwed += dt * audio::kMixRate;
        // The cast drops the fraction and the next line carries it over, so no sound is lost to
        // rounding. At 144 frames a second each frame owes 306.25: three frames render 306 and the
        // fourth 307.
        const int frames = static_cast<int>(_framesOwed);
        _framesOwed -= frames;
        // Two samples per frame, left and right, so 735 frames need 1470 floats.
        _pull.resize(2 * static_cast<size_t>(frames));
        if (frames > 0) {
            SimpleAudioEngine::getInstance()->renderMix(_pull.data(), frames);
            _scope->push(_pull.data(), frames);
        }
    }
    if (_status) {
        auto* sound = SimpleAudioEngine::getInstance();
        char text[160];
        std::snprintf(text, sizeof text, "music %s, level left %.2f, right %.2f\n%s",
                      sound->isBackgroundMusicPlaying() ? "playing" : "paused", _scope->levelLeft(),
                      _scope->levelRight(),
                      _mixHere ? "mixed here each frame (no device)" : "mixed on the device's thread");
        _status->setString(text);
    }
}

void AudioLayer::addButtons() {
    auto* sound = SimpleAudioEngine::getInstance();
    auto add = [this](const char* picture, const Vec2& at, const char* caption, std::function<void()> onClick) {
        auto* button = ui::Button::create(picture);
        // A button whose picture is missing is skipped together with its caption; the others still
        // appear.
        if (!button) return;
        button->setPressedActionEnabled(true);
        button->setScale(1.3f);
        button->setPosition(at);
        button->addClickEventListener([onClick](Ref*) { onClick(); });
        addChild(button);
        addLabel(this, caption, 22, Vec2(at.x, at.y - 95));
    };
    // The last argument is the pan: -1 here for left, 1 for the right button.
    add("ui/icon/btn_back.png", kLeftButton, "pan left",
        [sound] { sound->playEffect(kLeftEffect, false, 1.0f, -1.0f); });
    add("ui/home/btn_sound_on.png", kMusicButton, "music", [this, sound] {
        _musicOn = !_musicOn;
        _musicOn ? sound->resumeBackgroundMusic() : sound->pauseBackgroundMusic();
    });
    add("ui/icon/btn_next.png", kRightButton, "pan right",
        [sound] { sound->playEffect(kRightEffect, false, 1.0f, 1.0f); });
}

void AudioLayer::addDemoFinger() {
    auto* finger = DemoFinger::create();
    // Taps the same position constants the buttons are placed by, so moving a button moves its tap
    // too. Music is tapped twice a round, so each round leaves it as it found it.
    finger->tap(kLeftButton, 0.3f)
        ->tap(kRightButton, 0.2f)
        ->tap(kMusicButton, 1.5f)
        ->tap(kMusicButton, 1.0f)
        ->repeat(true);
    addChild(finger, 100);
}

}  // namespace example
