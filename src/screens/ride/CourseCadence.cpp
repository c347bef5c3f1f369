/*
 * Shows cadence against target on coached rides, partly by polling and partly by events. onReady
 * shows the panel and starts the refresh, in which UpdateUI reads device, mode and controller
 * anew; quitting or finishing stops it. The target and obstacle labels are left out of that
 * refresh and count to a new value only when the mode announces one.
 */
#include "screens/ride/CourseCadence.h"

#include <cstdlib>

#include "devices/FitnessDevice.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "platform/ui/ViewBinder.h"
#include "ride/AbstractGame.h"
#include "ride/GameController.h"
#include "screens/ride/HudFigures.h"
#include "screens/ride/LabelCount.h"
#include "ui/ComponentExtension.h"

namespace {

constexpr int OBSTACLE_STEPS = 10;

bool IsCoachedType(GameType type) {
    return type == GameType::FTP || type == GameType::Course || type == GameType::DiyCourse;
}

} // namespace

void CourseCadence::BindFields(ViewBinder& binder) {
    binder.Bind("currentValue", currentValue);
    binder.Bind("targetValue", targetValue);
    binder.Bind("obstacleValue", obstacleValue);
    binder.Bind("slopeValue", slopeValue);
    binder.Bind("obstacleObj", obstacleObj);
}

void CourseCadence::Awake() {
    // Hidden from the warm-up on; onReady decides afresh whether the ride shows it.
    subscriptions.Add(GameController::onWarm.Subscribe([this] { ComponentExtension::Deactive(obstacleObj.Get()); }));
    subscriptions.Add(GameController::onReady.Subscribe([this] { onReady(); }));
    subscriptions.Add(GameController::onQuit.Subscribe([this] { StopRefresh(); }));
    subscriptions.Add(GameController::onFinish.Subscribe([this] { StopRefresh(); }));
    subscriptions.Add(GameController::onSelectedRoleChanged.Subscribe([this](GameRole&) {
        if (IsCoachedType(RideType()))
            ShowForUser();
    }));
    subscriptions.Add(AbstractGame::onCadenceChanged.Subscribe([this] { OnCadenceChanged(); }));
    subscriptions.Add(AbstractGame::onObstacleChanged.Subscribe([this] { OnObstacleChanged(); }));
    gameObject().SetActive(false);
}

void CourseCadence::onReady() {
    if (!IsCoachedType(RideType()))
        return;
    ShowForUser();
    StartRefresh();
    GameController* controller = Controller();
    ComponentExtension::SetActive(obstacleObj.Get(), controller && controller->VideoGame());
}

void CourseCadence::UpdateUI() {
    FitnessDevice* device = FitnessDevice::Instance();
    AbstractGame* mode = Mode();
    GameController* controller = Controller();
    // Without a device or a mode the values fall back to 0, so an FTP ride without a mode has a
    // target of 0 and a cadence of 0 counts as reached.
    cadence = device ? device->RPM() : 0;
    targetCadence = mode ? mode->TargetCadence() : 0;
    if (Text* shown = currentValue.Get()) {
        shown->SetText(std::to_string(cadence));
        if (RideType() == GameType::FTP) {
            if (cadence < targetCadence) {
                shown->SetColor(Color{1, 0, 0, shown->color().a});
                // A ping-pong pulse between 1.2 and 1, one leg at a time, while the rider is below.
                if (!pulse.IsActive()) {
                    // The flag starts false, so the first leg jumps to 1.2 and shrinks to 1, and
                    // the next grows back to 1.2. A new leg starts only at a refresh that finds
                    // the previous tween ended.
                    isPulseShrinking = !isPulseShrinking;
                    if (isPulseShrinking)
                        shown->gameObject().transform.localScale = {1.2f, 1.2f, 1.2f};
                    const float to = isPulseShrinking ? 1.0f : 1.2f;
                    pulse = Tweens::Scale(shown->gameObject(), {to, to, to}, PULSE_SECONDS);
                }
            } else {
                shown->SetColor(Color{0, 1, 0, 1});
                // The tween is killed before the scale is reset, since a running one would
                // overwrite it. Clearing the flag makes the next pulse begin with the jump to 1.2
                // again.
                pulse.Kill();
                isPulseShrinking = false;
                shown->gameObject().transform.localScale = {1, 1, 1};
            }
        } else {
            // Too fast counts as off here as well, unlike in FTP. With a target of 80, cadences of
            // 70 and 90 are green, 69 and 91 red.
            const bool isOff = std::abs(cadence - targetCadence) > COURSE_TOLERANCE;
            shown->SetColor(isOff ? Color{1, 0, 0, 1} : Color{0, 1, 0, 1});
        }
    }
    if (Text* shown = slopeValue.Get())
        shown->SetText(HudFigures::SlopeText(controller ? controller->Slope() : 0.0f));
}

void CourseCadence::OnCadenceChanged() {
    AbstractGame* mode = Mode();
    Text* target = targetValue.Get();
    if (!IsCoachedType(RideType()) || !mode || !target)
        return;
    LabelCount::Of(*target).CountTo(mode->TargetCadence(), LabelCount::RandomSteps());
}

// Narrower than OnCadenceChanged: FTP is left out and the ride has to be a video game. The level
// is the mode's own, whereas CadenceUI shows the controller's.
void CourseCadence::OnObstacleChanged() {
    AbstractGame* mode = Mode();
    GameController* controller = Controller();
    Text* level = obstacleValue.Get();
    const GameType type = RideType();
    if ((type != GameType::Course && type != GameType::DiyCourse) || !controller || !controller->VideoGame() || !mode ||
        !level)
        return;
    LabelCount::Of(*level).CountTo(mode->Obstacle(), OBSTACLE_STEPS);
}
