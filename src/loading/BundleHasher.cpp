/*
 * Workers claim list positions from a shared counter, judge each copy without holding the lock,
 * and store the verdict under it. Finished verdicts are then folded, in list order, into one
 * snapshot that Read copies out. A single mutex guards the counters, verdicts, stamps and
 * snapshot, while the list and the earlier record are const and read without it. The last worker
 * to leave marks the snapshot done and wakes both kinds of waiter.
 */
#include "loading/BundleHasher.h"

#include <algorithm>

std::size_t BundleHasher::DefaultWorkerCount() {
    // hardware_concurrency may answer 0 when the core count is unknown, which becomes 1; 32 cores
    // give 16.
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, MAX_WORKERS);
}

BundleHasher::BundleHasher(std::vector<ResourceManager::MD5Data> list)
    : BundleHasher(std::move(list), DefaultWorkerCount()) {}

BundleHasher::BundleHasher(std::vector<ResourceManager::MD5Data> list, std::size_t workerCount)
    : BundleHasher(std::move(list), CheckedBundles(), workerCount) {}

// Members initialise in declaration order, so files is filled before outcomes and stamps take its
// size; declaring them ahead of it would break this.
BundleHasher::BundleHasher(std::vector<ResourceManager::MD5Data> list, CheckedBundles record, std::size_t workerCount)
    : files(std::move(list)), lastChecked(std::move(record)), outcomes(files.size(), Outcome::Pending),
      stamps(files.size()) {
    // An empty list still gets one worker, since only a worker sets isDone; 3 files with 8
    // requested get 3.
    const std::size_t count = std::clamp<std::size_t>(workerCount, 1, std::max<std::size_t>(files.size(), 1));
    // Set in full before any thread starts, or a quick first worker could bring it to 0 and report
    // done too early.
    runningWorkers = count;
    workers.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        workers.emplace_back([this](std::stop_token stop) { work(stop); });
}

BundleHasher::~BundleHasher() {
    // All are asked to stop before any is joined, so they finish their current files side by side.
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
        const ResourceManager::MD5Data& entry = files[index];
        Result<std::filesystem::path> path = ResourceManager::LocalBundlePath(entry);
        // Taken before hashing, so that a write during the read shows up as a different stamp
        // afterwards. Without a stamp the record is not consulted.
        const std::optional<CheckedBundles::Stamp> before =
            path ? CheckedBundles::StampOf(*path) : std::optional<CheckedBundles::Stamp>();
        bool isValid = before && lastChecked.IsUnchanged(entry.file, entry.md5, *before);
        const bool isHashed = !isValid;
        std::optional<CheckedBundles::Stamp> confirmed = isValid ? before : std::nullopt;
        if (isHashed) {
            // Md5 reads the file in pieces, so a large bundle never sits in memory whole.
            isValid = ResourceManager::CheckResource(entry);
            // A copy written while it was read keeps no stamp: the next check hashes it again.
            if (isValid && before && CheckedBundles::StampOf(*path) == before)
                confirmed = before;
        }
        std::lock_guard lock(mutex);
        outcomes[index] = isValid ? Outcome::Valid : Outcome::Update;
        stamps[index] = confirmed;
        hashed += isHashed ? 1 : 0;
        publishInOrder();
        MainThread::Wake();
    }
    bool isLast = false;
    {
        std::lock_guard lock(mutex);
        isLast = --runningWorkers == 0;
        if (isLast)
            published.isDone = true;
    }
    if (isLast) {
        doneSignal.notify_all();
        MainThread::Wake();
    }
}

// The caller holds the mutex. With Valid, Pending, Update, checked stops at 1; once entry 1 is
// settled, the same call also passes entry 2 and ends at 3.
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

CheckedBundles BundleHasher::Checked() const {
    std::lock_guard lock(mutex);
    CheckedBundles record;
    // A valid copy without a stamp is left out, so the next check finds no entry and hashes it.
    for (std::size_t i = 0; i < files.size(); ++i)
        if (outcomes[i] == Outcome::Valid && stamps[i])
            record.Remember(files[i].file, files[i].md5, *stamps[i]);
    return record;
}

std::size_t BundleHasher::HashedCount() const {
    std::lock_guard lock(mutex);
    return hashed;
}
