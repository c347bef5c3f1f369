/*
 * Turns one tap into a chain of three loads, each started by the callback of the one before: the
 * busy view, the saved accounts and the account selection screen. The button is switched off at
 * the tap and on again if that last screen does not open; if it does, this view closes. A missing
 * busy view or account store does not end the chain.
 */
#include "shell/LoginUI.h"

#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewBinder.h"
#include "server/AccountManager.h"
#include "ui/LoadUI.h"
#include "ui/UIPath.h"
#include "ui/UITool.h"
#include "ui/UIViewRoot.h"

void LoginUI::BindFields(ViewBinder& binder) {
    UIView::BindFields(binder);
    binder.Bind("login", login);
}

void LoginUI::Start() {
    if (Button* button = login.Get())
        UITool::AddButtonClickLisitener(button, [this] { onLogin(); });
}

void LoginUI::onLogin() {
    if (Button* button = login.Get())
        button->SetInteractable(false);
    UIViewRoot* root = UIViewRoot::Instance();
    if (!root)
        return;
    root->LoadView(UIPath::LoadPanel.branch, UIPath::LoadPanel.name, Guarded(this, &LoginUI::onLoadPanel));
}

void LoginUI::onLoadPanel(GameObject* panel) {
    // A panel that failed to load, or has no LoadUI on it, leaves an empty Ref, which
    // onAccountScreen skips.
    loading = Ref<LoadUI>(panel ? panel->GetComponent<LoadUI>() : nullptr);
    AccountManager* accounts = AccountManager::Instance();
    if (!accounts) {
        Log::Error("LoginUI: no account store");
        onAccountsLoaded();
        return;
    }
    accounts->Load(Guarded(this, &LoginUI::onAccountsLoaded));
}

void LoginUI::onAccountsLoaded() {
    UIViewRoot* root = UIViewRoot::Instance();
    if (!root)
        return;
    root->LoadView(UIPath::CreateUI.branch, UIPath::CreateUI.name, Guarded(this, &LoginUI::onAccountScreen), 0);
}

void LoginUI::onAccountScreen(GameObject* screen) {
    // Filled before the result is looked at, so the busy view reaches its end on a failure too.
    if (LoadUI* panel = loading.Get())
        panel->OnValue(1);
    if (!screen) {
        // The rider keeps this screen and may try again.
        Log::Error("LoginUI: the account selection screen could not be opened");
        if (Button* button = login.Get())
            button->SetInteractable(true);
        return;
    }
    Close();
}
