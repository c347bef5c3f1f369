#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "ui/GameResultUI.h"
#include "ui/ScreenSnapshot.h"

class Button;
class Task;
class GameObject;
class Text;
class ViewBinder;

// The FTP test's result ("GameUI" "FTPResultUI"): the FTP of the last completed step and the
// advice, shown once the test's upload has been answered (or given up); until then the waiting
// panel. Its end button quits the application, since only the exam flow starts the test, once the
// upload has been answered (so that the value is stored first); the replay button goes back to the
// exam's first step.
class FTPResultUI final : public GameResultUI {
public:
    static constexpr const char* RETEST_TIPS = "骑行测试的时间短，结果可能不准确。建议重新测试。";
    static constexpr float MALE_RETEST_BELOW = 90; // watts, inclusive
    static constexpr float FEMALE_RETEST_BELOW = 75;
    static constexpr const char* HELP_TITLE = "骑行能力";
    static constexpr const char* HELP_MESSAGE =
        "FTP:骑行1小时能维持的最大平均功率，代表了一个人有氧运动的能力，并在训练系统中是一个强度划分的基准。\n\n"
        "根据运动能力，匹配课程中的运动强度，以达到更好的运动体验。";
    static constexpr const char* HELP_CONFIRM = "确定";
    // A quit whose upload has had no answer within UPLOAD_BOUND.
    static constexpr const char* UPLOAD_UNCONFIRMED = "FTP结果尚未保存到服务器，退出后本次结果将丢失。";
    static constexpr const char* QUIT_TEXT = "退出";
    static constexpr std::chrono::seconds UPLOAD_BOUND{90}; // real time, past the transport's own attempts

    Ref<Button> help;
    Ref<Button> replay;
    Ref<Text> watt;
    Ref<Text> tips1;
    Ref<Text> tips2;
    Ref<GameObject> content;
    Ref<GameObject> wait;

    // "200w", "187.5w": the shortest form of the value.
    static std::string WattText(float ftp);
    // The advice for an FTP: test again when it is too low to trust, else the server's advice.
    static std::string Tips(bool isMale, float ftp, const std::string& serverTips);

    void ShowResult() override;
    std::string Figures() const override;
    void BindFields(ViewBinder& binder) override;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void onEnd() override;

private:
    void onSettled();
    void onSettlement();
    void quitGame();
    // Quits once the upload is answered; after UPLOAD_BOUND without an answer the rider is told.
    Task quitWhenSettled();
    void onHelp();
    void onReplay();
    void showWaiting(bool isWaiting);

    Subscription settlement;
    // Held while the waiting panel shows: the answer is awaited even while the upload's delay runs.
    std::unique_ptr<ScreenSnapshot::Unsettled> awaited;
    bool isSettled = false;  // the test's upload was answered, given up, or never needed
    bool isQuitting = false; // the end button waits for the upload
    bool isQuitSent = false;
};
