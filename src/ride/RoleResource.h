#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/Singleton.h"
#include "loading/ILoadTask.h"
#include "loading/LoadedAssets.h"

// The store of rider-figure resources: part templates and materials, cached by their key (the
// asset's bundle name) while a ride is prepared and run, emptied when the ride closes. Made by
// start-up; a restart forgets it (the loader's teardown releases the bundles).
class RoleResource final : public Singleton<RoleResource> {
public:
    static constexpr const char* PREFAB_PATH = "Avatar/prefab";
    static constexpr const char* MATERIAL_PATH = "Avatar/material";
    static constexpr const char* EFFECT_PATH = "Avatar/effect/materials";
    static constexpr const char* FEMALE_BODY = "female_01_body";
    static constexpr const char* MALE_BODY = "male_01_body";
    static constexpr int WHEEL_EFFECT_CATEGORY = 3;

    // Queues loads for the two body materials and for every template, material and wheel-effect
    // material of the expanded suits that is neither cached nor queued by this call; returns how
    // many it queued. The callback gets 1 as each of them completes, found or not.
    int PreLoad(const std::vector<std::string>& equips, std::function<void(int)> callback);
    // Empties both caches and gives every held load task back.
    void ClearCache();

    // Suits expanded into configured part ids, in order; a suit nested in itself stops there.
    static std::vector<std::string> ExpandSuit(const std::vector<std::string>& suits);
    // The template key of a part: the id without its last character, then "0".
    static std::string PrefabKey(const std::string& partId);

    std::shared_ptr<const ViewTemplateAsset> FindPrefab(const std::string& key) const;
    std::shared_ptr<const MaterialAsset> FindMaterial(const std::string& key) const;
    std::size_t HeldTaskCount() const { return tasks.size(); }

protected:
    // Forgets the store. The cache is not emptied here: the restart's loader teardown releases
    // every bundle, and answers that come later give their task back (PreLoad).
    void OnRestart() override;

private:
    static void expand(const std::string& id, std::vector<std::string>& parts, std::vector<std::string>& chain);

    std::map<std::string, std::shared_ptr<const ViewTemplateAsset>> prefabCache;
    std::map<std::string, std::shared_ptr<const MaterialAsset>> materialCache;
    std::vector<LoadTaskHandle> tasks;
    // Bumped by ClearCache, so loads of an emptied cache are given back when they answer.
    std::shared_ptr<int> generation = std::make_shared<int>(0);
};
