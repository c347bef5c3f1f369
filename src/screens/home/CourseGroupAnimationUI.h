#pragma once

#include <string>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"
#include "ui/InnerUITemplate.h"

class Text;

// The plan wizard's wait screen ("LobbyUI" "CourseGroupAnimationUI"): asks the server for the plan
// at creation, shows a running tip, and a few seconds after the answer either schedules the
// plan's reminders and opens the plan screen, or shows the refusal and goes back a step.
class CourseGroupAnimationUI final : public InnerUITemplate {
public:
    static constexpr const char* TIP = "正在为您挑选课程";
    static constexpr float TIP_SECONDS = 0.5f;
    static constexpr const char* REMINDER_TITLE = "课程通知";
    static constexpr const char* REMINDER_TEXT = "今天燃烧过卡路里了没，教练正等着你哟。";

    Ref<Text> txt_tip;
    bool success = false;
    std::string message;
    int index = 0; // dots shown, 0 to 3

    UIViewPath defaultPreUI() const override { return UIPath::CourseDifficultyUI; }
    void BindFields(ViewBinder& binder) override;
    void Tip();
    void onCreatCourseGroup(bool isCreated, const std::string& reply);
    void OnEnd();

protected:
    void Awake() override;
    void OnDisable() override;

private:
    Task RunTip();
    Task EndAfter(int seconds);

    SubscriptionSet storeWatch; // The creation answer, from creation until hidden.
    Coroutine tipping;
    Coroutine ending;
};
