#pragma once

#include "platform/core/Timers.h"
#include "ride/GameNPC.h"

// An ambient computer rider of course rides and the FTP test: kept near the user, it is placed
// 100 to 120 m ahead whenever it is out of range, riding toward the user or the same way a
// little slower, so that the user meets and overtakes riders. Add with GameController::AddNPC.
class CourseNPC final : public GameNPC {
public:
    static constexpr float PLACE_EVERY = 9;    // seconds of engine time
    static constexpr float PACE_EVERY = 3;     // seconds of engine time
    static constexpr double BEHIND_LIMIT = 50; // metres behind the user before it is re-placed
    static constexpr double AHEAD_LIMIT = 130; // metres ahead
    static constexpr float PLACE_NEAR = 100;   // metres ahead of the user where it appears
    static constexpr float PLACE_FAR = 120;
    static constexpr float ONCOMING_ODDS = 0.5f;

    void SetInstance(GameRole& rider, const NPCData& record, int lane) override;
    // Too far from the user (or not yet placed): the next placement moves it.
    bool OutOfRange() const;
    // The placement tick: re-places the rider near the user when out of range.
    void ChangeAI();
    // The pace tick: a share of the user's speed.
    void ChangeSpeed();

protected:
    void Awake() override;
    void Update() override;
};
