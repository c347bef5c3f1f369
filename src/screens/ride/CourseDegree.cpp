/*
 * Runs the step display of a course ride with two cards that trade places. onStepChange stores the
 * new step, restarts its countdown and swaps the cards; Update then counts down by the
 * controller's time, announces the next step near the end and rewrites the front card.
 * stepOneHintUI refers to the card in front and stepTwoHintUI to the one waiting, whichever object
 * that is. Update does nothing until onGameReady has set the step total and isStepping.
 */
#include "screens/ride/CourseDegree.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "loading/ResourceManager.h"
#include "platform/core/EulerAngle.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "platform/ui/ViewBinder.h"
#include "ride/AbstractGame.h"
#include "ride/CourseGame.h"
#include "ride/GameController.h"
#include "screens/ride/GameUI.h"
#include "server/CourseDataConfig.h"
#include "server/PathConfig.h"
#include "ui/ComponentExtension.h"

namespace {

// The total rate in hundredths of a percent, as its text shows it.
long RateHundredths(float passRate) { return static_cast<long>(std::nearbyint(static_cast<double>(passRate) * 10000)); }

// r is already rounded to hundredths, so it splits by whole-number division: 8507 gives 85 and 07.
// The padding to two digits keeps 07 from reading as 7 tenths.
std::string RateText(long r) { return fmt::format("{}.<size=50>{:02}</size>%", r / 100, r % 100); }

Text* Label(GameObject& card, const std::string& name) {
    GameObject* found = card.FindChild(name);
    return found ? found->GetComponent<Text>() : nullptr;
}

void MoveCard(GameObject& card, Vector2 to) { Tweens::Move(RectTransform::Of(card), to, 1); }

} // namespace

Color CourseDegree::DaChengDegreeColor(float percent, Color current) {
    static constexpr float SCALE[][3] = {{1, 1, 1},         {1, 1, 0.75f},     {0.88f, 1, 0.47f}, {0.59f, 1, 0.39f},
                                         {0.16f, 1, 0.61f}, {0.16f, 0.97f, 1}, {0.15f, 0.67f, 1}, {0.44f, 0.36f, 1},
                                         {0.7f, 0.3f, 1},   {1, 0.35f, 0.96f}};
    if (percent > 100)
        return current;
    // Ten bands of 10 percent each: 85 falls in band 8. The clamp puts exactly 100, which would
    // give 10, into the last band and negative rates into the first.
    const int band = std::clamp(static_cast<int>(std::floor(percent / 10)), 0, 9);
    return {SCALE[band][0], SCALE[band][1], SCALE[band][2], 1};
}

std::string CourseDegree::TotalRate(float passRate) { return RateText(RateHundredths(passRate)); }

void CourseDegree::BindFields(ViewBinder& binder) {
    binder.Bind("CadenceHint", CadenceHint);
    binder.Bind("nextCadenceTime", nextCadenceTime);
    binder.Bind("nextCadence", nextCadence);
    binder.Bind("alwaysValueText", alwaysValueText);
    binder.Bind("stepOneHintUI", stepOneHintUI);
    binder.Bind("stepTwoHintUI", stepTwoHintUI);
    binder.Bind("reachHint", reachHint);
    binder.Bind("CourseEvaluateIma", CourseEvaluateIma);
}

void CourseDegree::Awake() {
    onSize();
    subscriptions.Add(AbstractGame::onStepChange.Subscribe([this](const Configs::CourseStepConfig* step,
                                                                  const Configs::CourseStepConfig* nextStep,
                                                                  bool real) { onStepChange(step, nextStep, real); }));
    subscriptions.Add(GameUI::notifyGameReady.Subscribe([this] { onGameReady(); }));
    isStepping = false;
}

void CourseDegree::onSize() {
    // The offset depends on the panel's laid-out width: a width of 400 gives x = -80, and a wider
    // panel goes further left. y is kept.
    if (RectTransform* hint = reachHint.Get())
        hint->SetAnchoredPosition({120 - hint->rect().width / 2, hint->anchoredPosition().y});
    if (Image* badge = CourseEvaluateIma.Get()) {
        RectTransform& rect = RectTransform::Of(badge->gameObject());
        rect.SetAnchoredPosition({0, rect.anchoredPosition().y});
    }
}

