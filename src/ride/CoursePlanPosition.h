#pragma once

#include <cstdint>
#include <optional>

#include "base/Singleton.h"

// The plan day being ridden as a course: set by the plan screens before they start a plan course,
// read by the plan-course mode at its upload and cleared once that upload was answered.
struct CoursePlanDay {
    std::int32_t day = 0;
    std::int64_t courseNumber = 0;
    std::int64_t course = 0; // the course id of that plan ride
};

class CoursePlanPosition final : public Singleton<CoursePlanPosition> {
public:
    std::optional<CoursePlanDay> current;
};
