/*
 * Lists the finished reports and shows the figures and chart of one of them. Start fills the list
 * and shows the first report; later choices arrive through the store's onReportClick event and run
 * the same UpdateCourseDetail. The figures come from the report passed in, but the chart is found
 * through the store's current position, so the two must refer to the same report whenever the
 * method is called.
 */
#include "screens/home/CourseReportUI.h"

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "screens/home/CourseGroupUIData.h"
#include "screens/home/PlanList.h"
#include "screens/home/PlanNameView.h"
#include "server/DataHandler.h"
#include "ui/ComponentExtension.h"
#include "ui/ScrollView.h"

namespace {

// Null means there is no data hub or the hub has no reports yet; callers treat both like an empty
// list.
const std::vector<::CourseReportData>* Reports() {
    DataHandler* hub = DataHandler::Instance();
    return hub ? hub->CourseReportData() : nullptr;
}

} // namespace

void CourseReportUI::BindFields(ViewBinder& binder) {
    InnerUITemplate::BindFields(binder);
    binder.Bind("sv_report", sv_report);
    binder.Bind("img_difficulty", img_difficulty);
    binder.Bind("txt_courseType", txt_courseType);
    binder.Bind("txt_courseDifficulty", txt_courseDifficulty);
    binder.Bind("txt_time", txt_time);
    binder.Bind("txt_distance", txt_distance);
    binder.Bind("txt_completeness", txt_completeness);
    binder.Bind("txt_tip", txt_tip);
    binder.Bind("sv_chart", sv_chart);
}

void CourseReportUI::Start() {
    InnerUITemplate::Start();
    CourseGroupUIData* store = CourseGroupUIData::Instance();
    if (store)
        storeWatch.Add(store->onReportClick.Subscribe(Guarded(this, &CourseReportUI::UpdateCourseDetail)));
    const std::vector<::CourseReportData>* reports = Reports();
    const int count = reports ? static_cast<int>(reports->size()) : 0;
    // The tip is shared: here it stands for no reports at all, and UpdateCourseDetail later uses
    // it for a report without ride days.
    ComponentExtension::SetActive(txt_tip.Get(), count == 0);
    PlanList::Fill(sv_report.Get(), count);
    // Returning here also protects the front() call below, which needs at least one report.
    if (count == 0) {
        PromptWithIcon(NO_REPORT, 1.0f);
        return;
    }
    UpdateCourseDetail(reports->front());
}

void CourseReportUI::OnDisable() {
    InnerUITemplate::OnDisable();
    storeWatch.Clear();
    // The next opening shows the first report, so the shared position goes back to 0. A leftover 2
    // would pair the first report's figures with the third report's chart.
    if (CourseGroupUIData* store = CourseGroupUIData::Instance())
        store->CurrentShowCourseReportItemVirtualIndex = 0;
}

void CourseReportUI::onBack() {
    // The button is switched off before closing so that a second tap cannot ask for another close.
    if (Button* back = btn_back.Get())
        back->SetInteractable(false);
    Close();
}

void CourseReportUI::UpdateCourseDetail(const ::CourseReportData& report) {
    PlanNameView::Show(report.courseName, txt_courseType.Get(), txt_courseDifficulty.Get(), img_difficulty.Get(),
                       PlanNameView::OtherDifficulty::NoviceIcon);
    // A duration of 1.5 shows one decimal, and a distance of 12.5 shows two, as 12.50.
    if (txt_time)
        txt_time->SetText(fmt::format("{:.1f}小时", report.during));
    if (txt_distance)
        txt_distance->SetText(fmt::format("{:.2f}公里", report.distance));
    if (txt_completeness)
        txt_completeness->SetText(PlanNameView::Percent(report.planDegree));
    const std::vector<::CourseReportData>* reports = Reports();
    CourseGroupUIData* store = CourseGroupUIData::Instance();
    const int at = store ? store->CurrentShowCourseReportItemVirtualIndex : 0;
    // With no valid position the figures above are already updated, while the chart and the tip
    // keep their previous state.
    if (!reports || at < 0 || at >= static_cast<int>(reports->size()))
        return;
    const std::size_t entries = (*reports)[static_cast<std::size_t>(at)].list.size();
    // The chart gets just a row count; its bars look up their own day through the same store
    // position.
    PlanList::Fill(sv_chart.Get(), static_cast<int>(entries));
    ComponentExtension::SetActive(txt_tip.Get(), entries == 0);
    if (ScrollView* chart = sv_chart.Get())
        ComponentExtension::SetActive(&chart->gameObject(), entries > 0);
}
