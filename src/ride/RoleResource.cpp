#include "ride/RoleResource.h"

#include <algorithm>

#include "loading/ResourcesLoader.h"
#include "server/ConfigManager.h"

std::string RoleResource::PrefabKey(const std::string& partId) {
    return std::string(PREFAB_PATH) + "/" + (partId.empty() ? std::string() : partId.substr(0, partId.size() - 1)) +
           "0";
}

void RoleResource::expand(const std::string& id, std::vector<std::string>& parts, std::vector<std::string>& chain) {
    if (std::find(chain.begin(), chain.end(), id) != chain.end())
        return;
    ConfigManager* store = ConfigManager::Instance();
    Configs::EquipConfig* config = store ? store->getEquipConfig(id) : nullptr;
    if (!config)
        return;
    std::optional<std::vector<std::string>> combine = config->Combine();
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
    std::erase_if(prefabs, [this](const std::string& key) { return prefabCache.contains(key); });
    std::erase_if(materials, [this](const std::string& key) { return materialCache.contains(key); });
    const int queued = static_cast<int>(prefabs.size() + materials.size());
    if (!loader) {
        for (int i = 0; i < queued; ++i)
            if (callback)
                callback(1);
        return queued;
    }

    // Answers may come after a restart forgot this store: they only give their task back then.
    auto done = [generation = std::weak_ptr<int>(generation), sent = *generation,
                 callback](auto cache, const std::string& key, auto asset, LoadTaskHandle task) {
        std::shared_ptr<int> live = generation.lock();
        RoleResource* self = Instance();
        if (!live || *live != sent || !self) {
            ResourcesLoader::UnloadAsset(task);
        } else {
            if (asset)
                (self->*cache).emplace(key, std::move(asset));
            if (task)
                self->tasks.push_back(std::move(task));
        }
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
