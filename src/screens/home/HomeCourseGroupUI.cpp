/*
 * Fills the calendar panel once: it writes today's year and month, then turns each cell that
 * PlanCalendar computes from the plan into one copy of the day template. Start takes the plan from
 * the data hub before it calls Days, which draws nothing without one.
 */
#include "screens/home/HomeCourseGroupUI.h"

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "platform/ui/ViewInstantiator.h"
#include "platform/ui/ViewTemplate.h"
#include "screens/home/DayCourseItem.h"
#include "screens/home/PlanCalendar.h"
#include "server/DataHandler.h"

void HomeCourseGroupUI::BindFields(ViewBinder& binder) {
    binder.Bind("yearTex", yearTex);
    binder.Bind("monthTex", monthTex);
    binder.Value("dayTemplate", dayTemplate);
    binder.Bind("dayTemplateParent", dayTemplateParent);
}

void HomeCourseGroupUI::Start() {
    DataHandler* hub = DataHandler::Instance();
    // Kept as a copy, so a plan that the hub receives later does not reach this calendar.
    if (hub && hub->CourseGroupData())
        groupData = *hub->CourseGroupData();
    const PlanCalendar::Date today = PlanCalendar::Today();
    if (yearTex)
        yearTex->SetText(std::to_string(static_cast<int>(today.year())) + "年");
    if (monthTex)
        monthTex->SetText(std::to_string(static_cast<unsigned>(today.month())) + "月");
    Days();
}

// Meant for a single call: it appends to the parent and to daysList without clearing them, so a
// second call would add the whole calendar again.
void HomeCourseGroupUI::Days() {
    GameObject* parent = dayTemplateParent.Get();
    if (!groupData || !dayTemplate || !parent)
        return;
    std::vector<PlanCalendar::Cell> cells = PlanCalendar::Cells(*groupData, PlanCalendar::Today());
    if (cells.empty())
        Log::Warn("HomeCourseGroupUI: the plan's creation date cannot be read; no calendar");
    for (const PlanCalendar::Cell& cell : cells) {
        Result<GameObject*> made = ViewInstantiator::Instantiate(*dayTemplate, parent);
        if (!made)
            return; // The instantiator has logged why.
        (*made)->transform.localScale = {1, 1, 1};
        DayCourseItem* item = (*made)->GetComponent<DayCourseItem>();
        // The copy stays under the parent, without a date.
        if (!item)
            continue;
        // Days outside the creation month are grey.
        const Color color = cell.isCreationMonth ? Color::Black() : Color{0.5f, 0.5f, 0.5f, 1};
        item->SetDate(cell.isToday, std::to_string(cell.dayOfMonth), color, cell.hasPlanDay, cell.isOver,
                      cell.isLastRideDone, cell.isCreationDay, cell.isLastPlanDay);
        daysList.emplace_back(item);
    }
}
