/*
 * Paints one calendar cell from flags worked out by the caller. SetDate forwards to UpdateDate,
 * which holds all the display rules. The cell stores none of the flags, and each call sets every
 * bound part to either state, so a cell reused for another day keeps no marks from the last one.
 */
#include "screens/home/DayCourseItem.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "ui/ComponentExtension.h"

void DayCourseItem::BindFields(ViewBinder& binder) {
    binder.Bind("isDayIma", isDayIma);
    binder.Value("isDaySpr", isDaySpr);
    binder.Value("noDaySpr", noDaySpr);
    binder.Bind("isDayTex", isDayTex);
    binder.Bind("isCourse", isCourse);
    binder.Bind("CourseOverIma", CourseOverIma);
    binder.Value("isCourseOver", isCourseOver);
    binder.Value("noCourseOver", noCourseOver);
    binder.Bind("isStart", isStart);
    binder.Bind("isEnd", isEnd);
}

void DayCourseItem::SetDate(bool isToday, const std::string& day, Color color, bool hasPlanDay, bool isOver,
                            bool isLastRideDone, bool isCreationDay, bool isLastPlanDay) {
    UpdateDate(isToday, day, color, hasPlanDay, isOver, isLastRideDone, isCreationDay, isLastPlanDay);
}

void DayCourseItem::UpdateDate(bool isToday, const std::string& day, Color color, bool hasPlanDay, bool isOver,
                               bool isLastRideDone, bool isCreationDay, bool isLastPlanDay) {
    if (Image* mark = isDayIma.Get()) {
        mark->SetSprite(isToday ? isDaySpr : noDaySpr);
        // Today is marked even without a plan day: it gets the isDaySpr background and white text
        // while isCourse stays hidden. Another day shows the background only if it has a plan day.
        ComponentExtension::SetActive(mark, hasPlanDay || isToday);
    }
    if (Text* text = isDayTex.Get()) {
        text->SetText(day);
        // White replaces the caller's colour for today, so the passed colour matters only on other
        // days.
        text->SetColor(isToday ? Color::White() : color);
    }
    ComponentExtension::SetActive(isCourse.Get(), hasPlanDay);
    if (Image* over = CourseOverIma.Get()) {
        // isLastRideDone picks the sprite, but isOver decides whether it is seen, so the first
        // flag has no visible effect until the day is over.
        over->SetSprite(isLastRideDone ? isCourseOver : noCourseOver);
        ComponentExtension::SetActive(over, isOver);
    }
    // The two end marks are independent, so a plan that starts and ends on one day shows both.
    ComponentExtension::SetActive(isStart.Get(), isCreationDay);
    ComponentExtension::SetActive(isEnd.Get(), isLastPlanDay);
}
