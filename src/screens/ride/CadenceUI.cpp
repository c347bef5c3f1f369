#include "screens/ride/CadenceUI.h"

#include "devices/FitnessDevice.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "ride/AbstractGame.h"
#include "ride/GameController.h"
#include "ui/ComponentExtension.h"

namespace {

bool HasCourseCadence(GameType type) {
    return type == GameType::FTP || type == GameType::Course || type == GameType::DiyCourse;
}

} // namespace

void CadenceUI::BindFields(ViewBinder& binder) {
    binder.Bind("currentValue", currentValue);
    binder.Bind("txt_obstacle_show", txt_obstacle_show);
    binder.Bind("txt_obstacle_hide", txt_obstacle_hide);
    binder.Bind("go_obstacle", go_obstacle);
}

void CadenceUI::Awake() {
    subscriptions.Add(GameController::onReady.Subscribe([this] { onReady(); }));
    subscriptions.Add(GameController::onSelectedRoleChanged.Subscribe([this](GameRole&) {
        if (!HasCourseCadence(RideType()))
            ShowForUser();
    }));
    gameObject().SetActive(false);
}

void CadenceUI::onReady() {
    const GameType type = RideType();
    if (HasCourseCadence(type))
        return;
    subscriptions.Add(FitnessDevice::onCandence.Subscribe([this](int rpm) { UpdateCadence(rpm); }));
    ShowForUser();
    Refresh();
    const bool isTeam = type == GameType::TeamPK;
    ComponentExtension::SetActive(go_obstacle.Get(), isTeam);
    if (isTeam) {
        subscriptions.Add(AbstractGame::onObstacleChanged.Subscribe([this] { UpdateObstacle(); }));
        subscriptions.Add(GameController::onFinish.Subscribe([this] {
            ComponentExtension::Deactive(go_obstacle.Get());
            Refresh();
        }));
    }
}

void CadenceUI::Refresh() {
    FitnessDevice* device = FitnessDevice::Instance();
    UpdateCadence(device ? device->RPM() : 0);
}

void CadenceUI::UpdateCadence(int rpm) {
    if (Text* shown = currentValue.Get())
        shown->SetText(std::to_string(rpm));
}

void CadenceUI::UpdateObstacle() {
    GameController* controller = Controller();
    const int level = controller ? controller->Obstacle() : 0;
    ComponentExtension::SetActive(go_obstacle.Get(), level > 0);
    if (Text* shown = txt_obstacle_show.Get(); shown && level > 0)
        shown->SetText(std::to_string(level));
}
