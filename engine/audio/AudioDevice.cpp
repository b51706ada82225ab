#include "audio/AudioDevice.h"

#include <SDL.h>

#include "audio/PcmBuffer.h"

namespace engine::audio {

bool AudioDevice::open(RenderFunction render, std::string* error) {
    close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    _ownsSubsystem = true;
    _render = std::move(render);

    SDL_AudioSpec want{};
    want.freq = kMixRate;
    want.format = AUDIO_F32SYS;
    want.channels = kMixChannels;
    want.samples = 1024;  // about 23 ms: short enough for taps, long enough for slow machines
    want.callback = &AudioDevice::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to the card's format behind the callback.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (_device == 0) {
        if (error) *error = SDL_GetError();
        // Quitting the audio subsystem now would wait for SDL's ALSA hot-plug
        // thread to end its 100 ms sleep, on the way to the first frame. It
        // stays up, idle, until the process ends.
        _ownsSubsystem = false;
        _render = nullptr;
        return false;
    }
    SDL_PauseAudioDevice(_device, 0);
    return true;
}

void AudioDevice::close() {
    if (_device != 0) {
        SDL_CloseAudioDevice(_device);  // waits for the callback to finish
        _device = 0;
    }
    if (_ownsSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _ownsSubsystem = false;
    }
    _render = nullptr;
}

std::string AudioDevice::driverName() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

void AudioDevice::callback(void* self, unsigned char* stream, int bytes) {
    auto* device = static_cast<AudioDevice*>(self);
    int frames = bytes / static_cast<int>(sizeof(float) * kMixChannels);
    device->_render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace engine::audio
