#pragma once

#include <functional>
#include <string>

#include "platform/core/Task.h"
#include "server/AccountManager.h"
#include "ui/InnerUITemplate.h"

class Button;

// Base of the profile editors: the one way they save a change through an AccountManager setter.
// The finish button stops answering and the busy panel shows while the request is out; the
// reply prompts for a second and goes on through onSaved; a transport failure offers the retry
// dialog, whose retry runs onFinish again with the current choice. Screens made from "LobbyUI".
class ProfileEditor : public InnerUITemplate {
public:
    static constexpr const char* SAVED_TEXT = "修改成功";
    static constexpr const char* REFUSED_TEXT = "修改失败";
    static constexpr float PROMPT_SECONDS = 1;
    static constexpr const char* QUIT_TEST_MESSAGE = "确定退出测试吗?";
    static constexpr const char* CONTINUE_TEXT = "继续";
    static constexpr const char* END_TEXT = "结束";
    static constexpr const char* START_TEST_TEXT = "开始测试";

    UIViewPath defaultPreUI() const override { return UIPath::ChangeRoleInfoUI; }
    // In the FTP exam a step of the exam asks whether to end the test instead.
    void onBack() override;

protected:
    // The sex, weight and height editors are steps of the partner's FTP exam.
    enum class ExamStep { No, Yes };
    explicit ProfileEditor(ExamStep step = ExamStep::No) : isExamStep(step == ExamStep::Yes) {}

    void OnDestroy() override;

    // The button that saves (btn_finish or btn_save); none while the template lacks it.
    virtual Button* finishButton() const = 0;
    // The finish step; the retry dialog runs it again.
    virtual void onFinish() = 0;
    // After the reply's prompt: success opens the hub (this editor closing), a refusal stays.
    virtual void onSaved(bool success);
    // The prompt of a refusal.
    virtual std::string refusedText() const { return REFUSED_TEXT; }

    // Starts the save: send calls one setter with the two callbacks.
    template<typename Send> void save(Send send) {
        AccountManager* accounts = AccountManager::Instance();
        if (!accounts)
            return;
        beginWait();
        send(*accounts, replyCallback(), errorCallback());
    }
    void setFinishAnswering(bool isAnswering) const;
    // The finish button answers only once isReady holds: a wheel has laid out the row it picks.
    void holdFinishUntil(std::function<bool()> isReady);
    // The label (child "Text") of the finish button.
    void setFinishLabel(const std::string& text) const;
    // The FTP-exam back: "结束" quits the application, "继续" stays.
    static void askEndTest();
    // The FTP ride on the first training that is no video ride; false when there is none or the
    // ride could not start.
    static bool startTest();
    void prompt(const std::string& text) const;

private:
    Task releaseFinishWhen(std::function<bool()> isReady);
    void beginWait();
    void endWait();
    AccountManager::InfoCallback replyCallback();
    AccountManager::ErrorCallback errorCallback();
    void onReply(bool success, const std::string& message, const RoleInfo* current);
    void onTransportError(const std::string& message);

    bool isExamStep;
    bool isWaiting = false;
};
