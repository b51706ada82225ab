#include "platform/WorkerPool.h"

#include <algorithm>
#include <system_error>

#include "base/Log.h"

namespace engine {

WorkerPool& WorkerPool::shared() {
    // Decoding is memory-bound past a few threads, and the rasterizer and the
    // audio mixer want cores too.
    static WorkerPool pool(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u));
    return pool;
}

WorkerPool::WorkerPool(unsigned threads) : _wanted(std::max(1u, threads)) {}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    for (std::thread& t : _threads) t.join();
}

bool WorkerPool::startThreads() {
    try {
        while (_threads.size() < _wanted) _threads.emplace_back([this] { run(); });
    } catch (const std::system_error&) {
        // Fewer threads than asked for still run the jobs; none at all runs them here.
    }
    return !_threads.empty();
}

void WorkerPool::submit(std::function<void()> job) {
    if (!job) return;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_stopping && (!_threads.empty() || startThreads())) {
            _jobs.push_back(std::move(job));
            _wake.notify_one();
            return;
        }
    }
    logWithTag(LogLevel::Warning, "workers", "no worker thread; running the job at once");
    job();
}

void WorkerPool::run() {
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
        if (_jobs.empty()) return;  // stopping, and nothing left to do
        std::function<void()> job = std::move(_jobs.front());
        _jobs.pop_front();
        ++_running;
        lock.unlock();
        job();
        job = nullptr;  // what the job held goes before it counts as done
        lock.lock();
        --_running;
        if (_jobs.empty() && _running == 0) _idle.notify_all();
    }
}

void WorkerPool::waitIdle() {
    std::unique_lock<std::mutex> lock(_mutex);
    _idle.wait(lock, [this] { return _jobs.empty() && _running == 0; });
}

size_t WorkerPool::busy() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _jobs.size() + _running;
}

}  // namespace engine
