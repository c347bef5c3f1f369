/*
 * Runs a widget's Refresh at once, then on a repeating timer, and also whenever RefreshAll raises
 * the shared event. StartRefresh and StopRefresh handle the timer and that subscription as a pair,
 * so a stopped readout hears neither.
 */
#include "screens/ride/HudReadout.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "ride/GameController.h"

void HudReadout::OnDestroy() {
    StopRefresh();
    subscriptions.Clear();
}

void HudReadout::StartRefresh(float everySeconds) {
    // Stopping first keeps a second start from leaving two timers running.
    StopRefresh();
    Refresh();
    refreshTimer = Engine::Current().GetTimers().Every(*this, everySeconds, [this] { Refresh(); });
    refreshAllHeard = OnRefreshAll.Subscribe([this] { Refresh(); });
}

void HudReadout::RefreshAll() { OnRefreshAll.Raise(); }

void HudReadout::StopRefresh() {
    // A widget can be destroyed after the engine has gone, when there are no timers left to
    // cancel.
    if (refreshTimer && Engine::HasCurrent())
        Engine::Current().GetTimers().Cancel(refreshTimer);
    refreshTimer = {};
    refreshAllHeard.Release();
}

void HudReadout::ShowForUser() {
    GameController* controller = Controller();
    // The user is tested for null first, since two missing riders would compare equal.
    gameObject().SetActive(controller && controller->User() && controller->User() == controller->SelectedRole());
}

GameController* HudReadout::Controller() { return GameController::Instance(); }

AbstractGame* HudReadout::Mode() {
    GameController* controller = Controller();
    return controller ? controller->game() : nullptr;
}

GameType HudReadout::RideType() {
    GameController* controller = Controller();
    return controller ? controller->gameType() : GameType::Unknown;
}
