#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/GameType.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Timers.h"
#include "ui/UIView.h"

class GameObject;
class ViewBinder;

// The coach-video screen of a ride ("GameUI" "PilotUI"), opened by the scene flow for FTP tests
// and courses. Init sets it up for the ride's coach and reports how far the coach video is
// prepared; it closes when the ride ends (the root's beforeEndGame).
class PilotUI final : public UIView {
public:
    static constexpr int PREPARE_REPORTS = 5; // one a second: 0.2, 0.4, ... 1

    Ref<GameObject> video; // the coach video panel

    // Without a coach configured under pilotID the video is hidden and the callback gets 1 at
    // once; otherwise the coach video is prepared and the callback gets 0.2 to 1, once a second.
    void Init(GameType gameType, std::int64_t gameID, std::int64_t pilotID, std::function<void(float)> callback);
    // "coach id/route data.mp4", empty without a coach.
    const std::string& VideoAddress() const { return videoAddress; }

    bool beforePopInvite() override { return false; }
    void BindFields(ViewBinder& binder) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void report();

    std::function<void(float)> onProgress;
    std::string videoAddress;
    int reports = 0;
    TimerId reportTimer;
    SubscriptionSet subscriptions;
};
