#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/Singleton.h"
#include "platform/core/Event.h"
#include "ride/CoursePlanPosition.h"

struct CourseGroupData;
struct CourseReportData;

// The course-plan store the plan screens and the home screen share: the wizard's choices and the
// plan name they make, the report shown in the report screen, the plan ride being started, and
// the rule that finds the rider's next plan ride. Made first in start-up's hand-over; a restart
// forgets it. Main thread only; nothing is stored on disk.
class CourseGroupUIData final : public Singleton<CourseGroupUIData> {
public:
    Event<> onTypeItemClick;
    Event<> onDifficultyItemClick;
    Event<bool, const std::string&> onCreatCourseGroup; // success, the server's message
    Event<const ::CourseReportData&> onReportClick;

    std::string CourseType;
    std::string CourseDiffculty;
    std::string CurrentTypeDescribe;
    int CurrentShowCourseReportItemVirtualIndex = 0;
    std::int32_t selectedDay = 0; // index of the plan day shown, from 0

    // The plan name sent to the server: the type's name followed by the difficulty's.
    std::string CourseName() const { return CourseType + CourseDiffculty; }

    void OnTypeItemClick(int index);
    void OnDifficultyItemClick(int index);
    // Asks the server for the plan named CourseName; the answer raises onCreatCourseGroup. Without
    // network the retry dialog offers the same request again, or runs cancel.
    void CreatCourseGroup(std::function<void()> cancel);
    void ReportClick(int index);

    // The rider's next plan ride: the first open ride of the days in day order; none without a
    // plan, without days or when every ride is done.
    static std::optional<CoursePlanDay> GetCurrentCourseData();
    // The plan's next ride: the first route not yet ridden, days in order; none without one.
    static std::optional<CoursePlanDay> NextPlanRide(const ::CourseGroupData* plan);
    // The plan ride being started, kept where the plan ride mode reads it at its upload.
    static std::optional<CoursePlanDay> CurrentCourseData();
    static void SetCurrentCourseData(std::optional<CoursePlanDay> position);
};
