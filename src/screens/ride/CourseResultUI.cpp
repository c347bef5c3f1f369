/*
 * Presents a finished course ride: grade, figures, a bar per step rate and the hit rate counted
 * up. ShowResult fills all of it in one pass and leaves two things running: a timer that calls
 * EndBtnActive each second after a finished course with a cool-down step, and the SetCount
 * coroutine. The timer handle lives in tick, which OnDestroy cancels. Figures gives the same
 * result as one line of text, computed from the ride rather than read from the labels.
 */
#include "screens/ride/CourseResultUI.h"

#include <cmath>

#include <fmt/format.h>

#include "loading/ResourceManager.h"
#include "platform/core/Awaitables.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "platform/ui/ViewBinder.h"
#include "platform/ui/ViewInstantiator.h"
#include "platform/ui/ViewTemplate.h"
#include "ride/CourseGame.h"
#include "ride/GameController.h"
#include "screens/ride/PercentItem.h"
#include "screens/ride/ResultFigures.h"
#include "server/CourseDataConfig.h"
#include "server/PathConfig.h"
#include "server/SmallConfigs.h"
#include "ui/ComponentExtension.h"
#include "ui/ScreenSnapshot.h"

namespace {

constexpr float COUNT_GROW = 1.1f;
constexpr float COUNT_GROW_SECONDS = 1;

// Null without a controller, and also when the ride's game is not a CourseGame; callers then use a
// rate of 0.
CourseGame* Course() {
    GameController* controller = GameController::Instance();
    return controller ? dynamic_cast<CourseGame*>(controller->game()) : nullptr;
}

} // namespace

void CourseResultUI::BindFields(ViewBinder& binder) {
    GameResultUI::BindFields(binder);
    binder.Bind("power", power);
    binder.Bind("calorie", calorie);
    binder.Bind("ridingPoint", ridingPoint);
    binder.Bind("best", best);
    binder.Bind("ParentPos", ParentPos);
    binder.Value("ParCentObj", ParCentObj);
    binder.Bind("CadenceZongDaCheng", CadenceZongDaCheng);
    binder.Bind("levelImage", levelImage);
    binder.Bind("txt_grade", txt_grade);
    binder.Bind("coolStepObj", coolStepObj);
    binder.Bind("txt_CoolTime", txt_CoolTime);
    binder.Bind("txt_endText", txt_endText);
}

void CourseResultUI::OnDestroy() {
    // The engine may already be gone when the screen is torn down, so its timers are reached only
    // if it exists.
    if (Engine::HasCurrent())
        Engine::Current().GetTimers().Cancel(tick);
    GameResultUI::OnDestroy();
}

// Fits the rates into MAX_BARS bars by averaging pairs from the front until as many rates remain
// as bars. With room for 3, the rates 10, 20, 30, 40 become 15, 30, 40. The rates remaining never
// fall below the bars left, so the index stays in range.
std::vector<float> CourseResultUI::BaiFenZhi(std::vector<float> rates) {
    if (rates.size() <= MAX_BARS)
        return rates;
    std::vector<float> bars;
    std::size_t next = 0;
    for (int left = MAX_BARS; left > 0; --left) {
        const std::size_t remaining = rates.size() - next;
        if (static_cast<std::size_t>(left) < remaining && remaining >= 2) {
            bars.push_back((rates[next] + rates[next + 1]) / 2);
            next += 2;
        } else {
            bars.push_back(rates[next]);
            next += 1;
        }
    }
    return bars;
}

std::string CourseResultUI::CountText(float percent) {
    // A rate that is not finite would be written without a point and could not be split, so it
    // counts as 0. 85.5 is written "85.50" and splits into 85 and 50.
    const std::string written = fmt::format("{:.2f}", std::isfinite(percent) ? percent : 0.0f);
    const std::size_t point = written.find('.');
    return fmt::format("{}.<color=#29F7FF><size=40>{}</size></color>%", written.substr(0, point),
                       written.substr(point + 1));
}

std::string CourseResultUI::CoolText(float seconds) {
    // Fractions are cut off and negative values become 0: 95.7 seconds gives 1 minute 35.
    const int whole = seconds > 0 ? static_cast<int>(seconds) : 0;
    return fmt::format("{}分{}秒", whole / 60, whole % 60);
}

