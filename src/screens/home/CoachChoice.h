#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"

class Dropdown;
class GameObject;
class ViewBinder;

// The coach drop-down of the course list and the plan screen with its marks: the options are
// "关闭领航员" and one per pilot of a course, PilotId the pilot ids in option order. A value
// member of its screen, bound from the screen's template.
class CoachChoice {
public:
    static constexpr const char* NO_COACH = "关闭领航员";
    static constexpr const char* COACH_PREFIX = "领航员：";

    Ref<Dropdown> CurrentPilot;
    Ref<GameObject> Onlabel;
    Ref<GameObject> Offlabel;
    Ref<GameObject> headBg;
    std::vector<std::int64_t> PilotId;

    void BindFields(ViewBinder& binder);
    // Fills the options for the course and draws a coach at random; a negative id does nothing.
    // Pilot ids the store does not know are skipped with a log line.
    void Fill(std::int64_t courseId);
    // The marks of a drop-down value: coach on (not 0) or off (0).
    void ShowMarks(int value);
    void SetShown(bool isShown);
    void SetInteractable(bool isInteractable);
    // The pilot of the current value, 0 for none.
    std::int64_t Pilot() const;
    // Whether the course names at least one pilot.
    static bool HasPilots(std::int64_t courseId);
};
