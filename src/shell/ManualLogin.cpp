/*
 * Opens the sign-in screen and waits for one of three account screens to report that its account's
 * data is loaded. The first report runs the ConfigManager steps and calls OnFinish; when onFinish
 * is raised, the reporting screen closes. A missing screen root or a screen that did not load ends
 * in OnFail instead.
 */
#include "shell/ManualLogin.h"

#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "server/ConfigManager.h"
#include "shell/CreateUI.h"
#include "shell/MakerScreens.h"
#include "shell/RegisterUI.h"
#include "shell/RoleUI.h"
#include "ui/UITool.h"
#include "ui/UIView.h"
#include "ui/UIViewRoot.h"

void ManualLogin::Awake() {
    Login::Awake();
    screenEvents.Add(RegisterUI::OnRoleDataReady.Subscribe([this](UIView* view) { onRoleDataReady(view); }));
    screenEvents.Add(RoleUI::OnRoleDataReady.Subscribe([this](UIView* view) { onRoleDataReady(view); }));
    screenEvents.Add(CreateUI::OnRoleDataReady.Subscribe([this](UIView* view) { onRoleDataReady(view); }));
    screenEvents.Add(onFinish.Subscribe([this] {
        if (UIView* view = reporting.Get())
            view->Close();
    }));
}

void ManualLogin::OnDestroy() {
    screenEvents.Clear();
    onReady.Clear();
    Login::OnDestroy();
}

void ManualLogin::Run() {
    UIViewRoot* root = UIViewRoot::Instance();
    if (!root) {
        OnFail(INIT_FAILED);
        return;
    }
    root->LoadView(MakerScreens::LoginUI.branch, MakerScreens::LoginUI.name, Guarded(this, &ManualLogin::onLoginScreen),
                   0);
}

void ManualLogin::onLoginScreen(GameObject* screen) {
    if (!screen) {
        OnFail(INIT_FAILED);
        return;
    }
    onReady.Raise();
}

void ManualLogin::onRoleDataReady(UIView* view) {
    // The three screens share this handler, so the flag makes a second report do nothing and
    // OnFinish runs once.
    if (isSignedIn)
        return;
    isSignedIn = true;
    Log::Info("ManualLogin: the account's data is loaded");
    if (ConfigManager* config = ConfigManager::Instance()) {
        config->Filtrate();
        config->ApplyChannel();
    }
    UITool::WaitHTTP();
    // Set before OnFinish, since the onFinish subscriber from Awake closes the view held here.
    reporting = Ref<UIView>(view);
    OnFinish();
}
