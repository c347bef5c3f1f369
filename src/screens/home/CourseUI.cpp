/*
 * Summarises the rider's plan and links to the unit list, the plan screen and the plan wizard.
 * Awake wires the buttons, then Start reads the plan from the data hub through UpdateDisplay.
 * Whether the plan has any days decides which of the two plan buttons is visible and whether the
 * summary is filled in.
 */
#include "screens/home/CourseUI.h"

#include "platform/core/Guarded.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "screens/home/PlanNameView.h"
#include "server/DataHandler.h"
#include "ui/ComponentExtension.h"
#include "ui/UITool.h"

void CourseUI::BindFields(ViewBinder& binder) {
    InnerUITemplate::BindFields(binder);
    binder.Bind("btn_unit", btn_unit);
    binder.Bind("btn_courseGroup", btn_courseGroup);
    binder.Bind("btn_creatMyCourse", btn_creatMyCourse);
    binder.Bind("txt_courseType", txt_courseType);
    binder.Bind("txt_courseDifficulty", txt_courseDifficulty);
    binder.Bind("txt_remain", txt_remain);
    binder.Bind("txt_completeness", txt_completeness);
    binder.Bind("img_completenessBar", img_completenessBar);
    binder.Bind("img_courseDifficulty", img_courseDifficulty);
}

void CourseUI::Awake() {
    InnerUITemplate::Awake();
    // Wired at creation, so the buttons work from the frame the screen appears in. Each opens its
    // screen and closes this one once that one exists.
    UITool::AddButtonClickLisitener(btn_unit.Get(), [this] { LoadView(UIPath::UnitUI, UIPath::CourseUI, true); });
    UITool::AddButtonClickLisitener(btn_courseGroup.Get(), [this] { LoadView(UIPath::CourseGroupUI, true); });
    UITool::AddButtonClickLisitener(btn_creatMyCourse.Get(), [this] { LoadView(UIPath::CourseTypeUI, true); });
}

void CourseUI::Start() {
    InnerUITemplate::Start();
    UpdateDisplay();
}

void CourseUI::UpdateDisplay() {
    DataHandler* hub = DataHandler::Instance();
    const ::CourseGroupData* plan = hub ? hub->CourseGroupData() : nullptr;
    // Without a plan the rider gets a prompt and nothing else is touched, so the buttons and texts
    // stay as they were.
    if (!plan) {
        PromptWithIcon(NO_PLAN, 1.0f);
        return;
    }
    // The two buttons exclude each other. An empty courseModel shows the create button and skips
    // the figures; a model with three entries shows the plan button and goes on to fill them in.
    const bool hasDays = !plan->courseModel.empty();
    ComponentExtension::SetActive(btn_creatMyCourse.Get(), !hasDays);
    ComponentExtension::SetActive(btn_courseGroup.Get(), hasDays);
    if (!hasDays)
        return;
    if (txt_remain)
        txt_remain->SetText(std::to_string(plan->remainTime));
    // KeepIcon is passed here, while the report screen passes NoviceIcon for the same argument.
    PlanNameView::Show(plan->courseName, txt_courseType.Get(), txt_courseDifficulty.Get(), img_courseDifficulty.Get(),
                       PlanNameView::OtherDifficulty::KeepIcon);
    // The bar and the percentage text both use degree, so they must be updated together to agree.
    if (img_completenessBar)
        img_completenessBar->SetFillAmount(static_cast<float>(plan->degree));
    if (txt_completeness)
        txt_completeness->SetText(PlanNameView::Percent(plan->degree));
}
