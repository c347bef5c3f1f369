#include "loading/BundleHasher.h"

BundleHasher::BundleHasher(std::vector<ResourceManager::MD5Data> files)
    : worker([this](std::stop_token stop, std::vector<ResourceManager::MD5Data> list) { run(stop, std::move(list)); },
             std::move(files)) {}

BundleHasher::~BundleHasher() {
    worker.request_stop();
    if (worker.joinable())
        worker.join();
}

BundleHasher::Snapshot BundleHasher::Read() const {
    std::lock_guard lock(mutex);
    return published;
}

void BundleHasher::run(std::stop_token stop, std::vector<ResourceManager::MD5Data> files) {
    for (std::size_t i = 0; i < files.size() && !stop.stop_requested(); ++i) {
        const bool isValid = ResourceManager::CheckResource(files[i]);
        std::lock_guard lock(mutex);
        if (isValid)
            published.count += files[i].size;
        else
            published.updates.push_back(i);
        published.checked = i + 1;
    }
    {
        std::lock_guard lock(mutex);
        published.isDone = true;
    }
    doneSignal.notify_all();
}

bool BundleHasher::WaitUntilDone(std::chrono::milliseconds bound) const {
    std::unique_lock lock(mutex);
    return doneSignal.wait_for(lock, bound, [this] { return published.isDone; });
}
