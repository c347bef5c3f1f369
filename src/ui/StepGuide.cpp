/*
 * Loads the stored step at start and advances it by one per click, passing each value to the
 * derived guide's UpdateStep.
 */
#include "ui/StepGuide.h"

#include "platform/core/Guarded.h"
#include "platform/store/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewBinder.h"
#include "server/AccountManager.h"

// Without an account the key is "guide_-1".
std::string StepGuide::Key() {
    AccountManager* account = AccountManager::Instance();
    return "guide_" + std::to_string(account ? account->RoleID() : -1);
}

void StepGuide::BindFields(ViewBinder& binder) { binder.Bind("next", next); }

void StepGuide::Start() {
    if (Button* button = next.Get())
        button->onClick.AddListener(Guarded(this, &StepGuide::onClick));
    LoadStep();
}

void StepGuide::LoadStep() { UpdateStep(Settings::GetInt(Key(), 0)); }

void StepGuide::onClick() {
    int step = Settings::GetInt(Key(), 0) + 1;
    // Saved before UpdateStep, which may destroy the guide.
    Settings::SetInt(Key(), step);
    UpdateStep(step);
}
