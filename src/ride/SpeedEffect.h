#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "rooms/Messages.h"

class GameCamera;
class GameRole;

// Speed lines around the user while the cadence is high, with a dead band so that they do not
// flicker around one cadence. The ride controller makes it on an object "SpeedEffect" under the
// rider root when it adds the user. The lines start hidden. Main thread only.
class SpeedEffect final : public Component {
public:
    static constexpr const char* EFFECT = "scene_eff_007";
    static constexpr int HIDE_BELOW = 90; // rpm
    static constexpr int SHOW_FROM = 101; // rpm

    // Whether the lines show after a frame at cadence (rpm), given whether they showed before.
    static bool IsShownAfter(bool wasShown, int cadence, bool isOver);

    void SetTarget(GameCamera* camera, GameRole* rider);
    bool IsShown() const { return isShown; }
    GameObject* Effect() const { return eff.Get(); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void onHeartbeat(const Messages::M0414_HeartbeatResp& resp);
    void onNotes(std::vector<std::string>& lines) const;

    Ref<GameCamera> view;
    Ref<GameRole> target;
    Ref<GameObject> eff;
    bool isShown = false;
    bool isStopped = false;
    SubscriptionSet subscriptions;
};
