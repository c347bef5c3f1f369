#include "screens/ride/GameUI.h"

#include <cmath>

#include <fmt/format.h>

#include "base/HomeTask.h"
#include "devices/FitnessDevice.h"
#include "platform/log/Trace.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "ride/GameController.h"
#include "ui/UITool.h"
#include "ui/UIViewRoot.h"

void GameUI::BindFields(ViewBinder& binder) {
    UIView::BindFields(binder);
    binder.Bind("txt_time", txt_time);
    binder.Bind("btn_exit", btn_exit);
}

void GameUI::Awake() {
    UIView::Awake();
    if (FitnessDevice* device = FitnessDevice::Instance())
        device->GameEnd();
    subscriptions.Add(UIViewRoot::beforeEndGame.Subscribe([this] { Close(); }));
    subscriptions.Add(GameController::onReady.Subscribe([this] { onReady(); }));
    subscriptions.Add(GameController::onFinish.Subscribe([this] { onFinish(); }));
    subscriptions.Add(GameController::onQuit.Subscribe([this] { onQuit(); }));
}

void GameUI::Start() {
    if (Button* exit = btn_exit.Get())
        UITool::AddButtonClickLisitener(exit, [this] { onExitClick(); });
}

void GameUI::OnDestroy() {
    subscriptions.Clear();
    UIView::OnDestroy();
}

bool GameUI::beforePopInvite() {
    GameController* controller = GameController::Instance();
    return finished || (controller && controller->gameType() == GameType::Training);
}

void GameUI::Update() {
    GameController* controller = GameController::Instance();
    Text* shown = txt_time.Get();
    if (!controller || !shown)
        return;
    const int second = static_cast<int>(std::floor(controller->GameTime()));
    if (second == shownSecond)
        return;
    shownSecond = second;
    shown->SetText(fmt::format("{:02}:{:02}", second / 60, second % 60));
}

void GameUI::onReady() {
    // The count-down begins at 3: the bike starts its ride.
    GameController* controller = GameController::Instance();
    if (FitnessDevice* device = FitnessDevice::Instance(); device && controller)
        device->GameStart(controller->gameType());
}

void GameUI::onFinish() {
    finished = true;
    if (FitnessDevice* device = FitnessDevice::Instance())
        device->GameEnd();
}

void GameUI::onQuit() {
    if (FitnessDevice* device = FitnessDevice::Instance())
        device->GameEnd();
}

void GameUI::onExitClick() {
    Trace::Line("ride exit tapped");
    if (GameController* controller = GameController::Instance())
        controller->Quit();
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->EndGame(HomeTask::Task::None);
}
