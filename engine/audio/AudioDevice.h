#pragma once
// The sound card, through SDL: opens a 44100 Hz stereo float device whose
// callback asks a render function for samples. SDL converts to whatever the
// card really takes. With SDL_AUDIODRIVER=dummy or disk (tests, machines
// without sound) the same path runs and nothing is heard.
#include <functional>
#include <string>

namespace engine::audio {

class AudioDevice {
public:
    using RenderFunction = std::function<void(float* out, int frames)>;

    AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    ~AudioDevice() { close(); }

    // Starts playback; false (with *error set) when there is no usable device.
    bool open(RenderFunction render, std::string* error);
    // Stops the callback; returns once it can no longer run.
    void close();
    bool isOpen() const { return _device != 0; }
    std::string driverName() const;
    // Frees what SDL keeps for the calling thread (its error text); for a
    // thread that opened the device and ends.
    static void releaseThreadState();

private:
    static void callback(void* self, unsigned char* stream, int bytes);

    RenderFunction _render;
    unsigned _device = 0;
    bool _ownsSubsystem = false;
};

}  // namespace engine::audio