void CourseDegree::onGameReady() {
    // A panel that is not on screen when the game gets ready leaves isStepping false, so Update
    // stays idle.
    if (!gameObject().activeInHierarchy())
        return;
    AbstractGame* mode = Mode();
    const Configs::PathConfig* path = mode ? mode->Path() : nullptr;
    const Configs::CourseDataConfig* script = path ? path->Step() : nullptr;
    // Without a script the total is 0, so step changes after the first leave the cards alone.
    TotalSteps = script ? static_cast<int>(script->courseDataVos.size()) : 0;
    isStepping = true;
}

void CourseDegree::onStepChange(const Configs::CourseStepConfig* step, const Configs::CourseStepConfig* nextStep,
                                bool real) {
    if (!step || !real)
        return;
    // The step and its countdown are stored before the returns below, because Update needs them
    // for the first step too. Clearing both flags lets the hint and the waiting card come in once
    // more during this step.
    CurrentStep = step;
    NextStep = nextStep;
    JiSuanTiem = step->Time();
    isHintTurned = false;
    isCardComing = false;
    const int number = step->Step();
    // The first step has no card to replace, so the front card only moves into place and there is
    // no swap.
    if (number == 1) {
        if (GameObject* card = stepOneHintUI.Get()) {
            MoveCard(*card, {RectTransform::Of(*card).anchoredPosition().x, CARD_SHOWN_Y});
            Tweens::Scale(*card, {1, 1, 1}, 0.2f);
        }
        return;
    }
    if (number > TotalSteps)
        return;
    // From here stepOneHintUI is the card that slid in during the last seconds of the previous
    // step, and Update writes the new step's figures to it.
    std::swap(stepOneHintUI, stepTwoHintUI);
    GameObject* leaving = stepTwoHintUI.Get();
    if (leaving) {
        // The leaving card is closed with the previous step's number and 0 seconds; the empty rate
        // makes writeCard keep the rate it already shows.
        writeCard(*leaving, fmt::format("Step{}", number - 1), "0秒", "", Color::White());
        // These copies fix the two roles as they stand after the swap, so a further swap before
        // the move completes cannot exchange them in the callback.
        Ref<GameObject> shown = stepOneHintUI;
        Ref<GameObject> waiting = stepTwoHintUI;
        RectTransform& rect = RectTransform::Of(*leaving);
        // The old card goes out sideways first. Only then does the new one rise from -119 to -14,
        // while the old one drops to -119 out at x = 749, ready for the next slide in.
        Tweens::Move(rect, {CARD_OUT_X, rect.anchoredPosition().y}, 1).OnComplete([shown, waiting] {
            if (GameObject* card = shown.Get())
                MoveCard(*card, {RectTransform::Of(*card).anchoredPosition().x, CARD_SHOWN_Y});
            if (GameObject* card = waiting.Get())
                MoveCard(*card, {RectTransform::Of(*card).anchoredPosition().x, CARD_WAITING_Y});
        });
    }
    AbstractGame* mode = Mode();
    if (Text* total = alwaysValueText.Get(); total && mode)
        total->SetColor(DaChengDegreeColor(mode->PassRate() * 100, total->color()));
    showGrade();
    if (Text* seconds = nextCadenceTime.Get())
        seconds->SetText("0");
    // At 90 degrees about the vertical axis the hint card stands edge-on and shows no face; Update
    // turns it back to 0 for the next announcement.
    turnHint(90);
}

void CourseDegree::showGrade() {
    const auto* course = dynamic_cast<const CourseGame*>(Mode());
    Image* badge = CourseEvaluateIma.Get();
    if (!course || !badge)
        return;
    const std::string letter = course->Comment();
    if (letter == "E")
        return; // the badge keeps what it shows
    ResourceManager* resources = ResourceManager::Instance();
    badge->SetSprite(resources ? resources->FindComment(letter) : nullptr);
    badge->gameObject().SetActive(true);
}

void CourseDegree::turnHint(float degrees) {
    GameObject* card = CadenceHint.Get();
    if (!card)
        return;
    Ref<GameObject> held(card);
    // The turn starts from the present angle, so the same method serves both directions.
    const float from = EulerAngle::Y(card->transform.localRotation);
    Tweens::Value(*this, from, degrees, 1.5f, [held](float angle) {
        if (GameObject* turned = held.Get())
            turned->transform.localRotation = Quaternion::Euler({0, angle, 0});
    });
}

