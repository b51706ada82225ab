#pragma once
// SimpleAudioEngine: looping background music and effects panned left or
// right, with buttons to play them, and a scope that draws the sound the
// mixer produced. In a window the example opens the sound card itself and
// shows what it sent there; headless (or with no sound card) it asks the
// mixer for exactly one frame's worth of sound each frame and draws that,
// so a headless run still shows the real mix.
#include <vector>

#include "audio/AudioDevice.h"
#include "engine.h"

namespace example {

class MixScope;

class AudioLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(AudioLayer);
    ~AudioLayer() override;
    bool init() override;
    void update(float dt) override;
    void onExit() override;

private:
    void openOutput();
    void addButtons();
    void addDemoFinger();

    MixScope* _scope = nullptr;        // child
    engine::Label* _status = nullptr;  // child
    engine::audio::AudioDevice _device;
    bool _mixHere = false;     // true: this layer pulls the mix every frame
    double _framesOwed = 0;    // fractional frames carried to the next pull
    std::vector<float> _pull;  // scratch for the pulled mix
    bool _musicOn = true;
};

}  // namespace example
