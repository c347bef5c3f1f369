/*
 * Keeps the wizard's choices and passes events between the list items, the plan screens and the
 * data hub. A click on an option stores its name and then raises an event, and CreatCourseGroup
 * sends the joined names and announces the answer the same way. The next ride is worked out from
 * the hub's plan on each call and not cached, while the ride being started lives in
 * CoursePlanPosition.
 */
#include "screens/home/CourseGroupUIData.h"

#include <algorithm>
#include <vector>

#include "server/ConfigManager.h"
#include "server/DataHandler.h"
#include "ui/UITool.h"

namespace {

// Answers go to the store of the moment: a restart in between drops them.
void onCreated(bool success, const std::string& message, const ::CourseGroupData*) {
    if (CourseGroupUIData* store = CourseGroupUIData::Instance())
        store->onCreatCourseGroup.Raise(success, message);
}

} // namespace

void CourseGroupUIData::OnTypeItemClick(int index) {
    ConfigManager* configs = ConfigManager::Instance();
    const Configs::CourseChooseOption* option = configs ? configs->getCourseTypes(index) : nullptr;
    // An index without an option empties both texts, and the event is raised all the same, so
    // listeners must cope with empty strings.
    CourseType = option ? option->optionName : std::string();
    CurrentTypeDescribe = option ? option->optionDescribe : std::string();
    onTypeItemClick.Raise();
}

void CourseGroupUIData::OnDifficultyItemClick(int index) {
    ConfigManager* configs = ConfigManager::Instance();
    const Configs::CourseChooseOption* option = configs ? configs->getCourseDifficulties(index) : nullptr;
    CourseDiffculty = option ? option->optionName : std::string();
    onDifficultyItemClick.Raise();
}

void CourseGroupUIData::CreatCourseGroup(std::function<void()> cancel) {
    DataHandler* hub = DataHandler::Instance();
    if (!hub)
        return;
    // The failure handler captures only cancel and looks the store up again when the rider
    // retries, so it does not hold on to a store that has gone. The retry reads CourseName anew.
    hub->CreatCourseGroup(CourseName(), onCreated, [cancel](const std::string&) {
        UITool::RetryHttp(
            [cancel] {
                if (CourseGroupUIData* store = Instance())
                    store->CreatCourseGroup(cancel);
            },
            cancel);
    });
}

void CourseGroupUIData::ReportClick(int index) {
    // Stored before the early return, so the chosen index is kept even when nobody listens yet.
    CurrentShowCourseReportItemVirtualIndex = index;
    if (onReportClick.ListenerCount() == 0)
        return;
    DataHandler* hub = DataHandler::Instance();
    const std::vector<::CourseReportData>* reports = hub ? hub->CourseReportData() : nullptr;
    if (reports && index >= 0 && index < static_cast<int>(reports->size()))
        onReportClick.Raise((*reports)[static_cast<std::size_t>(index)]);
}

std::optional<CoursePlanDay> CourseGroupUIData::GetCurrentCourseData() {
    DataHandler* hub = DataHandler::Instance();
    return NextPlanRide(hub ? hub->CourseGroupData() : nullptr);
}

std::optional<CoursePlanDay> CourseGroupUIData::NextPlanRide(const ::CourseGroupData* plan) {
    if (!plan)
        return std::nullopt;
    // Sorts pointers, so the plan keeps its own order, on which the list rows rely. Days listed as
    // 3, 1, 2 are searched as 1, 2, 3, and equal day numbers stay in list order.
    std::vector<const CourseData*> days;
    for (const CourseData& day : plan->courseModel)
        days.push_back(&day);
    std::stable_sort(days.begin(), days.end(),
                     [](const CourseData* a, const CourseData* b) { return a->day < b->day; });
    // A route counts as open when haveNotPlay is false; the first such route of the earliest day
    // wins.
    for (const CourseData* day : days)
        for (const CourseRouteData& route : day->route)
            if (!route.haveNotPlay)
                return CoursePlanDay{day->day, route.courseNo, route.path};
    return std::nullopt;
}

std::optional<CoursePlanDay> CourseGroupUIData::CurrentCourseData() {
    CoursePlanPosition* position = CoursePlanPosition::Instance();
    return position ? position->current : std::nullopt;
}

void CourseGroupUIData::SetCurrentCourseData(std::optional<CoursePlanDay> position) {
    // Writing goes through Initialize, while reading uses Instance and gives nullopt when there is
    // no position object.
    CoursePlanPosition::Initialize().current = position;
}
