/*
 * Turns equipment ids into the templates and materials that dress a figure. PreLoad fills the two
 * caches with raw assets ahead of time; LoadResources reads from them in shared mode or starts
 * loads of its own. Either way the templates come first, because their renderers' slots decide
 * which materials are needed: finish fills the gaps, materialEntries lists the slots, and
 * deliverMaterials fetches them and calls back. Shared mode starts no load, so it finds only what
 * PreLoad has already brought in.
 */
#include "ride/RoleResource.h"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "base/ConfigText.h"
#include "loading/ResourcesLoader.h"
#include "platform/assets/BundleName.h"
#include "platform/log/Log.h"
#include "server/ConfigManager.h"

// Ids that differ only in their last character share one template: "10123" and "10127" both give
// "Avatar/prefab/10120". The test for an empty id keeps size() - 1 from wrapping around.
std::string RoleResource::PrefabKey(const std::string& partId) {
    return std::string(PREFAB_PATH) + "/" + (partId.empty() ? std::string() : partId.substr(0, partId.size() - 1)) +
           "0";
}

bool RoleResource::isPacked(const ResourcesLoader& loader, const std::string& key) {
    // A part that was never packed is left to the dressing's one line, not a loader line per asset.
    return !loader.Manifest() || loader.Manifest()->Contains(BundleName::Normalise(key));
}

