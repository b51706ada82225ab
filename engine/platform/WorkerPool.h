#pragma once
// A few threads that run jobs in the order they were handed in: picture
// decodes for the texture cache and ImageLoadJob, so a scene that asks for
// forty pictures gets them decoded side by side off the main thread without
// a thread made per picture.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class WorkerPool {
public:
    // The pool the engine shares; its threads start with the first job.
    static WorkerPool& shared();

    explicit WorkerPool(unsigned threads);
    ~WorkerPool();  // finishes the queued jobs, then stops the threads
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues a job. Without a thread to be had it runs at once, here.
    void submit(std::function<void()> job);
    // Blocks until every job handed in so far has run.
    void waitIdle();
    // Jobs queued or running.
    size_t busy() const;
    unsigned threadCount() const { return _wanted; }

private:
    void run();
    bool startThreads();  // under _mutex

    unsigned _wanted;
    std::vector<std::thread> _threads;
    std::deque<std::function<void()>> _jobs;
    size_t _running = 0;
    bool _stopping = false;
    mutable std::mutex _mutex;
    std::condition_variable _wake, _idle;
};

}  // namespace engine
