/*
 * Keeps the books of a load: names still awaited stand in loadingBundles, entries received in
 * bundles with one use each. Await notes an entry, OnBundleLoaded moves it across and raises
 * onTaskReady once no name is left, and Unload or Release gives the uses back.
 */
#include "loading/LoadTask.h"

#include <algorithm>

void LoadTask<>::Execute() { Log::Error("Not Impl Function of Type {}", KindName()); }

void LoadTask<>::OnBundleLoaded(const std::string& name, const std::shared_ptr<AssetReference>& entry) {
    std::erase(loadingBundles, name);
    std::erase_if(awaited, [&](const std::weak_ptr<AssetReference>& weak) {
        std::shared_ptr<AssetReference> held = weak.lock();
        return !held || held == entry;
    });
    bundles.emplace_back(name, entry);
    if (IsLoaded() && onTaskReady.ListenerCount() > 0)
        onTaskReady.Raise(*this);
}

void LoadTask<>::Await(const std::shared_ptr<AssetReference>& entry) { awaited.push_back(entry); }

void LoadTask<>::Unload(bool force) {
    if (!autoUnload && !force)
        return;
    for (auto& [name, entry] : bundles)
        entry->ReturnUse();
    // Emptied so that a second call, such as Release after an automatic Unload, returns no use
    // twice.
    bundles.clear();
}

void LoadTask<>::Release() {
    isReleased = true;
    // The holder is gone: bundles still on their way would otherwise keep this task's use forever.
    std::shared_ptr<LoadTask<>> self = shared_from_this();
    // A use is returned here only where the entry still listed this task; entries already received
    // have left awaited and are settled by Unload below.
    for (const std::weak_ptr<AssetReference>& weak : awaited) {
        if (std::shared_ptr<AssetReference> entry = weak.lock()) {
            auto before = entry->refTasks.size();
            std::erase(entry->refTasks, self);
            if (entry->refTasks.size() != before)
                entry->ReturnUse();
        }
    }
    awaited.clear();
    Unload(true);
}

AssetReference* LoadTask<>::InHand(std::string_view name) const {
    for (const auto& [bundleName, entry] : bundles) {
        if (bundleName == name)
            return entry.get();
    }
    return nullptr;
}

LoadTaskHandle LoadTask<>::CallbackHandle() {
    if (autoUnload)
        return nullptr;
    return shared_from_this();
}
