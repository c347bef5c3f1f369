#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "loading/CheckedBundles.h"
#include "loading/ResourceManager.h"
#include "platform/core/MainThread.h"

// Checks the local copies of the listed bundles against their digests on a small pool of worker
// threads, so that the loading view keeps moving meanwhile and every core hashes. A copy whose
// stamp matches the record of the last check is taken as valid without hashing. Made and read by
// the start-up bundle check on the main thread; the workers only read the list, the record and the files.
class BundleHasher {
public:
    struct Snapshot {
        std::uint64_t count = 0;          // bytes of the copies found valid so far
        std::vector<std::size_t> updates; // list positions of copies missing or different, in order
        std::size_t checked = 0;          // entries done, counted from the start of the list
        bool isDone = false;
    };

    // Starts the workers at once: one a core, at most MAX_WORKERS and one a file.
    explicit BundleHasher(std::vector<ResourceManager::MD5Data> files);
    BundleHasher(std::vector<ResourceManager::MD5Data> files, std::size_t workerCount);
    BundleHasher(std::vector<ResourceManager::MD5Data> files, CheckedBundles lastChecked, std::size_t workerCount);
    // Stops the workers after the file each is on and waits for them.
    ~BundleHasher();
    BundleHasher(const BundleHasher&) = delete;
    BundleHasher& operator=(const BundleHasher&) = delete;

    static constexpr std::size_t MAX_WORKERS = 16;
    static std::size_t DefaultWorkerCount();

    // Main thread: what the workers have published so far. Results are published in list
    // order, so a file done early waits for the ones before it.
    Snapshot Read() const;
    // Blocks the caller until the workers are done or the real-time bound has passed; true when
    // done. For callers that have nothing else to do meanwhile (tests, benchmarks).
    bool WaitUntilDone(std::chrono::milliseconds bound) const;
    std::size_t WorkerCount() const { return workers.size(); }
    // Once done: the record of this check, every valid copy with the stamp it was confirmed at.
    CheckedBundles Checked() const;
    // Once done: how many copies were hashed (the others matched the record).
    std::size_t HashedCount() const;

private:
    enum class Outcome : std::uint8_t { Pending, Valid, Update };

    void work(std::stop_token stop);
    void publishInOrder();

    const std::vector<ResourceManager::MD5Data> files; // never changed once the workers run
    const CheckedBundles lastChecked;                  // never changed once the workers run
    mutable std::mutex mutex;
    mutable std::condition_variable doneSignal;
    // Filled by the hashing workers under mutex, read by the main thread.
    std::vector<Outcome> outcomes;
    std::vector<std::optional<CheckedBundles::Stamp>> stamps; // of the valid copies
    std::size_t hashed = 0;
    std::size_t nextFile = 0;
    std::size_t runningWorkers = 0;
    Snapshot published;
    MainThread::OutsideWait outsideWait; // the main loop sleeps while the workers run; each result wakes it
    std::vector<std::jthread> workers;   // last, so they start once the fields above exist
};
