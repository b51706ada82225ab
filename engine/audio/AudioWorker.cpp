#include "audio/AudioWorker.h"

#include <chrono>

namespace engine::audio {

namespace {
// How often the rings are looked at while music plays: a ring holds about
// 0.74 s and is topped up when half empty, so this leaves a wide margin.
constexpr auto kStreamPoll = std::chrono::milliseconds(40);
}  // namespace

AudioWorker::~AudioWorker() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stop = true;
        _jobs.clear();
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
}

void AudioWorker::start() {
    if (!_thread.joinable()) _thread = std::thread([this] { run(); });
}

void AudioWorker::post(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _jobs.push_back(std::move(job));
        start();
    }
    _wake.notify_one();
}

void AudioWorker::watch(const std::shared_ptr<MusicStream>& stream) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _streams.push_back(stream);
        start();
    }
    _wake.notify_one();
}

void AudioWorker::waitUntilIdle() {
    std::unique_lock<std::mutex> lock(_mutex);
    _idle.wait(lock, [this] { return (_jobs.empty() && !_busy) || _stop; });
}

void AudioWorker::run() {
    std::unique_lock<std::mutex> lock(_mutex);
    while (!_stop) {
        if (_jobs.empty()) {
            if (_streams.empty()) _wake.wait(lock);
            else _wake.wait_for(lock, kStreamPoll);
            if (_stop) break;
        }
        if (!_jobs.empty()) {
            std::function<void()> job = std::move(_jobs.front());
            _jobs.pop_front();
            _busy = true;
            lock.unlock();
            job();
            job = nullptr;  // what it held goes now, not under the lock
            lock.lock();
            _busy = false;
            if (_jobs.empty()) _idle.notify_all();
            continue;  // jobs first: an effect waits for them
        }
        // Streams nobody plays any more are forgotten; the others topped up.
        std::vector<std::shared_ptr<MusicStream>> live;
        for (auto it = _streams.begin(); it != _streams.end();) {
            if (auto s = it->lock()) {
                live.push_back(std::move(s));
                ++it;
            } else {
                it = _streams.erase(it);
            }
        }
        lock.unlock();
        for (auto& s : live)
            if (s->wantsMore()) s->fillAhead();
        live.clear();
        lock.lock();
    }
    _idle.notify_all();
}

}  // namespace engine::audio
