#include "screens/ride/GameProgress.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "ride/AbstractGame.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "ui/UIViewRoot.h"

std::string GameProgress::Kilometres(double metres) { return fmt::format("{:.2f}公里", metres / 1000); }

void GameProgress::BindFields(ViewBinder& binder) {
    binder.Bind("progress", progress);
    binder.Bind("label", label);
}

void GameProgress::Awake() {
    subscriptions.Add(UIViewRoot::beforeEndGame.Subscribe([this] {
        StopRefresh();
        SetEnabled(false);
    }));
    subscriptions.Add(GameController::onReady.Subscribe([this] { onReady(); }));
    gameObject().SetActive(false);
}

void GameProgress::onReady() {
    const GameType type = RideType();
    if (type == GameType::FTP || type == GameType::Course || type == GameType::DiyCourse)
        return;
    gameObject().SetActive(true);
    StartRefresh();
}

void GameProgress::UpdateUI() {
    GameController* controller = Controller();
    GameRole* observed = controller ? controller->SelectedRole() : nullptr;
    AbstractGame* mode = Mode();
    if (!observed)
        return;
    gameObject().SetActive(observed == controller->User());
    const float distance = mode ? mode->Distance() : 0;
    if (Slider* bar = progress.Get())
        bar->SetValueWithoutNotify(
            distance > 0 ? std::clamp(static_cast<float>(observed->realDistance / distance), 0.0f, 1.0f) : 0);
    if (Text* shown = label.Get())
        shown->SetText(Kilometres(observed->realDistance));
}
