#pragma once

#include <cstdint>

#include "base/Singleton.h"

// The course-plan view model shared by the plan screens: the plan day the rider is looking at.
// Made first in start-up's hand-over; a restart forgets it.
class CourseGroupUIData final : public Singleton<CourseGroupUIData> {
public:
    std::int32_t selectedDay = 0; // index of the plan day shown, from 0
};
