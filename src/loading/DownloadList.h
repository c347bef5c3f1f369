#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "base/SingletonBehaviour.h"
#include "platform/core/Event.h"

// The download manager of course videos: each video downloads at most once at a time, and its
// progress goes to whichever list or screen listens. Made by start-up in the service order,
// kept across scenes; main thread only.
class DownloadList final : public SingletonBehaviour<DownloadList> {
public:
    // (file name, bytes, progress): 0 when queued, below 1 while running, 1 when finished, -1 for
    // a file that is neither downloading nor cached.
    static inline Event<const std::string&, std::uint64_t, float> onProgress;

    void DownloadFile(const std::string& fileName, const std::string& cacheName);
    // Reports the file's state once through onProgress.
    void CheckLoading(const std::string& fileName);

    bool IsDownloading(const std::string& fileName) const { return taskProgress.contains(fileName); }

protected:
    void Awake() override;

private:
    void onFileProgress(const std::string& fileName, std::uint64_t bytes, float fraction);
    // The download's reply: code, message and the file's path are not needed here.
    void onFileDone(const std::string& fileName, std::int64_t code, const std::string& message, const std::string& path,
                    bool success);

    std::map<std::string, float> taskProgress;
    std::map<std::string, std::uint64_t> taskSize;
};
