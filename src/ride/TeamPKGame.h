#pragma once

#include "ride/NetGame.h"

// The four-against-four team race: the room sends a room-over "0404" after each finisher and a
// last one with the team averages; a finished rider watches the others until that last one.
// Applies its own wind rule, in which a rider close ahead on the lane shelters the user.
// Added by the ride controller for game type 7.
class TeamPKGame final : public NetGame {
public:
    static constexpr double SHELTER_METRES = 10; // a rider ahead closer than this shelters the user

    GameType Type() const override { return GameType::TeamPK; }
    // The wind's load term for the heading's difference to the wind (degrees, not folded), a
    // rider sheltering the user and the room's wind level.
    static int WindObstacleOf(float difference, bool isSheltered, int level);

protected:
    void onInit() override;
    void onStart() override;
    void CheckWind() override;
    void onRoomOver(const Messages::M0404_RoomOverResp& message) override;
    bool isRaceOver(const Messages::M0404_RoomOverResp& message) const override;
};
