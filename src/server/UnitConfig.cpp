/*
 * Turns the unit's id text into playable games and answers whether a course grade exists for one
 * of them. Load must run first: it fills courseIds, which GameList looks up in the store on each
 * call and IsNewUnit then walks. Before Load the list is empty, and an empty unit counts as new.
 */
#include "server/UnitConfig.h"

#include <fmt/format.h>

#include "base/ConfigText.h"
#include "server/ConfigManager.h"
#include "server/DataHandler.h"
#include "server/GameConfigs.h"

namespace Configs {

std::vector<GameConfig*> UnitConfig::GameList() const {
    std::vector<GameConfig*> games;
    ConfigManager* store = ConfigManager::Instance();
    if (!store)
        return games;
    for (std::int32_t id : courseIds) {
        if (GameConfig* game = store->getGame(GameType(), id))
            games.push_back(game);
    }
    return games;
}

bool UnitConfig::IsNewUnit() const {
    const DataHandler* hub = DataHandler::Instance();
    // The global scope is spelled out because GameType alone names this class's method here.
    // Without a hub no game counts as graded, so the unit is new.
    return IsNewUnit(
        [hub](std::int64_t pathId) { return hub && !hub->GetCourseRating(pathId, ::GameType::Course).empty(); });
}

bool UnitConfig::IsNewUnit(const std::function<bool(std::int64_t pathId)>& hasRating) const {
    for (const GameConfig* game : GameList()) {
        if (hasRating(game->PathID()))
            return false;
    }
    return true;
}

void UnitConfig::Load(ConfigAssets& assets, std::function<void()> onReady) {
    courseIds = ParseIdList(courseId, {","}, fmt::format("unit {}", unitId));
    LoadPictureInto(assets, PictureKind::Icon, fmt::format("kecheng_{}", unitId), life, icon, task, std::move(onReady));
}

void UnitConfig::Unload() {
    icon.reset();
    task.Release();
}

} // namespace Configs
