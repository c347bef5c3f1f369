#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "loading/ResourceManager.h"

// Checks the local copies of the listed bundles against their digests on a worker thread, so
// that the loading view keeps moving meanwhile. Made and read by the start-up bundle check on
// the main thread; the worker only reads its own copy of the list and the files.
class BundleHasher {
public:
    struct Snapshot {
        std::uint64_t count = 0;          // bytes of the copies found valid so far
        std::vector<std::size_t> updates; // list positions of copies missing or different, in order
        std::size_t checked = 0;          // entries done
        bool isDone = false;
    };

    // Starts the worker at once.
    explicit BundleHasher(std::vector<ResourceManager::MD5Data> files);
    // Stops the worker after the file it is on and waits for it.
    ~BundleHasher();
    BundleHasher(const BundleHasher&) = delete;
    BundleHasher& operator=(const BundleHasher&) = delete;

    // Main thread: what the worker has published so far.
    Snapshot Read() const;
    // Blocks the caller until the worker is done or the real-time bound has passed; true when
    // done. For callers that have nothing else to do meanwhile (tests, benchmarks).
    bool WaitUntilDone(std::chrono::milliseconds bound) const;

private:
    void run(std::stop_token stop, std::vector<ResourceManager::MD5Data> files);

    mutable std::mutex mutex;
    mutable std::condition_variable doneSignal;
    Snapshot published;  // filled by the hashing worker under mutex, read by the main thread
    std::jthread worker; // last, so it starts once the fields above exist
};
