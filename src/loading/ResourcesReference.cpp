/*
 * Keeps bundle entries in tables that pair an ordered list with an index by name, and decides
 * which entry a new task shares. Load joins an entry that is queued or in service, or queues a new
 * one, then either answers the task at once or leaves it waiting.
 */
#include "loading/ResourcesReference.h"

#include <cassert>

#include "loading/LoadTask.h"

AssetReference* ResourcesReference::Table::Find(const std::string& name) const {
    auto found = index.find(name);
    return found == index.end() ? nullptr : found->second->get();
}

void ResourcesReference::Table::Add(Entry entry) {
    assert(!index.contains(entry->assetBundleName));
    // Copied first, because the entry may be moved from before the index key is built.
    std::string name = entry->assetBundleName;
    index.emplace(std::move(name), entries.insert(entries.end(), std::move(entry)));
}

ResourcesReference::Entry ResourcesReference::Table::Remove(const std::string& name) {
    auto found = index.find(name);
    if (found == index.end())
        return nullptr;
    Entry entry = std::move(*found->second);
    entries.erase(found->second);
    index.erase(found);
    return entry;
}

ResourcesReference::Entry
ResourcesReference::Table::FindFirst(const std::function<bool(const AssetReference&)>& accept) const {
    // Runs in insertion order, so the oldest match wins.
    for (const Entry& entry : entries) {
        if (accept(*entry))
            return entry;
    }
    return nullptr;
}

void ResourcesReference::Table::ForEach(const std::function<void(AssetReference&)>& action) const {
    for (const Entry& entry : entries)
        action(*entry);
}

void ResourcesReference::Table::Clear() {
    index.clear();
    entries.clear();
}

void ResourcesReference::Load(const std::string& name, const std::shared_ptr<LoadTask<>>& task) {
    Entry entry;
    // The queue is searched first: a fresh entry there takes precedence over an old one of the
    // same name awaiting unload.
    if (AssetReference* loading = loadingResource.Find(name)) {
        entry = loading->shared_from_this();
    } else if (AssetReference* inService = usingResource.Find(name); inService && !inService->NeedUnload()) {
        entry = inService->shared_from_this();
    } else {
        // An old entry waiting to be unloaded stays until it is gone; this one opens the file afresh.
        entry = std::make_shared<AssetReference>(name);
        loadingResource.Add(entry);
    }
    entry->count += 1;
    // An entry already opened, or known to be not found, will not notify anyone later, so the task
    // is told now.
    if (entry->bundle || !entry->found) {
        task->OnBundleLoaded(name, entry);
    } else {
        entry->refTasks.push_back(task);
        task->Await(entry);
    }
}
