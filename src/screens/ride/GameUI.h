#pragma once

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "ui/UIView.h"

class Button;
class Text;
class ViewBinder;

// The ride's head-up display ("GameUI" "GameUI"), opened by the scene flow at the bottom of the
// stack when a ride starts. It shows the ride clock and offers leaving the ride; it closes when
// the ride ends (the root's beforeEndGame).
class GameUI final : public UIView {
public:
    Ref<Text> txt_time;
    Ref<Button> btn_exit;

    // Invitations may pop up over a free ride, or once the ride has finished.
    bool beforePopInvite() override;
    void BindFields(ViewBinder& binder) override;

    bool isFinished() const { return finished; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void onReady();
    void onFinish();
    void onQuit();
    void onExitClick();

    bool finished = false;
    int shownSecond = -1;
    SubscriptionSet subscriptions;
};
