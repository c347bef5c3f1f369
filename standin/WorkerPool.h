#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

namespace standin {

// The HTTP library's connection workers: a connection holds its worker while it idles in
// keep-alive or trickles in a request, so workers are added while all are busy, up to a cap,
// rather than letting idle connections starve a normal request. Created and owned by the library's
// listening loop (Server::new_task_queue).
class WorkerPool final : public httplib::TaskQueue {
public:
    explicit WorkerPool(std::size_t workerCap);
    ~WorkerPool() override;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Listening thread.
    void enqueue(std::function<void()> job) override;
    // Runs the jobs already queued, then joins every worker.
    void shutdown() override;

private:
    void work();

    const std::size_t maxWorkers;
    std::mutex mutex; // guards everything below
    std::condition_variable jobReady;
    std::deque<std::function<void()>> jobs; // filled by the listening thread
    std::vector<std::thread> workers;
    std::size_t idle = 0;
    bool isStopping = false;
};

} // namespace standin
