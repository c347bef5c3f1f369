#pragma once

#include <cstddef>

#include "ride/GameNPC.h"

// The driver of a recorded rider of a free ride: replays the record's one-a-second samples on
// the ride clock, so the rider stands while the ride is paused and once its samples are used up.
class TrainingNPC : public GameNPC {
public:
    std::size_t pointIdx = 0; // the next sample

    // Moves distance and speed through the samples over one ride-clock frame of frameTime
    // seconds that ends at gameTime.
    void Replay(float gameTime, float frameTime);
    // A rider that joins a ride already gameTime seconds old: replays the samples up to now and
    // takes the ride time the riders beside it have.
    void CatchUp(float gameTime, double rideTime);

protected:
    void Update() override;
    // After the rider took this frame's distance; the promotion race finishes it here.
    virtual void onReplayed(GameRole&) {}
};
