#pragma once

#include <limits>
#include <string>

#include "platform/core/Ref.h"
#include "platform/ui/Color.h"
#include "screens/ride/HudReadout.h"

class GameObject;
class Image;
class RectTransform;
class Text;
class ViewBinder;
namespace Configs {
class CourseStepConfig;
}

// The completion panel of course rides (inside the HUD's CourseReachHint): the course's total
// completion rate, a card per step (number, seconds left, step rate) that slides out at the step's
// end while the next slides in, the running grade's badge from the second step on, and the next
// step's target cadence in a step's last 5 s.
class CourseDegree final : public HudReadout {
public:
    static constexpr float CARD_SHOWN_Y = -14;
    static constexpr float CARD_WAITING_Y = -119;
    static constexpr float CARD_OUT_X = 749;
    static constexpr float CARD_IN_X = 45;

    Ref<GameObject> CadenceHint;
    Ref<Text> nextCadenceTime;
    Ref<Text> nextCadence;
    Ref<Text> alwaysValueText;
    Ref<GameObject> stepOneHintUI;
    Ref<GameObject> stepTwoHintUI;
    Ref<RectTransform> reachHint;
    Ref<Image> CourseEvaluateIma; // the running grade's badge

    // The colour of a completion rate in percent; a rate above 100 keeps the current colour.
    static Color DaChengDegreeColor(float percent, Color current);
    // "85.<size=50>05</size>%" for a rate of 0.8505.
    static std::string TotalRate(float passRate);
    void BindFields(ViewBinder& binder);

protected:
    void Awake() override;
    void Update() override;
    void Refresh() override {}

private:
    void onSize();
    void onGameReady();
    void onStepChange(const Configs::CourseStepConfig* step, const Configs::CourseStepConfig* nextStep, bool real);
    void writeCard(GameObject& card, const std::string& step, const std::string& count, const std::string& rate,
                   Color rateColour);
    // A card's three labels, found by name once per card rather than every frame.
    struct CardLabels {
        Ref<GameObject> card;
        Ref<Text> step;
        Ref<Text> count;
        Ref<Text> rate;
    };
    CardLabels& labelsOf(GameObject& card);
    void turnHint(float degrees);
    void showGrade();

    bool isStepping = false;
    bool isHintTurned = false; // the next-target card turned in during this step
    bool isCardComing = false; // the next step's card slid in during this step
    float JiSuanTiem = 0;      // seconds left in the current step
    int TotalSteps = 0;
    const Configs::CourseStepConfig* CurrentStep = nullptr; // owned by the configuration store
    const Configs::CourseStepConfig* NextStep = nullptr;
    CardLabels cardLabels[2]; // the two cards swap slots, so each keeps its own
    // The texts shown every frame, formatted again only when what they show changes.
    long shownTotalRate = std::numeric_limits<long>::min();
    int shownStep = std::numeric_limits<int>::min();
    int shownLeft = std::numeric_limits<int>::min();
    std::string stepText;
    std::string leftText;
};
