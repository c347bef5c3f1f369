#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/ConfigJson.h"
#include "server/ConfigAssets.h"

namespace Configs {

// An equipment category, row of table 3.
class EquipTypeConfig {
public:
    std::int32_t equipTypeId = 0;
    std::string name;

    std::int32_t ID() const { return equipTypeId; }
    const std::string& Name() const { return name; }

    CONFIG_FIELDS(EquipTypeConfig, equipTypeId, name)
};

// An equipment item (a clothing part, a suit or a bike part), row of table 3, keyed by mark, with
// the picture named after mark. Owned by the store.
class EquipConfig {
public:
    std::string mark;
    std::string name;          // an integer text names a channel text until the store applies it
    std::int32_t category = 0; // 1 bikes, 5 male clothing, 11 female clothing
    std::int32_t star = 0;
    std::int32_t active = 0;
    std::int32_t mat = 0;
    std::string description;
    std::string combine; // a suit's part ids, separated by commas
    Picture icon;        // store
    LoadHandle task;     // store

    const std::string& ID() const { return mark; }
    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    std::int32_t TypeID() const { return category; }
    std::int32_t Star() const { return star; }
    bool Active() const { return active != 0; }
    std::int32_t Mat() const { return mat; }
    const std::string& Desc() const { return description; }
    const Picture& Sprite() const { return icon; }
    // The category record, or null.
    EquipTypeConfig* Type() const;
    // The part ids of a suit, or none when combine is empty.
    std::optional<std::vector<std::string>> Combine() const;

    void Load(ConfigAssets& assets, std::function<void()> onReady);
    void Unload();
    void Reload(ConfigAssets& assets, std::function<void()> onReady) { Load(assets, std::move(onReady)); }

    CONFIG_FIELDS(EquipConfig, mark, name, category, star, active, mat, description, combine)

private:
    RecordLife life;
};

// The reply of table 3.
struct EquipList {
    std::vector<EquipConfig> equipments;
    std::vector<EquipTypeConfig> configEquipTypeVos;

    const std::vector<EquipConfig>& EquipConfigList() const { return equipments; }
    const std::vector<EquipTypeConfig>& EquipTypeList() const { return configEquipTypeVos; }

    CONFIG_FIELDS(EquipList, equipments, configEquipTypeVos)
};

} // namespace Configs