bool RoleResource::IsEquipId(std::string_view id) {
    return !id.empty() && id.size() <= MAX_ID_LENGTH &&
           std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::string> RoleResource::MaterialKey(const std::string& name) {
    std::string key = std::string(MATERIAL_PATH) + "/" + name;
    if (!BundleName::Validate(BundleName::Normalise(key)))
        return std::nullopt;
    return key;
}

std::string RoleResource::EffectKey(const std::string& partId) { return std::string(EFFECT_PATH) + "/" + partId; }

// A missing asset returns none without a log line, since finish names the missing parts together.
// An unreadable one is logged here with its reason and then counts as missing there too.
std::shared_ptr<const RenderTemplate>
RoleResource::ReadTemplate(const std::string& key, const std::shared_ptr<const ViewTemplateAsset>& asset) {
    if (!asset)
        return nullptr;
    Result<RenderTemplate> read = RenderTemplate::Read(asset->Root());
    if (!read) {
        Log::Warn("figure part {} is unusable: {}", key, read.error().message);
        return nullptr;
    }
    return std::make_shared<const RenderTemplate>(std::move(*read));
}

std::shared_ptr<const Material> RoleResource::ReadMaterial(const std::string& key,
                                                           const std::shared_ptr<const MaterialAsset>& asset) {
    if (!asset)
        return nullptr;
    Result<Material> read = Material::Read(asset->Text(), asset->name);
    if (!read) {
        Log::Warn("figure material {} is unusable: {}", key, read.error().message);
        return nullptr;
    }
    return std::make_shared<const Material>(std::move(*read));
}

// The chain holds only the suits open on the current path, not all ids seen. If suit 1 combines 2
// and 5, and suit 2 combines 1 and 7, expanding 1 skips the inner 1 and gives 7, 5. A part reached
// through two separate suits is listed twice.
void RoleResource::expand(const std::string& id, std::vector<std::string>& parts, std::vector<std::string>& chain) {
    if (std::find(chain.begin(), chain.end(), id) != chain.end())
        return;
    if (!IsEquipId(id)) {
        // The id would become a template and effect name; its text is not logged.
        Log::Warn("an equipment id of {} characters that is no number was skipped", id.size());
        return;
    }
    ConfigManager* store = ConfigManager::Instance();
    Configs::EquipConfig* config = store ? store->getEquipConfig(id) : nullptr;
    if (!config)
        return;
    std::optional<std::vector<std::string>> combine = config->Combine();
    // No combine list means a plain part. A list that is present but empty adds nothing.
    if (!combine) {
        parts.push_back(id);
        return;
    }
    chain.push_back(id);
    for (const std::string& part : *combine)
        expand(part, parts, chain);
    chain.pop_back();
}

std::vector<std::string> RoleResource::ExpandSuit(const std::vector<std::string>& suits) {
    std::vector<std::string> parts;
    std::vector<std::string> chain;
    for (const std::string& suit : suits)
        expand(suit, parts, chain);
    return parts;
}

int RoleResource::PreLoad(const std::vector<std::string>& equips, std::function<void(int)> callback) {
    ResourcesLoader* loader = ResourcesLoader::Instance();
    ConfigManager* store = ConfigManager::Instance();
    std::set<std::string> prefabs;
    std::set<std::string> materials = {std::string(MATERIAL_PATH) + "/" + FEMALE_BODY,
                                       std::string(MATERIAL_PATH) + "/" + MALE_BODY};
    for (const std::string& part : ExpandSuit(equips)) {
        prefabs.insert(PrefabKey(part));
        Configs::EquipConfig* config = store ? store->getEquipConfig(part) : nullptr;
        if (!config)
            continue;
        materials.insert(std::string(MATERIAL_PATH) + "/" + std::to_string(config->Mat()));
        if (config->TypeID() == WHEEL_EFFECT_CATEGORY)
            materials.insert(std::string(EFFECT_PATH) + "/" + part);
    }
    // Only finished loads are in the caches. A key still loading from an earlier call is queued
    // again; the first asset to arrive stays in the cache and both tasks are held.
    std::erase_if(prefabs, [this](const std::string& key) { return prefabCache.contains(key); });
    std::erase_if(materials, [this](const std::string& key) { return materialCache.contains(key); });
    const int queued = static_cast<int>(prefabs.size() + materials.size());
    // The callback still runs once per queued key, and does so before the count is returned, so a
    // caller cannot rely on knowing the total first.
    if (!loader) {
        for (int i = 0; i < queued; ++i)
            if (callback)
                callback(1);
        return queued;
    }

    // Answers may come after a restart forgot this store: they only give their task back then.
    auto done = [generation = std::weak_ptr<int>(generation), sent = *generation,
                 callback](auto cache, const std::string& key, auto asset, LoadTaskHandle task) {
        // The lock fails once the store is destroyed, and the number differs once ClearCache has
        // run: a load sent at 0 that answers at 1 is stale. Its asset must not enter the emptied
        // cache, so only its task is handed back.
        std::shared_ptr<int> live = generation.lock();
        RoleResource* self = Instance();
        if (!live || *live != sent || !self) {
            ResourcesLoader::UnloadAsset(task);
        } else {
            // A missing asset leaves no cache entry, so a later PreLoad asks for it again. Its
            // task is kept all the same, for ClearCache to return.
            if (asset)
                (self->*cache).emplace(key, std::move(asset));
            if (task)
                self->tasks.push_back(std::move(task));
        }
        // Stale answers count too, so the caller's tally still reaches the number queued.
        if (callback)
            callback(1);
    };
    for (const std::string& key : prefabs)
        loader->LoadAsset<ViewTemplateAsset>(
            key, "Assets/" + key + ".prefab",
            [done, key](std::shared_ptr<const ViewTemplateAsset> asset, LoadTaskHandle task) {
                done(&RoleResource::prefabCache, key, std::move(asset), std::move(task));
            },
            false);
    for (const std::string& key : materials)
        loader->LoadAsset<MaterialAsset>(
            key, "Assets/" + key + ".mat",
            [done, key](std::shared_ptr<const MaterialAsset> asset, LoadTaskHandle task) {
                done(&RoleResource::materialCache, key, std::move(asset), std::move(task));
            },
            false);
    return queued;
}

void RoleResource::OnRestart() { Singleton::OnRestart(); }

// Raising the generation makes loads that are still under way return their own tasks, which are
// not yet in the list unloaded here.
void RoleResource::ClearCache() {
    prefabCache.clear();
    materialCache.clear();
    ResourcesLoader::UnloadAsset(tasks);
    tasks.clear();
    ++*generation;
}

std::shared_ptr<const ViewTemplateAsset> RoleResource::FindPrefab(const std::string& key) const {
    auto found = prefabCache.find(key);
    return found == prefabCache.end() ? nullptr : found->second;
}

std::shared_ptr<const MaterialAsset> RoleResource::FindMaterial(const std::string& key) const {
    auto found = materialCache.find(key);
    return found == materialCache.end() ? nullptr : found->second;
}

void RoleResource::LoadResources(bool shareResource, DressingCallback callback, const std::vector<std::string>& suitId,
                                 std::shared_ptr<const RenderTemplate> fallback) const {
    RoleDressing dressing;
    // Suits are expanded one by one so that an outfit naming nothing gets an empty part in its own
    // place; expanding them together would lose that place.
    for (const std::string& suit : suitId) {
        std::vector<std::string> parts = ExpandSuit({suit});
        if (parts.empty())
            parts.emplace_back(); // the outfit names nothing: the fallback stands in
        dressing.parts.insert(dressing.parts.end(), parts.begin(), parts.end());
    }
    dressing.templates.resize(dressing.parts.size());

    ResourcesLoader* loader = ResourcesLoader::Instance();
    // Both cases here call back before LoadResources returns. Without a loader and outside shared
    // mode the templates stay empty, and finish puts the fallback in their place.
    if (shareResource || !loader) {
        if (shareResource)
            for (std::size_t i = 0; i < dressing.parts.size(); ++i)
                if (!dressing.parts[i].empty()) {
                    const std::string key = PrefabKey(dressing.parts[i]);
                    dressing.templates[i] = ReadTemplate(key, FindPrefab(key));
                }
        deliverMaterials(std::move(dressing), std::move(fallback), std::move(callback), shareResource ? this : nullptr);
        return;
    }

    ResourcesLoader::BundlePaths pairs;
    // Maps answers back to parts, since empty and unpacked parts are not requested. With parts A,
    // none, C the slots are 0 and 2, so the second answer lands in templates[2].
    std::vector<std::size_t> slots; // the part of each pair
    for (std::size_t i = 0; i < dressing.parts.size(); ++i)
        if (!dressing.parts[i].empty() && isPacked(*loader, PrefabKey(dressing.parts[i]))) {
            const std::string key = PrefabKey(dressing.parts[i]);
            pairs.emplace_back(key, "Assets/" + key + ".prefab");
            slots.push_back(i);
        }
    // The callback captures no pointer to this store, so it can run after the store is gone. pairs
    // is copied into it rather than moved, because the same call also hands pairs to the loader.
    loader->LoadAsset<ViewTemplateAsset>(
        pairs,
        [dressing = std::move(dressing), slots, pairs, fallback = std::move(fallback), callback = std::move(callback)](
            std::vector<std::shared_ptr<const ViewTemplateAsset>> assets, LoadTaskHandle task) mutable {
            // Without a bundle manifest the answer comes at once and holds nothing.
            for (std::size_t at = 0; at < slots.size() && at < assets.size(); ++at)
                dressing.templates[slots[at]] = ReadTemplate(pairs[at].first, assets[at]);
            if (task)
                dressing.tasks.push_back(std::move(task));
            deliverMaterials(std::move(dressing), std::move(fallback), std::move(callback), nullptr);
        },
        false);
}

// Gives one entry per material slot, in the order of parts, renderers and slots. An unusable slot
// yields an empty entry instead of being left out, so later positions still match their slots. The
// wheel effects follow, and materialCount marks where they begin.
std::vector<RoleResource::Entry> RoleResource::materialEntries(const RoleDressing& dressing,
                                                               std::size_t& materialCount) {
    ConfigManager* store = ConfigManager::Instance();
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < dressing.parts.size(); ++i) {
        if (!dressing.templates[i])
            continue;
        Configs::EquipConfig* config =
            store && !dressing.parts[i].empty() ? store->getEquipConfig(dressing.parts[i]) : nullptr;
        for (const SkinnedRecord* part : dressing.templates[i]->SkinnedRenderers())
            for (const std::string& slot : part->materials) {
                std::string name = slot;
                std::string_view trimmed = slot;
                while (!trimmed.empty() && trimmed.front() == ' ')
                    trimmed.remove_prefix(1);
                while (!trimmed.empty() && trimmed.back() == ' ')
                    trimmed.remove_suffix(1);
                // A slot whose name is a number takes the part's configured material: with Mat()
                // 345, a slot " 12 " becomes "345". Other names stay as written.
                if (config && Configs::ParseInt64(trimmed))
                    name = std::to_string(config->Mat());
                std::optional<std::string> key = name.empty() ? std::nullopt : MaterialKey(name);
                if (!name.empty() && !key)
                    Log::Warn("a figure material slot of part {} names no material", dressing.parts[i]);
                entries.push_back(key ? Entry{*key, "Assets/" + *key + ".mat"} : Entry{});
            }
    }
    materialCount = entries.size();
    for (std::size_t i = 0; i < dressing.parts.size(); ++i) {
        if (dressing.parts[i].empty())
            continue;
        Configs::EquipConfig* config = store ? store->getEquipConfig(dressing.parts[i]) : nullptr;
        if (config && config->TypeID() == WHEEL_EFFECT_CATEGORY) {
            const std::string key = EffectKey(dressing.parts[i]);
            entries.push_back({key, "Assets/" + key + ".mat"});
        }
    }
    return entries;
}

