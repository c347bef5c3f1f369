#pragma once

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "shell/Login.h"

class GameObject;
class UIView;

// The maker edition's sign-in by hand: it opens the sign-in screen and waits until an account
// screen reports its account's data loaded; then the shared device step ends it. The start-up
// driver adds it in that edition.
class ManualLogin final : public Login {
public:
    static constexpr const char* INIT_FAILED = "LoginUI Init Failed";

    Event<> onReady; // the sign-in screen is up

    // An account screen's notice that its account's data is loaded.
    void onRoleDataReady(UIView* view);

protected:
    void Awake() override;
    void OnDestroy() override;
    void Run() override;

private:
    void onLoginScreen(GameObject* screen);

    bool isSignedIn = false;
    Ref<UIView> reporting; // closes when the sign-in has finished
    SubscriptionSet screenEvents;
};
