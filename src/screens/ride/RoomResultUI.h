#pragma once

#include "ui/GameResultUI.h"

// Base of the result screens of the room races: their end step first tells the game server that
// the rider leaves the room (its answer is not awaited), then leads out of the ride as every
// result screen does.
class RoomResultUI : public GameResultUI {
protected:
    void onEnd() override;
};
