/*
 * Keeps the ride's body figures current on the HUD. Awake ties the panel to the ride's events:
 * warm-up starts the repeated refresh, quit and finish stop it, and a change of selected role runs
 * ShowForUser again. Each refresh reads its sources anew and keeps nothing between calls.
 */
#include "screens/ride/BodyInfo.h"

#include <fmt/format.h>

#include "devices/FitnessDevice.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "screens/ride/HudFigures.h"
#include "ui/ComponentExtension.h"

void BodyInfo::BindFields(ViewBinder& binder) {
    binder.Bind("obstacle", obstacle);
    binder.Bind("speed", speed);
    binder.Bind("cal", cal);
    binder.Bind("beep", beep);
}

void BodyInfo::Awake() {
    subscriptions.Add(GameController::onWarm.Subscribe([this] { onWarm(); }));
    subscriptions.Add(GameController::onQuit.Subscribe([this] { StopRefresh(); }));
    subscriptions.Add(GameController::onFinish.Subscribe([this] { StopRefresh(); }));
    subscriptions.Add(GameController::onSelectedRoleChanged.Subscribe([this](GameRole&) { ShowForUser(); }));
}

void BodyInfo::onWarm() {
    ShowForUser();
    StartRefresh();
}

void BodyInfo::Refresh() {
    FitnessDevice* device = FitnessDevice::Instance();
    GameController* controller = Controller();
    GameRole* user = controller ? controller->User() : nullptr;
    if (Text* level = obstacle.Get())
        level->SetText(std::to_string(device ? device->DeviceObstacle() : 0));
    if (Text* shown = speed.Get())
        shown->SetText(fmt::format("{:.1f}", HudFigures::SpeedKmh()));
    // Rounded to whole calories: 12.6 shows as 13, and no user shows as 0.
    if (Text* shown = cal.Get())
        shown->SetText(fmt::format("{:.0f}", user ? user->calorie : 0.0f));
    const int heartRate = device ? device->HeartRate() : 0;
    if (Text* shown = beep.Get()) {
        // The parent is switched so the whole row goes, not just the number; without a device the
        // rate is 0, which hides it too.
        ComponentExtension::SetActive(shown->gameObject().parent(), heartRate > 0);
        shown->SetText(std::to_string(heartRate));
    }
}
