#include "loading/BundleHasher.h"

#include <algorithm>

std::size_t BundleHasher::DefaultWorkerCount() {
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, MAX_WORKERS);
}

BundleHasher::BundleHasher(std::vector<ResourceManager::MD5Data> list)
    : BundleHasher(std::move(list), DefaultWorkerCount()) {}

BundleHasher::BundleHasher(std::vector<ResourceManager::MD5Data> list, std::size_t workerCount)
    : files(std::move(list)), outcomes(files.size(), Outcome::Pending) {
    const std::size_t count = std::clamp<std::size_t>(workerCount, 1, std::max<std::size_t>(files.size(), 1));
    runningWorkers = count;
    workers.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        workers.emplace_back([this](std::stop_token stop) { work(stop); });
}

BundleHasher::~BundleHasher() {
    for (std::jthread& worker : workers)
        worker.request_stop();
    for (std::jthread& worker : workers)
        if (worker.joinable())
            worker.join();
}

BundleHasher::Snapshot BundleHasher::Read() const {
    std::lock_guard lock(mutex);
    return published;
}

void BundleHasher::work(std::stop_token stop) {
    for (;;) {
        std::size_t index = 0;
        {
            std::lock_guard lock(mutex);
            if (stop.stop_requested() || nextFile >= files.size())
                break;
            index = nextFile++;
        }
        // Md5 reads the file in pieces, so a large bundle never sits in memory whole.
        const bool isValid = ResourceManager::CheckResource(files[index]);
        std::lock_guard lock(mutex);
        outcomes[index] = isValid ? Outcome::Valid : Outcome::Update;
        publishInOrder();
    }
    bool isLast = false;
    {
        std::lock_guard lock(mutex);
        isLast = --runningWorkers == 0;
        if (isLast)
            published.isDone = true;
    }
    if (isLast)
        doneSignal.notify_all();
}

void BundleHasher::publishInOrder() {
    while (published.checked < outcomes.size() && outcomes[published.checked] != Outcome::Pending) {
        const std::size_t index = published.checked;
        if (outcomes[index] == Outcome::Valid)
            published.count += files[index].size;
        else
            published.updates.push_back(index);
        published.checked = index + 1;
    }
}

bool BundleHasher::WaitUntilDone(std::chrono::milliseconds bound) const {
    std::unique_lock lock(mutex);
    return doneSignal.wait_for(lock, bound, [this] { return published.isDone; });
}
