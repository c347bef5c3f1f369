#pragma once

#include <vector>

#include "platform/core/Timers.h"
#include "ride/GameNPC.h"

// The coach of a course ride, on lane 2 beside the user: its speed comes from the course script
// (the rider re-bases at the coach's steps); the driver lets it drift a little ahead of or
// behind that pace and now and then change lane. Add one with GameController::AddCoach<CourseCoach>.
class CourseCoach : public GameNPC {
public:
    static constexpr float DRIFT_RATE = 0.1f;        // seconds of drift a second
    static constexpr float DRIFT_MIN = -0.2f;        // seconds behind the pace
    static constexpr float DRIFT_MAX = 0.5f;         // seconds ahead of it
    static constexpr float FIRST_DECISION = 6;       // seconds of engine time
    static constexpr float DECISION_EVERY = 9;       // seconds of engine time
    static constexpr float LANE_CHANGE_DRIFT = 0.1f; // seconds: a lane change needs more drift than this
    static constexpr float LANE_CHANGE_ODDS = 0.3f;

    float targetElapse = 0;  // seconds
    float currentElapse = 0; // seconds

    // One decision: a lane change while drifting, else a new drift target.
    void ChangeAI();
    // The lanes a coach in that lane may pick: its own and the ones beside it.
    static std::vector<int> LaneChoices(int laneID);

protected:
    void Awake() override;
    void Update() override;
    // Before the drift each frame; the FTP coach takes the user's speed here.
    virtual void feed(GameRole&) {}

private:
    // Moves currentElapse toward targetElapse over a frame of frameTime seconds; the move.
    float drift(float frameTime);

    TimerId decisionTimer;
};
