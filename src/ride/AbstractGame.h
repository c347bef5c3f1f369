#pragma once

#include <cstdint>

#include "base/GameType.h"
#include "platform/core/Component.h"

namespace Configs {
class GameConfig;
}

// The ride mode of one game type, added by the ride controller to its own object when a ride
// begins and destroyed with the ride scene. This is the base every mode shares: the game's
// configuration, its id and its warm-up.
class AbstractGame : public Component {
public:
    // The FTP test's warm-up before the ready signal and the count-down; other modes have none.
    static constexpr float FTP_WARM_TIME = 49; // seconds

    // Records the game; the configuration is looked up from then on.
    virtual void LoadGameData(GameType type, std::int64_t id);

    GameType gameType() const { return type; }
    std::int64_t gameID() const { return id; }
    // The game's configuration in the store, or null.
    const Configs::GameConfig* game() const;
    // The configuration names a course video.
    bool VideoGame() const;
    virtual float WarmTime() const; // seconds

private:
    GameType type = GameType::Unknown;
    std::int64_t id = 0;
};
