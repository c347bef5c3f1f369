/*
 * Parses a view template once and shares the result for as long as its asset lives.
 */
#include "ui/ViewTemplateCache.h"

#include <map>

namespace {

struct Entry {
    // Weak, so the cache does not keep an asset alive.
    std::weak_ptr<const ViewTemplateAsset> asset;
    std::shared_ptr<const ViewTemplate> view;
};

std::map<const ViewTemplateAsset*, Entry>& Entries() {
    static std::map<const ViewTemplateAsset*, Entry> entries;
    return entries;
}

} // namespace

namespace ViewTemplateCache {

Result<std::shared_ptr<const ViewTemplate>> Get(const std::shared_ptr<const ViewTemplateAsset>& asset,
                                                const std::string& label) {
    auto& entries = Entries();
    // A new asset can reuse a freed one's address, so the key alone proves nothing.
    if (auto found = entries.find(asset.get()); found != entries.end() && found->second.asset.lock() == asset)
        return found->second.view;
    std::erase_if(entries, [](const auto& item) { return item.second.asset.expired(); });
    Result<std::shared_ptr<const ViewTemplate>> parsed = ViewTemplate::FromJson(asset->Root(), label);
    // Failures are not stored; the next call parses again.
    if (!parsed)
        return parsed.error();
    entries[asset.get()] = Entry{asset, *parsed};
    return *parsed;
}

} // namespace ViewTemplateCache