void RoleResource::finish(RoleDressing& dressing, const std::shared_ptr<const RenderTemplate>& fallback) {
    std::vector<std::string> missing;
    for (std::size_t i = 0; i < dressing.parts.size(); ++i) {
        if (dressing.templates[i])
            continue;
        missing.push_back(dressing.parts[i].empty() ? std::string("(no part)") : PrefabKey(dressing.parts[i]));
        if (fallback) {
            dressing.templates[i] = fallback;
            ++dressing.standIns;
        }
    }
    if (!missing.empty())
        Log::Warn("figure: {} of {} parts missing or unusable ({}); {}", missing.size(), dressing.parts.size(),
                  fmt::join(missing, ", "), fallback ? "the default part stands in" : "left out");
}

void RoleResource::deliverMaterials(RoleDressing dressing, std::shared_ptr<const RenderTemplate> fallback,
                                    DressingCallback callback, const RoleResource* shared) {
    finish(dressing, fallback);
    std::size_t materialCount = 0;
    std::vector<Entry> entries = materialEntries(dressing, materialCount);
    // Cuts the loaded list at materialCount: with 5 slots and 1 effect, the first five become
    // materials and the sixth an effect. The resize keeps the cut inside a shorter list.
    auto split = [materialCount](RoleDressing& into, std::vector<std::shared_ptr<const Material>> all) {
        all.resize(std::max(all.size(), materialCount));
        into.materials.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(materialCount));
        into.effects.assign(all.begin() + static_cast<std::ptrdiff_t>(materialCount), all.end());
    };
    ResourcesLoader* loader = ResourcesLoader::Instance();
    if (shared || !loader) {
        std::vector<std::shared_ptr<const Material>> all(entries.size());
        if (shared)
            for (std::size_t i = 0; i < entries.size(); ++i)
                if (!entries[i].key.empty())
                    all[i] = ReadMaterial(entries[i].key, shared->FindMaterial(entries[i].key));
        split(dressing, std::move(all));
        // Gives the receiver the same two task places as after real loads, with empty handles
        // where nothing was loaded. In shared mode the store holds the tasks, so none are added.
        if (!shared)
            dressing.tasks.resize(2);
        if (callback)
            callback(std::move(dressing));
        return;
    }

    ResourcesLoader::BundlePaths pairs;
    std::vector<std::size_t> slots;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].key.empty() && isPacked(*loader, entries[i].key)) {
            pairs.emplace_back(entries[i].key, entries[i].path);
            slots.push_back(i);
        }
    // Copied because entries is gone by the time the answer comes. The callback needs the full
    // size so that slots never requested stay in the list as empty materials.
    const std::size_t total = entries.size();
    loader->LoadAsset<MaterialAsset>(
        pairs,
        [dressing = std::move(dressing), slots, pairs, total, split, callback = std::move(callback)](
            std::vector<std::shared_ptr<const MaterialAsset>> assets, LoadTaskHandle task) mutable {
            std::vector<std::shared_ptr<const Material>> all(total);
            for (std::size_t at = 0; at < slots.size() && at < assets.size(); ++at)
                all[slots[at]] = ReadMaterial(pairs[at].first, assets[at]);
            split(dressing, std::move(all));
            // Place 0 belongs to the template load and place 1 to the material load. If the first
            // load gave no task, the resize puts an empty handle there, so the material task does
            // not slip forward.
            dressing.tasks.resize(1);
            dressing.tasks.push_back(std::move(task));
            if (callback)
                callback(std::move(dressing));
        },
        false);
}
