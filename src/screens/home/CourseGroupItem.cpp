/*
 * Fills one row of the plan list from the plan held by the data hub, using the row's list position
 * as index into the days. UpdateItemInfo sets the marks, texts and colours, resets the ring
 * through CancelAni, and starts the ring again only if the next open ride falls on this day. A row
 * can be filled repeatedly, so state left by an earlier day has to be overwritten or reset.
 */
#include "screens/home/CourseGroupItem.h"

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "screens/home/CourseGroupUIData.h"
#include "screens/home/PlanCalendar.h"
#include "screens/home/RouteItem.h"
#include "server/DataHandler.h"
#include "ui/ComponentExtension.h"

namespace {

constexpr float RING_SECONDS = 1.5f;

// Runs the tween again from its start each time it ends, until the row stops it.
Tween Endless(std::function<Tween()> make) {
    // Only the first tween reaches the caller. Later rounds are created inside the completion
    // handler and their handles are dropped, so ScaleId and ColorId refer to the first round
    // alone.
    Tween tween = make();
    tween.OnComplete([make] { Endless(make); });
    return tween;
}

} // namespace

void CourseGroupItem::BindFields(ViewBinder& binder) {
    binder.Bind("img_start", img_start);
    binder.Bind("img_end", img_end);
    binder.Bind("img_iconQuan", img_iconQuan);
    binder.Bind("img_complete1", img_complete1);
    binder.Bind("img_complete2", img_complete2);
    binder.Bind("img_completebg", img_completebg);
    binder.Bind("txt_day", txt_day);
    binder.Bind("txt_date", txt_date);
    binder.Bind("routeItem1", routeItem[0]);
    binder.Bind("routeItem2", routeItem[1]);
    binder.Bind("img_dian1", img_dian1);
    binder.Bind("img_dian2", img_dian2);
    binder.Bind("img_dian3", img_dian3);
}

// Kills by game object as well as by handle, because the handles do not follow the rounds Endless
// starts later. Scale and colour are then restored, since a stopped pulse can leave the ring
// enlarged and half faded.
void CourseGroupItem::CancelAni() {
    ScaleId.Kill();
    ColorId.Kill();
    if (Image* ring = img_iconQuan.Get()) {
        Tweens::Kill(ring->gameObject());
        ring->gameObject().SetActive(false);
        ring->gameObject().transform.localScale = {1, 1, 1};
        ring->SetColor(Color::White());
    }
}

void CourseGroupItem::UpdateItemInfo(int actualIndex, int virtualIndexValue, bool loop, IDataSet* dataSet) {
    static_cast<void>(actualIndex);
    static_cast<void>(loop);
    static_cast<void>(dataSet);
    virtualIndex = virtualIndexValue;
    DataHandler* hub = DataHandler::Instance();
    const ::CourseGroupData* plan = hub ? hub->CourseGroupData() : nullptr;
    // Without a plan, or with a position outside it, the row keeps what it showed before.
    if (!plan || virtualIndex < 0 || virtualIndex >= static_cast<int>(plan->courseModel.size()))
        return;
    const CourseData& day = plan->courseModel[static_cast<std::size_t>(virtualIndex)];
    const bool isFirst = virtualIndex == 0;
    // Needs !isFirst, so the only day of a one-day plan carries the start mark and no end mark. In
    // a three-day plan position 2 is the last, as 2 + 1 equals 3.
    const bool isLast = !isFirst && virtualIndex + 1 == static_cast<int>(plan->courseModel.size());
    ComponentExtension::SetActive(img_completebg.Get(), !isFirst);
    if (txt_day)
        txt_day->SetText(std::to_string(day.day));
    if (txt_date) {
        std::optional<PlanCalendar::Date> date = PlanCalendar::DayDate(*plan, day.day);
        // Month and day are padded to two digits, so 7 March reads 03-07. A day without a date
        // clears the text instead of keeping an earlier one.
        txt_date->SetText(
            date ? fmt::format("{:02}-{:02}", static_cast<unsigned>(date->month()), static_cast<unsigned>(date->day()))
                 : std::string());
    }
    ComponentExtension::SetActive(img_start.Get(), isFirst);
    ComponentExtension::SetActive(img_end.Get(), isLast);
    const bool isDone = PlanCalendar::IsDone(day);
    // The day before is the previous list entry, not the previous day number. The first row has
    // none, and the isFirst test keeps the index from going below 0.
    const bool wasDone =
        !isFirst && PlanCalendar::IsDone(plan->courseModel[static_cast<std::size_t>(virtualIndex - 1)]);
    ComponentExtension::SetActive(img_complete1.Get(), isDone);
    ComponentExtension::SetActive(img_complete2.Get(), wasDone);
    // The first two dots show open or done; the third is reserved for the current day, and the
    // branch below switches the other two off for it.
    ComponentExtension::SetActive(img_dian1.Get(), !isDone);
    ComponentExtension::SetActive(img_dian2.Get(), isDone);
    ComponentExtension::Deactive(img_dian3.Get());
    // Runs before the current day is determined, so a row that pulsed for another day starts from
    // a hidden, still ring.
    CancelAni();

    const std::optional<CoursePlanDay> next = CourseGroupUIData::GetCurrentCourseData();
    // Compared by day number, since the next ride is found in day order and carries no list
    // position.
    const bool isCurrent = next && next->day == day.day;
    if (isCurrent) {
        if (txt_day)
            txt_day->SetColor({255 / 255.0f, 210 / 255.0f, 71 / 255.0f, 1});
        ComponentExtension::Deactive(img_dian1.Get());
        ComponentExtension::Deactive(img_dian2.Get());
        ComponentExtension::Active(img_dian3.Get());
        if (Image* ring = img_iconQuan.Get()) {
            ring->gameObject().SetActive(true);
            // The tween makers hold a Ref and not the raw pointer, and look the image up at the
            // start of each round, so an image that has gone is not touched.
            Ref<Image> target(ring);
            ScaleId = Endless([target] {
                Image* live = target.Get();
                if (!live)
                    return Tween();
                live->gameObject().transform.localScale = {1, 1, 1};
                return Tweens::Scale(live->gameObject(), {2, 2, 2}, RING_SECONDS);
            });
            ColorId = Endless([target] {
                Image* live = target.Get();
                if (!live)
                    return Tween();
                live->SetColor(Color::White());
                return Tweens::Fade(*live, 0, RING_SECONDS);
            });
        }
    } else if (txt_day) {
        // Puts the ordinary colour back on a row that may have been the current day before.
        txt_day->SetColor({20 / 255.0f, 200 / 255.0f, 171 / 255.0f, 1});
    }

    // Ride numbers are matched against 1 and 2, so 0 highlights neither ride on days that are not
    // current.
    const auto currentNumber = isCurrent ? next->courseNumber : 0;
    // With two rides, slot i is highlighted for ride number i + 1, so ride 2 lights the second
    // slot. A single ride goes into the second slot and the first is hidden.
    if (day.route.size() == 2) {
        for (std::size_t i = 0; i < 2; ++i)
            if (RouteItem* ride = routeItem[i].Get())
                ride->UPdateDisplay(day.route[i], currentNumber == static_cast<std::int64_t>(i + 1));
    } else if (day.route.size() == 1) {
        if (RouteItem* first = routeItem[0].Get())
            first->gameObject().SetActive(false);
        if (RouteItem* second = routeItem[1].Get())
            second->UPdateDisplay(day.route[0], currentNumber == 1);
    }
}
