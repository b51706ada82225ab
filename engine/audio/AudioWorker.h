#pragma once
// The audio engine's own thread: decodes effects handed to it and keeps the
// music streams' rings topped up, so neither the main thread nor the sound
// card's callback decodes in the ordinary run. Started by the first job.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/MusicStream.h"

namespace engine::audio {

class AudioWorker {
public:
    AudioWorker() = default;
    AudioWorker(const AudioWorker&) = delete;
    AudioWorker& operator=(const AudioWorker&) = delete;
    ~AudioWorker();  // finishes the job running, drops the rest, joins

    void post(std::function<void()> job);
    // Keeps this stream's ring filled while anyone else holds the stream.
    void watch(const std::shared_ptr<MusicStream>& stream);
    // Returns once every job posted so far has run.
    void waitUntilIdle();

private:
    void start();
    void run();

    std::mutex _mutex;
    std::condition_variable _wake, _idle;
    std::deque<std::function<void()>> _jobs;
    std::vector<std::weak_ptr<MusicStream>> _streams;
    bool _busy = false;
    bool _stop = false;
    std::thread _thread;
};

}  // namespace engine::audio
