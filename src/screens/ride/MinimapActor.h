#pragma once

#include <memory>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/ui/Rect.h"

class GameRole;
class Image;
class ViewBinder;
struct Sprite;

// A rider's marker on the minimap, made by Minimap from its marker template under the scrolled
// map: placed each frame where the rider's eye point lies in the map's world rectangle, turned
// with the rider's heading; the user's and the observed rider's markers are drawn on top.
class MinimapActor final : public Component {
public:
    enum class Look { Npc, Player, Observer };

    Ref<Image> graphic;
    std::shared_ptr<const Sprite> observer;
    std::shared_ptr<const Sprite> player;
    std::shared_ptr<const Sprite> npc;

    // The anchored position of a world point (x, z) on a map rectangle of the size and pivot
    // that shows the world area.
    static Vector2 MapPoint(Vector3 world, const Rect& area, Vector2 mapSize, Vector2 mapPivot);

    void BindFields(ViewBinder& binder);
    void SetRole(GameRole& rider, const Rect& area);
    GameRole* Target() const { return target.Get(); }
    Look Shown() const { return look; }

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override { subscriptions.Clear(); }

private:
    void onSelectedRoleChanged(GameRole& rider);
    void show(Look value);

    Ref<GameRole> target;
    Rect pathRect;
    Look look = Look::Npc;
    std::optional<float> shownHeading; // degrees; the marker is turned only when it changes
    SubscriptionSet subscriptions;
};
