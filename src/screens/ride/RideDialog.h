#pragma once

#include "platform/core/Event.h"
#include "ui/UIView.h"

class Button;

// Base of the two small dialogs between the rider and the end of a ride (pause, exit): they
// report the rider's choice through onCancel and onConfirm and change nothing of the ride
// themselves. They close without a choice when the race ends under them, a result opens or the
// ride is left.
class RideDialog : public UIView {
public:
    Event<> onCancel;
    Event<> onConfirm;

    bool beforePopInvite() override { return false; }

protected:
    void Awake() override;
    void OnDestroy() override;

    // The button's step: a second tap does nothing; click sound; the choice; the dialog closes.
    void choose(Button* button, Event<>& choice);

private:
    SubscriptionSet subscriptions;
};
