/*
 * Requests the plan as soon as the view is created and animates a tip while it waits. The answer
 * is kept in success and message, and a delayed coroutine then acts on it in OnEnd. Hiding the
 * view drops the subscription and stops both coroutines, so a late answer neither prompts nor
 * navigates.
 */
#include "screens/home/CourseGroupAnimationUI.h"

#include "platform/core/Awaitables.h"
#include "platform/core/Clocks.h"
#include "platform/core/Guarded.h"
#include "platform/core/Random.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "screens/home/CourseGroupUIData.h"
#include "screens/home/NotificationManager.h"
#include "screens/home/PlanCalendar.h"
#include "server/DataHandler.h"

void CourseGroupAnimationUI::BindFields(ViewBinder& binder) {
    InnerUITemplate::BindFields(binder);
    binder.Bind("txt_tip", txt_tip);
}

void CourseGroupAnimationUI::Awake() {
    InnerUITemplate::Awake();
    if (CourseGroupUIData* store = CourseGroupUIData::Instance()) {
        // Subscribed before the request goes out, so even an immediate answer is heard. onBack
        // serves as the cancel action of the retry dialog.
        storeWatch.Add(store->onCreatCourseGroup.Subscribe(Guarded(this, &CourseGroupAnimationUI::onCreatCourseGroup)));
        store->CreatCourseGroup(Guarded(this, &CourseGroupAnimationUI::onBack));
    }
    index = 0;
    tipping = StartCoroutine(RunTip());
}

void CourseGroupAnimationUI::OnDisable() {
    InnerUITemplate::OnDisable();
    storeWatch.Clear();
    // Also stops a pending EndAfter, which would otherwise load another view after this one is
    // hidden.
    StopAllCoroutines();
}

Task CourseGroupAnimationUI::RunTip() {
    while (true) {
        Tip();
        co_await WaitForSeconds(TIP_SECONDS);
    }
}

void CourseGroupAnimationUI::Tip() {
    // Dots and spaces add up to three, so the text keeps its character count: index 1 gives one
    // dot and two spaces, index 3 three dots and none.
    if (txt_tip)
        txt_tip->SetText(std::string(TIP) + std::string(static_cast<std::size_t>(index), '.') +
                         std::string(static_cast<std::size_t>(3 - index), ' '));
    index = (index + 1) % 4;
}

void CourseGroupAnimationUI::onCreatCourseGroup(bool isCreated, const std::string& reply) {
    // The outcome is stored first because OnEnd reads it only after the delay.
    success = isCreated;
    message = reply;
    ending = StartCoroutine(EndAfter(Random::Range(4, 7)));
}

Task CourseGroupAnimationUI::EndAfter(int seconds) {
    co_await WaitForSeconds(static_cast<float>(seconds));
    OnEnd();
}

void CourseGroupAnimationUI::OnEnd() {
    if (!success) {
        PromptWithIcon(message, 1.0f);
        onBack();
        return;
    }
    DataHandler* hub = DataHandler::Instance();
    NotificationManager* notices = NotificationManager::Instance();
    if (hub && hub->CourseGroupData() && notices)
        for (std::int64_t fire : PlanCalendar::ReminderTimes(*hub->CourseGroupData(), Clocks::UnixNowMilliseconds()))
            static_cast<void>(notices->SendNotification(REMINDER_TITLE, REMINDER_TEXT, fire, 0, "", ""));
    LoadView(UIPath::CourseGroupUI, true);
}
