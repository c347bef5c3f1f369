/*
 * Runs queued jobs on threads that are started on demand and kept until shutdown. The queue, the
 * idle count and the stop flag change under one mutex, and each worker releases it while its job
 * runs, so jobs run side by side.
 */
#include "standin/WorkerPool.h"

#include <utility>

namespace standin {

// A cap of 0 becomes 1, as no job would ever run without a worker.
WorkerPool::WorkerPool(std::size_t workerCap) : maxWorkers(workerCap == 0 ? 1 : workerCap) {}

WorkerPool::~WorkerPool() { shutdown(); }

void WorkerPool::enqueue(std::function<void()> job) {
    {
        std::lock_guard lock(mutex);
        jobs.push_back(std::move(job));
        // A queued job waits for a worker only when the cap is reached.
        if (idle < jobs.size() && workers.size() < maxWorkers)
            workers.emplace_back([this] { work(); });
    }
    jobReady.notify_one();
}

void WorkerPool::shutdown() {
    {
        std::lock_guard lock(mutex);
        isStopping = true;
    }
    jobReady.notify_all();
    for (std::thread& worker : workers) {
        // A second call, such as the destructor's after an explicit shutdown, finds the threads
        // already joined and skips them.
        if (worker.joinable())
            worker.join();
    }
}

void WorkerPool::work() {
    std::unique_lock lock(mutex);
    while (true) {
        ++idle;
        jobReady.wait(lock, [this] { return !jobs.empty() || isStopping; });
        --idle;
        if (jobs.empty())
            return; // stopping, and nothing left to run
        std::function<void()> job = std::move(jobs.front());
        jobs.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

} // namespace standin
