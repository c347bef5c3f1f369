/*
 * Runs the power panel of the FTP test, which stays hidden in other rides. Awake subscribes to the
 * ride's events and hides the panel; onReady shows it and starts the refresh. The current power is
 * rewritten at each Refresh, while the target label is driven by OnWattChanged alone.
 */
#include "screens/ride/FTPWatt.h"

#include <cmath>

#include <fmt/format.h>

#include "devices/FitnessDevice.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "ride/AbstractGame.h"
#include "ride/GameController.h"
#include "screens/ride/LabelCount.h"

void FTPWatt::BindFields(ViewBinder& binder) {
    binder.Bind("currentValue", currentValue);
    binder.Bind("targetValue", targetValue);
}

void FTPWatt::Awake() {
    subscriptions.Add(GameController::onReady.Subscribe([this] { onReady(); }));
    subscriptions.Add(GameController::onQuit.Subscribe([this] { StopRefresh(); }));
    subscriptions.Add(GameController::onFinish.Subscribe([this] { StopRefresh(); }));
    // The panel belongs to the user's view, so a change of the selected rider decides anew whether
    // it shows.
    subscriptions.Add(GameController::onSelectedRoleChanged.Subscribe([this](GameRole&) {
        if (RideType() == GameType::FTP)
            ShowForUser();
    }));
    subscriptions.Add(AbstractGame::onWattChanged.Subscribe([this] { OnWattChanged(); }));
    gameObject().SetActive(false);
}

void FTPWatt::onReady() {
    if (RideType() != GameType::FTP)
        return;
    ShowForUser();
    StartRefresh();
}

void FTPWatt::Refresh() {
    FitnessDevice* device = FitnessDevice::Instance();
    AbstractGame* mode = Mode();
    // Cut before formatting, because the format alone would round: 199.8 W shows as 199, not 200.
    watt = device ? std::trunc(device->Watt()) : 0;
    targetWatt = mode ? static_cast<float>(mode->TargetWatt()) : 0;
    if (Text* shown = currentValue.Get())
        shown->SetText(fmt::format("{:.0f}", watt));
}

void FTPWatt::OnWattChanged() {
    AbstractGame* mode = Mode();
    Text* target = targetValue.Get();
    // The event is shared by the game types, so other rides are turned away here.
    if (RideType() != GameType::FTP || !mode || !target)
        return;
    LabelCount::Of(*target).CountTo(mode->TargetWatt(), LabelCount::RandomSteps());
}
