/*
 * Adds the coach drop-down to the base class's course picker. The drop-down stays hidden until a
 * plain course is picked; that pick, and later account notices, fill it for the course, and
 * clearing the unit hides it. Starting passes the coach to StartSelected and closes the screen
 * only when that succeeds.
 */
#include "screens/home/UnitUI.h"

#include "platform/core/Guarded.h"
#include "platform/ui/Dropdown.h"
#include "server/AccountManager.h"
#include "server/GameConfigs.h"
#include "ui/ComponentExtension.h"
#include "ui/UIViewRoot.h"

void UnitUI::BindFields(ViewBinder& binder) {
    CoursePickerUI::BindFields(binder);
    coach.BindFields(binder);
}

void UnitUI::Start() {
    CoursePickerUI::Start();
    // The handler captures this, so OnDestroy has to clear accountWatch.
    accountWatch.Add(AccountManager::onRoleUpdate.Subscribe([this](const RoleInfo*) { onRoleUpdate(); }));
    if (Dropdown* dropdown = coach.CurrentPilot.Get())
        dropdown->onValueChanged.AddListener(Guarded(this, &UnitUI::offPilotDrop));
    coach.SetShown(false);
}

void UnitUI::OnDestroy() {
    CoursePickerUI::OnDestroy();
    accountWatch.Clear();
}

void UnitUI::onUnitCleared() { coach.SetShown(false); }

void UnitUI::onPlainGamePicked(const Configs::GameConfig& game) {
    coach.SetShown(true);
    onPilotData(game.ID());
}

void UnitUI::onPilotData(std::int64_t courseId) {
    if (courseId < 0)
        return;
    ComponentExtension::Active(coach.Onlabel.Get());
    ComponentExtension::Deactive(coach.Offlabel.Get());
    coach.Fill(courseId);
}

void UnitUI::offPilotDrop(int value) { coach.ShowMarks(value); }

void UnitUI::onRoleUpdate() {
    const Configs::GameConfig* game = SelectedGame();
    // With nothing selected, or a video course, the drop-down is left as it stands.
    if (!game || game->VideoGame())
        return;
    coach.SetShown(true);
    onPilotData(game->ID());
}

void UnitUI::onStart() {
    // Locked before the start so the coach cannot change meanwhile; a refused start unlocks it.
    coach.SetInteractable(false);
    if (!StartSelected(coach.Pilot())) {
        coach.SetInteractable(true);
        return;
    }
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->CloseAllViewInclude("BeInvitedUI");
    Close();
}
