#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "loading/AssetReference.h"

// The loader's bundle tables: bundles requested and not yet opened, bundles in service, and the
// bundle chosen for unloading in the current frame. Owned by ResourcesLoader; main thread only.
class ResourcesReference {
public:
    using Entry = std::shared_ptr<AssetReference>;

    // Bundle name to entry, enumerated in insertion order.
    class Table {
    public:
        AssetReference* Find(const std::string& name) const;
        bool Contains(const std::string& name) const { return index.contains(name); }
        // The name must not be in the table yet.
        void Add(Entry entry);
        Entry Remove(const std::string& name);
        Entry First() const { return entries.empty() ? nullptr : entries.front(); }
        // The first entry the predicate accepts, or null.
        Entry FindFirst(const std::function<bool(const AssetReference&)>& accept) const;
        void ForEach(const std::function<void(AssetReference&)>& action) const;
        std::size_t Size() const { return entries.size(); }
        bool IsEmpty() const { return entries.empty(); }
        void Clear();

    private:
        std::list<Entry> entries;
        std::unordered_map<std::string, std::list<Entry>::iterator> index;
    };

    // Takes one use of the bundle for the task; delivers it at once when it is open or known
    // to be missing, and otherwise when it opens.
    void Load(const std::string& name, const std::shared_ptr<LoadTask<>>& task);

    Table loadingResource;
    Table usingResource;
    Table unloadingResource;
};
