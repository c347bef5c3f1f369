#pragma once

#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include "base/GameType.h"
#include "platform/core/Event.h"
#include "ui/DataSet.h"

namespace Configs {
class GameConfig;
class UnitConfig;
} // namespace Configs

// The course list's source: the games of the unit that the course list or the free-ride picker
// last announced (champion maps for the room races). Items are `const Configs::GameConfig*`,
// valid for the call only; the inherited list stays empty.
class GameSet final : public DataSet<const Configs::GameConfig*> {
public:
    // The unit that the course list or the free-ride picker announced; the screens raise these
    // as their own events (the screens sit above this folder).
    static inline Event<const Configs::UnitConfig&> onCourseUnit;
    static inline Event<const Configs::UnitConfig&> onFreeRideUnit;

    GameType gameType = GameType::Unknown;
    std::int32_t unitID = 0;

    std::vector<const Configs::GameConfig*> gameList() const;

    std::any GetData(int idx, bool loop) const override;
    std::string GetName(int idx, bool loop) const override;
    int GetIndex(const std::any& val) const override;
    int Count() const override;

    void onUnitChanged(const Configs::UnitConfig& unit);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    SubscriptionSet subscriptions; // Both screens' unit notices, from creation to destruction.
};
