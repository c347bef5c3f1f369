/*
 * Tracks running video downloads by file name and turns the downloader's callbacks into onProgress
 * events. An entry in taskProgress is what makes a file count as downloading: DownloadFile adds
 * it, onFileProgress updates it and onFileDone removes it. taskSize is kept in step with it.
 */
#include "loading/DownloadList.h"

#include <algorithm>

#include "loading/ResourceManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "transport/HttpUtility.h"

void DownloadList::Awake() {
    SingletonBehaviour<DownloadList>::Awake();
    if (!gameObject().parent())
        gameObject().DontDestroyOnLoad();
}

void DownloadList::DownloadFile(const std::string& fileName, const std::string& cacheName) {
    // A repeated request raises no event; CheckLoading gives the current state.
    if (taskProgress.contains(fileName))
        return;
    ResourceManager* resources = ResourceManager::Instance();
    HttpUtility* http = HttpUtility::Instance();
    // Refused before anything is entered in the maps, so a later call can try again.
    if (!resources || !http || fileName.empty()) {
        Log::Error("DownloadList: {} cannot be downloaded now", fileName);
        onProgress.Raise(fileName, 0, -1.0f);
        return;
    }
    // Entered before the event and the request, so a listener or callback already finds the file
    // running.
    taskProgress[fileName] = 0;
    taskSize[fileName] = 0;
    onProgress.Raise(fileName, 0, 0.0f);
    // The URL, not LoadMovie's answer: a cached copy is then simply found by the downloader.
    http->DownloadFile(resources->MovieURL(fileName), true, cacheName,
                       Guarded(this, &DownloadList::onFileDone, fileName),
                       Guarded(this, &DownloadList::onFileProgress, fileName));
}

// A fraction of 1.0 goes out as 0.99999, which leaves 1 to onFileDone. Progress for a file no
// longer listed is dropped, since writing it would enter the file again and block its next
// download.
void DownloadList::onFileProgress(const std::string& fileName, std::uint64_t bytes, float fraction) {
    if (!taskProgress.contains(fileName))
        return;
    // Below 1 until the file is whole, and never below 0, which would read as a failure.
    taskProgress[fileName] = std::max(0.0f, fraction - 0.00001f);
    taskSize[fileName] = bytes;
    onProgress.Raise(fileName, bytes, taskProgress[fileName]);
}

void DownloadList::onFileDone(const std::string& fileName, std::int64_t, const std::string&, const std::string&,
                              bool success) {
    if (success) {
        taskProgress[fileName] = 1;
        // Copied before the erase; it stays 0 when no progress was ever reported.
        const std::uint64_t bytes = taskSize[fileName];
        taskProgress.erase(fileName);
        taskSize.erase(fileName);
        onProgress.Raise(fileName, bytes, 1.0f);
        return;
    }
    // Removed before the event, so a listener may call DownloadFile again from its handler.
    taskProgress.erase(fileName);
    taskSize.erase(fileName);
    onProgress.Raise(fileName, 0, -1.0f);
}

// A running file repeats its last values. Otherwise the byte count is 0, even for a cached file,
// and without a ResourceManager the answer is -1.
void DownloadList::CheckLoading(const std::string& fileName) {
    if (auto found = taskProgress.find(fileName); found != taskProgress.end()) {
        onProgress.Raise(fileName, taskSize[fileName], found->second);
        return;
    }
    ResourceManager* resources = ResourceManager::Instance();
    onProgress.Raise(fileName, 0, resources && resources->IsMovieReady(fileName) ? 1.0f : -1.0f);
}
