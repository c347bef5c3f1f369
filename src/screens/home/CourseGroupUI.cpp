/*
 * Displays the current plan and runs two server conversations, starting the next ride and
 * cancelling the plan. A start asks whether the ride is available, passes the cadence check,
 * records the plan position and then launches the game; a refusal or failure hands the start
 * button back. Cancelling asks the rider first, then deletes the plan, clears its notifications
 * and leaves for the course screen. Both requests put up the busy panel through Wait, and their
 * answers take it down through Answered.
 */
#include "screens/home/CourseGroupUI.h"

#include "devices/WexoSDK.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "screens/home/CourseGroupUIData.h"
#include "screens/home/NotificationManager.h"
#include "screens/home/PlanList.h"
#include "screens/home/PlanNameView.h"
#include "server/DataHandler.h"
#include "ui/CadenceCheck.h"
#include "ui/ComponentExtension.h"
#include "ui/ScrollView.h"
#include "ui/UITool.h"

void CourseGroupUI::BindFields(ViewBinder& binder) {
    InnerUITemplate::BindFields(binder);
    binder.Bind("img_difficulty", img_difficulty);
    binder.Bind("txt_courseType", txt_courseType);
    binder.Bind("txt_courseDifficulty", txt_courseDifficulty);
    binder.Bind("txt_completeness", txt_completeness);
    binder.Bind("btn_start", btn_start);
    binder.Bind("btn_cancel", btn_cancel);
    binder.Bind("btn_report", btn_report);
    binder.Bind("sv_courseGroup", sv_courseGroup);
    binder.Bind("go_progress", go_progress);
    coach.BindFields(binder);
}

void CourseGroupUI::Awake() {
    InnerUITemplate::Awake();
    // Wired at creation, so the buttons work from the frame the screen appears in.
    UITool::AddButtonClickLisitener(btn_start.Get(), Guarded(this, &CourseGroupUI::onStart));
    if (Dropdown* dropdown = coach.CurrentPilot.Get())
        dropdown->onValueChanged.AddListener(Guarded(this, &CourseGroupUI::offPilotDrop));
    UITool::AddButtonClickLisitener(btn_cancel.Get(), [this] {
        ShowConfirmUI(CANCEL_QUESTION, Guarded(this, &CourseGroupUI::CalcelCourseGroup), false);
    });
    UITool::AddButtonClickLisitener(btn_report.Get(),
                                    [this] { LoadView(UIPath::CourseReportUI, UIPath::CourseGroupUI, false, -1); });
}

void CourseGroupUI::Start() {
    InnerUITemplate::Start();
    // The coach choice is shown only when an open ride exists and its course has pilots.
    if (std::optional<CoursePlanDay> next = CourseGroupUIData::GetCurrentCourseData();
        next && CoachChoice::HasPilots(next->course)) {
        coach.SetShown(true);
        onPilotData(next->course);
    }
    UpdateDisplay();
}

void CourseGroupUI::OnDestroy() {
    // Closed with a request in flight: its answer will do nothing, so the panel goes now.
    if (isWaiting)
        Answered();
    InnerUITemplate::OnDestroy();
}

// Every Wait must be matched by one Answered. The handlers for answers and errors call it first,
// before they show a prompt or retry, and isWaiting tells OnDestroy whether one is still owed.
void CourseGroupUI::Wait() {
    isWaiting = true;
    UITool::WaitHTTP(false);
}

void CourseGroupUI::Answered() {
    isWaiting = false;
    UITool::OnReceiveHTTP();
}

void CourseGroupUI::UpdateDisplay() {
    DataHandler* hub = DataHandler::Instance();
    const ::CourseGroupData* plan = hub ? hub->CourseGroupData() : nullptr;
    // Without a plan the widgets keep their previous content.
    if (!plan)
        return;
    PlanList::Fill(sv_courseGroup.Get(), static_cast<int>(plan->courseModel.size()));
    PlanNameView::Show(plan->courseName, txt_courseType.Get(), txt_courseDifficulty.Get(), img_difficulty.Get(),
                       PlanNameView::OtherDifficulty::NoviceIcon);
    if (txt_completeness)
        txt_completeness->SetText(PlanNameView::Percent(plan->degree) + "%");
    // A report list that exists but is empty hides the button just as a missing one does.
    const bool hasReport = hub->CourseReportData() && !hub->CourseReportData()->empty();
    ComponentExtension::SetActive(btn_report.Get(), hasReport);
    ComponentExtension::Active(go_progress.Get());
}

