#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/ConfigJson.h"
#include "base/GameType.h"
#include "server/ConfigAssets.h"

namespace Configs {

class GameConfig;

// A course unit, row of table 1: games of one type shown together, with the icon
// "kecheng_" + unitId. Owned by the store.
class UnitConfig {
public:
    std::int32_t unitId = 0;
    std::string name;
    std::string courseId;                // the unit's game ids, separated by commas
    std::vector<std::int32_t> courseIds; // store: parsed from courseId by Load
    std::int32_t gameType = 0;           // 1 courses, 2 trainings
    Picture icon;                        // store
    LoadHandle task;                     // store

    std::int32_t ID() const { return unitId; }
    const std::string& Name() const { return name; }
    const std::vector<std::int32_t>& GameIDList() const { return courseIds; }
    ::GameType GameType() const { return static_cast<::GameType>(gameType); }
    const Picture& MiniMap() const { return icon; }
    // The playable configurations of the ids in order; ids the store does not know are skipped.
    std::vector<GameConfig*> GameList() const;
    // True when no game of the unit has a course grade stored by the data hub for its route.
    bool IsNewUnit() const;
    // The same with hasRating answering for a route id.
    bool IsNewUnit(const std::function<bool(std::int64_t pathId)>& hasRating) const;

    // Parses courseId, then loads the icon; onReady once it has completed.
    void Load(ConfigAssets& assets, std::function<void()> onReady);
    void Unload();
    void Reload(ConfigAssets& assets, std::function<void()> onReady) { Load(assets, std::move(onReady)); }

    CONFIG_FIELDS(UnitConfig, unitId, name, courseId, gameType)

private:
    RecordLife life;
};

} // namespace Configs
