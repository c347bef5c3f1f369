/*
 * Draws one calorie bar from shared state and ignores the data set it is handed. The plan store
 * says which report is shown, the data hub supplies that report's days, and virtualIndex picks the
 * day. Awake has to measure the bar before the first assignment, because the growth animation
 * scales to that height.
 */
#include "screens/home/CourseReportChartItem.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "platform/ui/ViewBinder.h"
#include "screens/home/CourseGroupUIData.h"
#include "server/DataHandler.h"

void CourseReportChartItem::BindFields(ViewBinder& binder) {
    binder.Bind("txt_title", txt_title);
    binder.Bind("rect_percentage", rect_percentage);
}

// The height is read once, here, because SetBarHeight later overwrites the same sizeDelta. Read
// after that, it could be zero or a half-grown value.
void CourseReportChartItem::Awake() {
    if (RectTransform* bar = rect_percentage.Get())
        height = bar->sizeDelta().y;
}

void CourseReportChartItem::SetBarHeight(float value) {
    if (RectTransform* bar = rect_percentage.Get())
        bar->SetSizeDelta({bar->sizeDelta().x, value});
}

void CourseReportChartItem::UpdateItemInfo(int actualIndex, int virtualIndexValue, bool loop, IDataSet* dataSet) {
    static_cast<void>(actualIndex);
    static_cast<void>(loop);
    static_cast<void>(dataSet);
    virtualIndex = virtualIndexValue;
    DataHandler* hub = DataHandler::Instance();
    CourseGroupUIData* store = CourseGroupUIData::Instance();
    const std::vector<::CourseReportData>* reports = hub ? hub->CourseReportData() : nullptr;
    const int at = store ? store->CurrentShowCourseReportItemVirtualIndex : 0;
    if (!reports || at < 0 || at >= static_cast<int>(reports->size()))
        return;
    const std::vector<CourseCalorieData>& days = (*reports)[static_cast<std::size_t>(at)].list;
    if (virtualIndex < 0 || virtualIndex >= static_cast<int>(days.size()))
        return;
    const CourseCalorieData& entry = days[static_cast<std::size_t>(virtualIndex)];
    // 250 kcal gives 0.25, so a bar 200 high grows to 50. The lower limit keeps a sliver for a day
    // with nothing burned, and the min below stops 1500 kcal at full height.
    const float share = std::max(0.001f, static_cast<float>(entry.burning) / FULL_KCAL);
    if (txt_title) {
        // Month and day of a "yyyy-MM-dd" date; a date without a hyphen shows as it is.
        const std::size_t hyphen = entry.createTime.find('-');
        txt_title->SetText(hyphen == std::string::npos ? entry.createTime : entry.createTime.substr(hyphen + 1));
    }
    // A reused item may still be growing for its previous day, so the bar drops to zero and old
    // tweens are killed before the new one starts.
    SetBarHeight(0);
    Tweens::Kill(gameObject());
    Tweens::Value(*this, 0, height * std::min(share, 1.0f), GROW_SECONDS, [this](float value) { SetBarHeight(value); });
}
