#pragma once

#include "platform/core/Ref.h"
#include "ui/UIView.h"

class Button;
class GameObject;
class LoadUI;
class ViewBinder;

// The first screen of the maker edition's manual sign-in ("LobbyUI" "LoginUI"): its one button
// loads the saved accounts behind the busy view and opens the account selection screen.
class LoginUI final : public UIView {
public:
    Ref<Button> login;

    void BindFields(ViewBinder& binder) override;

protected:
    void Start() override;

private:
    void onLogin();
    void onLoadPanel(GameObject* panel);
    void onAccountsLoaded();
    void onAccountScreen(GameObject* screen);

    Ref<LoadUI> loading;
};
