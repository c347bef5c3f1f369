#pragma once

#include "ride/TrainingNPC.h"

// The driver of a recorded rider of a promotion race: replays like a free ride's and finishes
// at the ride distance, ranked after the riders already ranked.
class GradeNPC final : public TrainingNPC {
protected:
    void onReplayed(GameRole& rider) override;
};
