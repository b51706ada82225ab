// Audio: music, panned effects and a scope of the mix.
//   audio [--headless] [--frames N] [--screenshot out.png]
#include "../common/ExampleHost.h"
#include "AudioLayer.h"
#include "audio/SimpleAudioEngine.h"

int main(int argc, char** argv) {
    // The example sends the mix to the sound card itself, so it can draw what it sent.
    engine::SimpleAudioEngine::setDeviceOutputEnabled(false);
    int rc = example::runLayer<example::AudioLayer>("audio", argc, argv);
    engine::SimpleAudioEngine::end();
    return rc;
}
