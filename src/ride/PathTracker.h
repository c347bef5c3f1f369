#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "rooms/Messages.h"

class ViewBinder;

// The road effect that keeps ahead of the user: each frame it takes the placement of the first
// authored mark beyond the user's place on the route clip. A template per route and direction
// carries it; the ride controller puts one under the rider root when it adds the user. It removes
// itself on a scene that has no road effect. Main thread only.
class PathTracker final : public Component {
public:
    static constexpr const char* SCRIPT_NAME = "PathTracker";

    struct Mark {
        float time = 0; // route clip time, seconds
        Vector3 localPosition;
        Vector3 localEulerAngles;
    };

    std::vector<Mark> marks; // in route order
    bool reverse = false;    // authored with the template; the ride does not read it

    void BindFields(ViewBinder& binder);

    // The effect of a ride scene: "scene_eff_004" on "Bicycle", "scene_eff_005" on
    // "Bicycle Night", none (empty) on any other.
    static std::string EffectOf(const std::string& scene);
    // The first mark whose time is beyond t; the first mark once t is past the last; none for no marks.
    static const Mark* MarkAt(const std::vector<Mark>& marks, float t);

    GameObject* Effect() const { return eff.Get(); }
    bool IsStopped() const { return isStopped; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void onHeartbeat(const Messages::M0414_HeartbeatResp& resp);

    Ref<GameObject> eff;
    bool isStopped = false;
    SubscriptionSet subscriptions;
};