void CourseGroupUI::GiveStartBack() {
    if (Button* button = btn_start.Get())
        button->SetInteractable(true);
}

void CourseGroupUI::onStart() {
    // The ride is fixed here, and onEnter starts this same one, so the ride launched is the ride
    // the server was asked about even if the plan data changes meanwhile.
    currentCourseData = CourseGroupUIData::GetCurrentCourseData();
    DataHandler* hub = DataHandler::Instance();
    if (!currentCourseData || !hub)
        return;
    // Held while the server is asked, so a second press cannot ask twice.
    if (Button* button = btn_start.Get())
        button->SetInteractable(false);
    Wait();
    hub->GetCourseAvailable(currentCourseData->day, static_cast<std::int32_t>(currentCourseData->courseNumber),
                            Guarded(this, &CourseGroupUI::onGetCourseAvailable),
                            Guarded(this, &CourseGroupUI::onAvailableError));
}

void CourseGroupUI::onAvailableError(const std::string& message) {
    static_cast<void>(message);
    Answered();
    // A retry goes through onStart again and so picks the next ride afresh. Declining only hands
    // the button back, which has been off since the press.
    UITool::RetryHttp(Guarded(this, &CourseGroupUI::onStart), Guarded(this, &CourseGroupUI::GiveStartBack));
}

void CourseGroupUI::onGetCourseAvailable(bool success, const std::string& message) {
    Answered();
    // Here the server did answer and said no, so its message is shown and no retry is offered.
    if (!success) {
        PromptWithIcon(message, 1.0f);
        GiveStartBack();
        return;
    }
    // The start button is still off at this point; onSet gives it back, while onEnter does so only
    // when the ride fails to start.
    CadenceCheck::Run(Guarded(this, &CourseGroupUI::onSet), Guarded(this, &CourseGroupUI::onEnter));
}

void CourseGroupUI::onSet() {
    WexoSDK::Connect();
    // Connecting does not continue the start, so the rider needs the button to press again.
    GiveStartBack();
}

void CourseGroupUI::onEnter() {
    if (!currentCourseData)
        return;
    // Recorded before StartGame so the position is in place once the ride runs. If the start fails
    // it is cleared again, or a plan ride would stay marked as being started.
    CourseGroupUIData::SetCurrentCourseData(currentCourseData);
    if (!StartGame(GameType::DiyCourse, currentCourseData->course, coach.Pilot())) {
        Log::Warn("CourseGroupUI: the plan ride of course {} was not started", currentCourseData->course);
        CourseGroupUIData::SetCurrentCourseData(std::nullopt);
        GiveStartBack();
        return;
    }
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->CloseAllViewInclude("BeInvitedUI");
    // Reached only after a successful start; on failure the screen stays open for another try.
    Close();
}

void CourseGroupUI::CalcelCourseGroup() {
    DataHandler* hub = DataHandler::Instance();
    if (!hub)
        return;
    Wait();
    hub->DeleteCourseGroup(Guarded(this, &CourseGroupUI::onDeleteCourseGroup),
                           Guarded(this, &CourseGroupUI::onDeleteError));
}

void CourseGroupUI::onDeleteError(const std::string& message) {
    static_cast<void>(message);
    Answered();
    // Declining needs no action, because cancelling did not switch off any button.
    UITool::RetryHttp(Guarded(this, &CourseGroupUI::CalcelCourseGroup), nullptr);
}

void CourseGroupUI::onDeleteCourseGroup(bool success, const std::string& message) {
    static_cast<void>(message);
    Answered();
    if (!success) {
        PromptWithIcon(CANCEL_FAILED, 1.0f);
        return;
    }
    // Done only after the server confirmed the deletion, so a failed cancel leaves the plan's
    // reminders in place.
    if (NotificationManager* notices = NotificationManager::Instance())
        notices->ClearNotification();
    LoadView(UIPath::CourseUI, true);
}
