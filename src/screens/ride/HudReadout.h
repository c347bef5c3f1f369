#pragma once

#include "base/GameType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Timers.h"

class AbstractGame;
class GameController;
class GameRole;

// Base of the HUD's readout widgets (made from the HUD template, destroyed with it): a repeating
// refresh on the frame clock that runs at once when started, and the rule that a readout of the
// user's own figures shows only while the camera follows the user.
class HudReadout : public Component {
public:
    static constexpr float REFRESH_EVERY = 0.3f; // seconds

    // Every refreshing readout refreshes now, so that what they show is this frame's state.
    static void RefreshAll();

protected:
    void OnDestroy() override;

    virtual void Refresh() = 0;
    void StartRefresh(float everySeconds = REFRESH_EVERY);
    void StopRefresh();
    // Shows this widget's object exactly while the user is the selected rider.
    void ShowForUser();
    void ShowForUser(GameRole&) { ShowForUser(); }
    bool IsRefreshing() const { return static_cast<bool>(refreshTimer); }

    static GameController* Controller();
    static AbstractGame* Mode();
    static GameType RideType();

    SubscriptionSet subscriptions; // released with the widget

private:
    static inline Event<> OnRefreshAll;

    TimerId refreshTimer;
    Subscription refreshAllHeard; // held while refreshing
};
