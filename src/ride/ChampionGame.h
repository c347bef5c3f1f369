#pragma once

#include "ride/NetGame.h"

// The champion race: the room's first room-over "0404" ends the ride with every rider's place
// and the user's reward. Added by the ride controller for game type 5.
class ChampionGame final : public NetGame {
public:
    GameType Type() const override { return GameType::Champion; }

protected:
    void onRoomOver(const Messages::M0404_RoomOverResp& message) override;

private:
    bool isRoomOver = false; // only the first "0404" is handled
};
