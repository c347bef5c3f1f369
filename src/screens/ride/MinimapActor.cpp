/*
 * Puts one rider's marker on the map, turns it with the rider's heading and picks its look and
 * drawing order. SetRole supplies the rider and the world area; until then the selection event and
 * LateUpdate change nothing. Selection events affect only the look and the order among siblings,
 * while LateUpdate writes position and rotation.
 */
#include "screens/ride/MinimapActor.h"

#include <vector>

#include "platform/core/EulerAngle.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ViewBinder.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "server/AccountManager.h"

namespace {

bool IsUser(const GameRole& rider) {
    AccountManager* accounts = AccountManager::Instance();
    // Without an account manager no rider counts as the user.
    return accounts && rider.roleId == accounts->RoleID();
}

} // namespace

Vector2 MinimapActor::MapPoint(Vector3 world, const Rect& area, Vector2 mapSize, Vector2 mapPivot) {
    if (area.width <= 0 || area.height <= 0)
        return {};
    // The result is measured from the map's pivot: on a map 200 wide with pivot 0.5 and an area
    // from x 0 to 100, x 75 gives 150 - 100 = 50, right of the middle.
    return {mapSize.x * (world.x - area.x) / area.width - mapSize.x * mapPivot.x,
            mapSize.y * (world.z - area.y) / area.height - mapSize.y * mapPivot.y};
}

void MinimapActor::BindFields(ViewBinder& binder) {
    binder.Bind("graphic", graphic);
    binder.Value("observer", observer);
    binder.Value("player", player);
    binder.Value("npc", npc);
}

void MinimapActor::Awake() {
    subscriptions.Add(
        GameController::onSelectedRoleChanged.Subscribe([this](GameRole& rider) { onSelectedRoleChanged(rider); }));
}

void MinimapActor::SetRole(GameRole& rider, const Rect& area) {
    target = Ref<GameRole>(&rider);
    pathRect = area;
    gameObject().SetName(rider.gameObject().name());
    show(IsUser(rider) ? Look::Player : Look::Npc);
    // Called directly so that the marker is in place at once instead of waiting for the next
    // frame.
    LateUpdate();
}

void MinimapActor::onSelectedRoleChanged(GameRole& observed) {
    GameRole* rider = target.Get();
    if (!rider)
        return;
    // This includes the user's own marker, which takes the Npc look while another rider is
    // observed.
    if (rider != &observed)
        show(Look::Npc);
    else
        show(IsUser(*rider) ? Look::Player : Look::Observer);
}

void MinimapActor::show(Look value) {
    look = value;
    if (Image* dot = graphic.Get()) {
        const std::shared_ptr<const Sprite>& sprite = value == Look::Player     ? player
                                                      : value == Look::Observer ? observer
                                                                                : npc;
        dot->SetSprite(sprite);
        // The tint stands in for a missing sprite; with a sprite the colour is left as it was.
        if (!sprite)
            dot->SetColor(value == Look::Player     ? Color{0.2f, 0.92f, 0.76f, 1}
                          : value == Look::Observer ? Color{1, 0.85f, 0.2f, 1}
                                                    : Color{1, 1, 1, 0.85f});
    }
    // Later siblings draw on top, so the player's or observer's marker goes last.
    if (value != Look::Npc) {
        gameObject().SetAsLastSibling();
        return;
    }
    // Below the other markers, but still over the map's own drawing.
    GameObject* parent = gameObject().parent();
    if (!parent)
        return;
    const std::vector<GameObject*> siblings = parent->Children();
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i]->GetComponent<MinimapActor>()) {
            // The first sibling that is a marker gives the lowest place allowed: with the drawing
            // at 0 and markers at 1 to 3, the one at 3 moves to 1. It may be this marker itself,
            // which then stays put.
            gameObject().SetSiblingIndex(i);
            return;
        }
}

void MinimapActor::LateUpdate() {
    GameRole* rider = target.Get();
    RectTransform& rect = RectTransform::Of(gameObject());
    RectTransform* parent = rect.parentRect();
    if (!rider || !parent)
        return;
    // Only what moved is written: most markers stand still or turn rarely between frames.
    const Rect map = parent->rect();
    const Vector2 place = MapPoint(rider->Eye(), pathRect, {map.width, map.height}, parent->pivot());
    if (place != rect.anchoredPosition())
        rect.SetAnchoredPosition(place);
    const float heading = rider->Heading();
    // The position is already written by now, so an unchanged heading skips only the rotation.
    if (shownHeading == heading)
        return;
    shownHeading = heading;
    const Quaternion turned = gameObject().transform.localRotation;
    // Only z follows the heading, negated, so 90 is written as -90; x and y keep the angles they
    // have.
    gameObject().transform.SetLocalEulerAngles({EulerAngle::X(turned), EulerAngle::Y(turned), -heading});
}
