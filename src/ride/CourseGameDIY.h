#pragma once

#include "ride/CourseGame.h"

// A course ridden as one day of the rider's own course plan (game type DiyCourse): the course's
// ride, uploaded as the plan ride of the position in CoursePlanPosition, which an answered
// upload clears (a failed one keeps it, so the retry still knows the day).
class CourseGameDIY final : public CourseGame {
public:
    GameType Type() const override { return GameType::DiyCourse; }
    void Settlement(std::int64_t ticks) override;
};