void CourseDegree::writeCard(GameObject& card, const std::string& step, const std::string& count,
                             const std::string& rate, Color rateColour) {
    CardLabels& labels = labelsOf(card);
    if (Text* label = labels.step.Get())
        label->SetText(step);
    if (Text* label = labels.count.Get())
        label->SetText(count);
    if (Text* label = labels.rate.Get(); label && !rate.empty()) {
        label->SetText(rate);
        label->SetColor(rateColour);
    }
}

// Returns the cached labels of a card, searching its children only when neither slot holds it. For
// "StepOneHint" the children are StepOneValue, CountOneValue and ReachOneValue; one that is not
// found stays empty, and writeCard skips it.
CourseDegree::CardLabels& CourseDegree::labelsOf(GameObject& card) {
    for (CardLabels& labels : cardLabels)
        if (labels.card.Get() == &card)
            return labels;
    // Neither slot holds this card: the first goes to the first card found, the second to the other.
    CardLabels& labels = cardLabels[cardLabels[0].card ? 1 : 0];
    // A card's labels follow its own name, not the slot it stands in.
    const std::string which = card.name() == "StepOneHint" ? "One" : "Two";
    labels = {Ref<GameObject>(&card), Ref<Text>(Label(card, "Step" + which + "Value")),
              Ref<Text>(Label(card, "Count" + which + "Value")), Ref<Text>(Label(card, "Reach" + which + "Value"))};
    return labels;
}

void CourseDegree::Update() {
    GameController* controller = Controller();
    AbstractGame* mode = Mode();
    if (!isStepping || !CurrentStep || !controller || !mode)
        return;
    // The countdown may run below 0 when the next step change comes late; the front card's text is
    // held at 0 further down.
    JiSuanTiem -= controller->DeltaTime();
    const int number = CurrentStep->Step();
    if (number < TotalSteps && NextStep) {
        // The flag limits the turn to one per step. It starts with 4.5 to 5 seconds left and takes
        // 1.5, so the target can be read for the last 3 seconds or so.
        if (JiSuanTiem > 4.5f && JiSuanTiem <= 5 && !isHintTurned) {
            isHintTurned = true;
            turnHint(0);
            if (Text* label = nextCadence.Get())
                label->SetText(std::to_string(NextStep->Cadence()));
        }
        if (JiSuanTiem <= 5)
            if (Text* label = nextCadenceTime.Get())
                label->SetText(std::to_string(static_cast<int>(std::ceil(JiSuanTiem))));
        // The waiting card needs 1 second to slide in, so starting with more than 2.5 seconds left
        // has it in place before the step change swaps it to the front.
        if (JiSuanTiem > 2.5f && JiSuanTiem <= 3 && !isCardComing)
            if (GameObject* card = stepTwoHintUI.Get()) {
                isCardComing = true;
                RectTransform& rect = RectTransform::Of(*card);
                Tweens::Move(rect, {CARD_IN_X, rect.anchoredPosition().y}, 1);
                writeCard(*card, fmt::format("Step{}", NextStep->Step()),
                          fmt::format("{}秒", static_cast<int>(std::ceil(NextStep->Time()))), "0%", Color::White());
            }
    }
    if (Text* total = alwaysValueText.Get()) {
        const long rate = RateHundredths(mode->PassRate());
        // PassRate is read each frame, but the label is touched only when the rounded figure
        // differs, for instance from 8505 to 8506.
        if (rate != shownTotalRate) {
            shownTotalRate = rate;
            total->SetText(RateText(rate));
        }
    }
    if (GameObject* card = stepOneHintUI.Get()) {
        const auto* course = dynamic_cast<const CourseGame*>(mode);
        const float stepRate = course ? course->StepRate() * 100 : 0;
        const int left = JiSuanTiem < 0 ? 0 : static_cast<int>(std::ceil(JiSuanTiem));
        // stepText and leftText belong to the front position, not to a card, so after a swap the
        // new front card receives them on the next frame even if neither changed.
        if (number != shownStep) {
            shownStep = number;
            stepText = fmt::format("Step{}", number);
        }
        if (left != shownLeft) {
            shownLeft = left;
            leftText = fmt::format("{}秒", left);
        }
        // White is passed as the current colour, so a step rate above 100 turns the label white.
        writeCard(*card, stepText, leftText, fmt::format("{:.0f}%", stepRate),
                  DaChengDegreeColor(stepRate, Color::White()));
    }
}
