#pragma once

#include <string>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "ui/GameResultUI.h"

class Button;
class GameObject;
class Text;
class ViewBinder;

// The FTP test's result ("GameUI" "FTPResultUI"): the FTP of the last completed step and the
// advice, shown once the test's upload has been answered (or given up); until then the waiting
// panel. Its end button quits the application, since only the exam flow starts the test; the
// replay button goes back to the exam's first step.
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
    void onSettlement();
    void onHelp();
    void onReplay();
    void showWaiting(bool isWaiting);

    Subscription settlement;
};
