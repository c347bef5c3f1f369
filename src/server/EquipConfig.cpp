/*
 * Links an equipment record to its surroundings: it looks up the category in the config store,
 * splits the part ids of a suit, and loads or releases the picture.
 */
#include "server/EquipConfig.h"

#include "base/ConfigText.h"
#include "server/ConfigManager.h"

namespace Configs {

EquipTypeConfig* EquipConfig::Type() const {
    ConfigManager* store = ConfigManager::Instance();
    // Null also when the store does not exist yet.
    return store ? store->getEquipType(category) : nullptr;
}

std::optional<std::vector<std::string>> EquipConfig::Combine() const {
    if (combine.empty())
        return std::nullopt;
    return SplitPieces(combine, {","});
}

void EquipConfig::Load(ConfigAssets& assets, std::function<void()> onReady) {
    LoadPictureInto(assets, PictureKind::Equip, mark, life, icon, task, std::move(onReady));
}

void EquipConfig::Unload() {
    icon.reset();
    task.Release();
}

} // namespace Configs
