/*
 * Signs the account out and carries the rider through to the first screen after signing in again.
 * Start listens to the three account screens and asks for the role-creation screen; its arrival in
 * onCreateScreen triggers the sign-out, and a role-ready notice then leads through onRoleDataReady
 * to onFirstScreen, which destroys the component. isLoggedOut and isLoggingIn keep these stages in
 * order.
 */
#include "shell/ReLogin.h"

#include "devices/WexoSDK.h"
#include "loading/ResourcesLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "rooms/UDPClient.h"
#include "server/AccountManager.h"
#include "server/DataHandler.h"
#include "shell/CreateUI.h"
#include "shell/RegisterUI.h"
#include "shell/RoleUI.h"
#include "ui/IInvitePopup.h"
#include "ui/UIPath.h"
#include "ui/UITool.h"
#include "ui/UIView.h"
#include "ui/UIViewRoot.h"

void ReLogin::Start() {
    phoneScreen = RegisterUI::OnRoleDataReady.Subscribe([this](UIView* view) { onRoleDataReady(view); });
    accountScreens.Add(CreateUI::OnRoleDataReady.Subscribe([this](UIView* view) { onRoleDataReady(view); }));
    accountScreens.Add(RoleUI::OnRoleDataReady.Subscribe([this](UIView* view) { onRoleDataReady(view); }));
    UIViewRoot* root = UIViewRoot::Instance();
    if (!root) {
        Log::Error("ReLogin: no screen root; the account stays signed in");
        Object::Destroy(*this);
        return;
    }
    root->LoadView(UIPath::CreateUI.branch, UIPath::CreateUI.name, Guarded(this, &ReLogin::onCreateScreen), 0);
}

// onReady is a reference to UIViewRoot's static event, so its listeners would otherwise outlive
// this component and hear the next log-out too.
void ReLogin::OnDestroy() { onReady.Clear(); }

void ReLogin::onCreateScreen(GameObject* screen) {
    if (!screen) {
        // Without a screen to sign in again on, signing out would strand the rider.
        Log::Error("ReLogin: the role screen could not be opened; the account stays signed in");
        Object::Destroy(*this);
        return;
    }
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->CloseAllViewInclude<IInvitePopup>();
    if (AccountManager* accounts = AccountManager::Instance())
        accounts->Clear();
    if (DataHandler* hub = DataHandler::Instance()) {
        hub->StopRefresh();
        hub->Clear();
    }
    if (UDPClient* rooms = UDPClient::Instance())
        rooms->CloseSocket();
    // Set before the event is raised, so a listener that asks IsLoggedOut, or reports a role at
    // once, finds the sign-out done.
    isLoggedOut = true;
    onReady.Raise();
}

void ReLogin::onRoleDataReady(UIView* view) {
    // Notices that come before the sign-out, or a second one while the first screen loads, are
    // dropped. A missing root returns before isLoggingIn is set, so a later notice can still go
    // through.
    if (!isLoggedOut || isLoggingIn)
        return;
    UIViewRoot* root = UIViewRoot::Instance();
    if (!root)
        return;
    isLoggingIn = true;
    UITool::OnReceiveHTTP();
    const UIViewPath& first = WexoSDK::isFTPExam() ? UIPath::ChangeSexUI : UIPath::HomeUI;
    root->LoadView(first.branch, first.name, Guarded(this, &ReLogin::onFirstScreen), 0);
    if (view)
        view->Close();
}

void ReLogin::onFirstScreen(GameObject* screen) {
    if (!screen)
        Log::Error("ReLogin: the first screen after signing in could not be opened");
    else if (ResourcesLoader* loader = ResourcesLoader::Instance())
        loader->SetSpeed(ResourcesLoader::IDLE_SPEED);
    Object::Destroy(*this);
}
