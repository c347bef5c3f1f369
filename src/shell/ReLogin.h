#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "ui/UIViewRoot.h"

class GameObject;
class UIView;

// The log-out-and-in-again flow: a component the screen root creates on its own object by its
// registered name (Relogin).
// When it starts it opens the role-creation screen at the bottom and, once that screen is there,
// signs the account out (invitation pop-ups, account, data hub, room socket) and raises onReady.
// When an account screen then reports its role ready, it opens the first screen of a signed-in
// rider and removes itself once that screen has loaded.
class ReLogin final : public Component {
public:
    static inline Event<>& onReady = UIViewRoot::onReloginReady; // the log-out half is done

    // The account screens' role-ready notice; the reporting screen, if any, is closed at once.
    void onRoleDataReady(UIView* view);

    bool IsLoggedOut() const { return isLoggedOut; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void onCreateScreen(GameObject* screen);
    void onFirstScreen(GameObject* screen);

    bool isLoggedOut = false;
    bool isLoggingIn = false;
    Subscription phoneScreen;       // the phone sign-in screen's role-ready notice
    SubscriptionSet accountScreens; // the account chooser's and the role wizard's
};