void CourseResultUI::ShowResult() {
    GameResultUI::ShowResult();
    CourseGame* course = Course();
    const float passRate = course ? course->PassRate() : 0;

    if (Image* badge = levelImage.Get()) {
        ResourceManager* resources = ResourceManager::Instance();
        ResultFigures::Show(badge, resources ? resources->FindComment(Configs::Level(passRate).Text()) : nullptr);
        // Sizing to the sprite makes sense only when one was found.
        if (badge->sprite())
            badge->SetNativeSize();
    }
    // The letter in its colour, so the grade reads also while its badge is not loaded.
    const Configs::Level grade(passRate);
    ResultFigures::Write(txt_grade, grade.Text());
    if (Text* shown = txt_grade.Get())
        shown->SetColor(grade.Color());

    const Configs::CourseDataConfig* script = course && course->Path() ? course->Path()->Step() : nullptr;
    const Configs::CourseStepConfig* cool = script ? script->CoolStep() : nullptr;
    // cool can be set only when course is, so Finished is not called on null.
    const bool isCooling = cool && course->Finished();
    ComponentExtension::SetActive(coolStepObj.Get(), isCooling);
    if (isCooling) {
        // While the cool-down is shown the end button stays disabled; EndBtnActive lifts both the
        // lock and the button state together.
        isLocked = true;
        if (Button* button = end.Get())
            button->SetInteractable(false);
        coolCount = cool->stepTime;
        ResultFigures::Write(txt_CoolTime, CoolText(coolCount));
        endCount = END_LOCK;
        // The single shot makes the first tick after one second and then hands over to the
        // repeating timer. Both go into tick, so OnDestroy cancels whichever is pending.
        tick = Engine::Current().GetTimers().Once(*this, 1, [this] {
            EndBtnActive();
            tick = Engine::Current().GetTimers().Every(*this, 1, [this] { EndBtnActive(); });
        });
    }

    const bool hasPower = ResultFigures::HasPower();
    // The parent is switched rather than the label, so whatever stands beside the figure goes with
    // it.
    ComponentExtension::SetActive(power ? power->gameObject().parent() : nullptr, hasPower);
    if (hasPower)
        ResultFigures::Write(power, ResultFigures::Power());
    ResultFigures::Write(calorie, ResultFigures::Calorie());
    ResultFigures::Write(ridingPoint, ResultFigures::RidingPoint());

    GameObject* barParent = ParentPos.Get();
    if (ParCentObj && barParent && course) {
        // Jian ends as MAX_BARS less the bars made: with 4 step rates it is MAX_BARS - 4, provided
        // each instance succeeds.
        Jian = MAX_BARS;
        for (float rate : BaiFenZhi(course->StepRates())) {
            Result<GameObject*> made = ViewInstantiator::Instantiate(*ParCentObj, barParent);
            if (!made)
                break; // the template's error is logged where it is made
            if (PercentItem* bar = (*made)->GetComponent<PercentItem>())
                bar->SetData(rate);
            --Jian;
        }
    }
    StartCoroutine(SetCount(0, passRate * 100, COUNT_STEPS));

    ComponentExtension::SetActive(best.Get(), course && course->IsBest());
}

std::string CourseResultUI::Figures() const {
    const CourseGame* course = Course();
    const float passRate = course ? course->PassRate() : 0;
    // The rate is formatted by CountText as on screen, then stripped of its colour and size tags,
    // so 85.5 reads "85.50%".
    return ResultFigures::Line(
        {"grade " + Configs::Level(passRate).Text(), "cadence hit rate " + RichText::Strip(CountText(passRate * 100)),
         course && course->IsBest() ? "new record" : "", ResultFigures::HasPower() ? ResultFigures::Power() + " W" : "",
         ResultFigures::Calorie(), "point " + ResultFigures::RidingPoint(), ResultFigures::Distance(),
         ResultFigures::RideTime()});
}

// One tick drives two independent countdowns. An endCount of 3 shows 2s, 1s and 0s, and the fourth
// tick restores the plain text and unlocks the button. The cool-down hides its row on the tick
// after it reached 0. Later ticks write the same final state again.
void CourseResultUI::EndBtnActive() {
    if (endCount > 0) {
        endCount -= 1;
        ResultFigures::Write(txt_endText, fmt::format("{}({}s)", END_TEXT, static_cast<int>(endCount)));
    } else {
        ResultFigures::Write(txt_endText, END_TEXT);
        isLocked = false;
        if (Button* button = end.Get())
            button->SetInteractable(true);
    }
    if (coolCount > 0) {
        coolCount -= 1;
        ResultFigures::Write(txt_CoolTime, CoolText(coolCount));
    } else if (Text* shown = txt_CoolTime.Get()) {
        ComponentExtension::SetActive(shown->gameObject().parent(), false);
    }
}

// Counts the label from one rate to another in jump equal steps: 0 to 85 with a jump of 20 adds
// 4.25 each time. The guard below lives in the coroutine's frame, so it holds through the waits
// until the last line or the early return.
Task CourseResultUI::SetCount(float from, float to, float jump) {
    const ScreenSnapshot::Unsettled unsettled; // a picture shows the rate counted to its end
    const float step = (to - from) / jump;
    float value = from;
    for (int i = 0; i < static_cast<int>(jump); ++i) {
        if (i > 0)
            co_await WaitForSeconds(COUNT_EVERY);
        value += step;
        ResultFigures::Write(CadenceZongDaCheng, CountText(value));
    }
    co_await WaitForSeconds(COUNT_EVERY);
    Text* label = CadenceZongDaCheng.Get();
    if (!label)
        co_return;
    Tweens::Scale(label->gameObject(), {COUNT_GROW, COUNT_GROW, 1}, COUNT_GROW_SECONDS);
    // Waiting a little longer than the growth keeps the shrinking tween from starting while the
    // first still runs. The label is fetched again because it may have gone during the wait.
    co_await WaitForSeconds(COUNT_GROW_SECONDS + COUNT_EVERY);
    if (Text* again = CadenceZongDaCheng.Get())
        Tweens::Scale(again->gameObject(), {1, 1, 1}, COUNT_GROW_SECONDS);
}
