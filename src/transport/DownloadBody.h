#pragma once

#include <cstdint>
#include <functional>
#include <string>

// One queued file download, owned by HttpUtility's download queue until a worker has finished it.
struct DownloadBody {
    // (code, message, local path, success)
    using Callback = std::function<void(std::int64_t, const std::string&, const std::string&, bool)>;
    // (bytes received, fraction 0..1)
    using Progress = std::function<void(std::uint64_t, float)>;

    std::string url;
    bool cached = false;   // a file already at the cache path is reused without any transfer
    std::string cacheFile; // relative to the data folder; empty: derived from the URL
    Callback callback;
    Progress progress;
    std::uint64_t maxBytes = 0; // the longest reply accepted

    const std::string& URL() const { return url; }
    bool Cached() const { return cached; }
    const std::string& CacheFile() const { return cacheFile; }
    const Callback& GetCallback() const { return callback; }
    const Progress& GetProgress() const { return progress; }
};
