#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "ride/SkeletonLoad.h"

class GameObject;
class GameRole;
class RoleSkin;

// Dresses the figure object of every rider on the path: loads the two skeleton templates once
// per ride and builds each figure as soon as they are in (figures asked for earlier wait for
// them). Added by the ride controller to its own object; the skeletons go with it.
class RiderFigureBuilder final : public Component {
public:
protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct Waiting {
        Ref<GameRole> rider;
        Ref<GameObject> figure;
        bool shareResource = false;
    };

    void onBuildFigure(GameRole& rider, GameObject& figure, bool shareResource);
    void onSkeletons();
    void build(GameRole& rider, GameObject& figure, bool shareResource) const;

    SkeletonLoad skeletons;
    std::vector<Waiting> waiting;
    SubscriptionSet subscriptions;
};
