#include "platform/core/MainThread.h"

#include <mutex>
#include <thread>
#include <vector>

namespace {

std::mutex queueLock;
std::vector<std::function<void()>> queue; // Filled by any thread, drained by the main thread.
std::thread::id mainThreadId = std::this_thread::get_id();

} // namespace

namespace MainThread {

void Post(std::function<void()> work) {
    std::lock_guard<std::mutex> guard(queueLock);
    queue.push_back(std::move(work));
}

bool IsMainThread() { return std::this_thread::get_id() == mainThreadId; }

void BindToCurrentThread() { mainThreadId = std::this_thread::get_id(); }

void Drain() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> guard(queueLock);
        work.swap(queue);
    }
    for (auto& item : work)
        item();
}

void Clear() {
    std::lock_guard<std::mutex> guard(queueLock);
    queue.clear();
}

} // namespace MainThread
