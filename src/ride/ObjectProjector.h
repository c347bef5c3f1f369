#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

class GameRole;
class ViewBinder;

// The shadow projector of a ride scene: it stays with the observed rider and turns with the
// scene's light. Main thread only.
class ObjectProjector final : public Component {
public:
    static constexpr const char* SCRIPT_NAME = "ObjectProjector";

    Ref<GameObject> _light; // the scene light, set in the scene
    Ref<GameObject> target; // the rider it follows

    void BindFields(ViewBinder& binder);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void follow(const GameRole* rider);

    SubscriptionSet subscriptions;
};
