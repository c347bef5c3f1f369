#pragma once

#include "ride/CourseCoach.h"

// The coach of the FTP test: rides at the user's speed, drifting and changing lanes as the
// course coach. Add one with GameController::AddCoach<FTPCoach>.
class FTPCoach final : public CourseCoach {
protected:
    void feed(GameRole& rider) override;
};
