#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/Singleton.h"
#include "loading/ILoadTask.h"
#include "loading/LoadedAssets.h"
#include "platform/render/Material.h"

class ResourcesLoader;
#include "platform/render/RenderTemplate.h"

// What one dressing is made of: per part (in part order) its template, or none when it is
// missing; the materials of every slot of those templates in running order (none where
// missing); the wheel-effect materials; and the two load tasks of own loads.
struct RoleDressing {
    std::vector<std::string> parts; // part ids; empty where an outfit id named nothing
    std::vector<std::shared_ptr<const RenderTemplate>> templates;
    std::vector<std::shared_ptr<const Material>> materials;
    std::vector<std::shared_ptr<const Material>> effects;
    std::vector<LoadTaskHandle> tasks;
    int standIns = 0; // parts the fallback template stands in for
};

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

    using DressingCallback = std::function<void(RoleDressing)>;

    // Expands the suits and delivers their templates and materials: from the cache at once in
    // shared mode, else by two loads that answer in later frames and whose tasks the receiver
    // keeps. A part whose template is missing or unusable, and an outfit id that names no part,
    // get the fallback template (may be none) in their place, with one log line per dressing.
    // The callback always runs, also without a bundle loader.
    void LoadResources(bool shareResource, DressingCallback callback, const std::vector<std::string>& suitId,
                       std::shared_ptr<const RenderTemplate> fallback = nullptr) const;

    // Suits expanded into configured part ids, in order; a suit nested in itself stops there.
    // Ids that are no equipment id (IsEquipId) are skipped: they would become asset names.
    static std::vector<std::string> ExpandSuit(const std::vector<std::string>& suits);
    // Up to MAX_ID_LENGTH decimal digits.
    static bool IsEquipId(std::string_view id);
    static constexpr std::size_t MAX_ID_LENGTH = 20;
    // The template key of a part: the id without its last character, then "0".
    static std::string PrefabKey(const std::string& partId);
    // The material key of a name; none when the key would be no bundle name.
    static std::optional<std::string> MaterialKey(const std::string& name);
    static std::string EffectKey(const std::string& partId);
    // The template's unusable shape is logged once with the key; none then.
    static std::shared_ptr<const RenderTemplate> ReadTemplate(const std::string& key,
                                                              const std::shared_ptr<const ViewTemplateAsset>& asset);
    static std::shared_ptr<const Material> ReadMaterial(const std::string& key,
                                                        const std::shared_ptr<const MaterialAsset>& asset);

    std::shared_ptr<const ViewTemplateAsset> FindPrefab(const std::string& key) const;
    std::shared_ptr<const MaterialAsset> FindMaterial(const std::string& key) const;
    std::size_t HeldTaskCount() const { return tasks.size(); }

protected:
    // Forgets the store. The cache is not emptied here: the restart's loader teardown releases
    // every bundle, and answers that come later give their task back (PreLoad).
    void OnRestart() override;

private:
    struct Entry {
        std::string key;
        std::string path;
    };
    static void deliverMaterials(RoleDressing dressing, std::shared_ptr<const RenderTemplate> fallback,
                                 DressingCallback callback, const RoleResource* shared);
    static std::vector<Entry> materialEntries(const RoleDressing& dressing, std::size_t& materialCount);
    static bool isPacked(const ResourcesLoader& loader, const std::string& key);
    static void finish(RoleDressing& dressing, const std::shared_ptr<const RenderTemplate>& fallback);

    static void expand(const std::string& id, std::vector<std::string>& parts, std::vector<std::string>& chain);

    std::map<std::string, std::shared_ptr<const ViewTemplateAsset>> prefabCache;
    std::map<std::string, std::shared_ptr<const MaterialAsset>> materialCache;
    std::vector<LoadTaskHandle> tasks;
    // Bumped by ClearCache, so loads of an emptied cache are given back when they answer.
    std::shared_ptr<int> generation = std::make_shared<int>(0);
};
