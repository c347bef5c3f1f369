#pragma once

#include <memory>
#include <vector>

#include "base/GameType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/ExecutionOrder.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Timers.h"

class Camera;
class GameRole;
class Image;
class Text;
class ViewBinder;
struct Sprite;

// A name tag over a rider's head, made by the HUD from "CommonUI" "Rider" for each added rider
// outside video rides. It shows for a few seconds after each proximity check of the ride
// controller that names its rider (never in course rides), following the rider's eye point on
// the screen each frame after the camera has moved; a rider behind the camera is pinned to the
// bottom edge.
class Rider final : public Component {
public:
    static constexpr float SHOWN_SECONDS = 3;
    static constexpr const char* LOADING_BUNDLE = "Textures/Sprites/LoadUI";
    static constexpr const char* LOADING_PICTURE = "Assets/Textures/Sprites/LoadUI/l_01.png";

    Ref<Image> background; // the tag's own background; the user's takes PlayerBg
    std::shared_ptr<const Sprite> PlayerBg;
    Ref<Image> headIcon;
    Ref<Image> img_team;
    std::shared_ptr<const Sprite> redSprite;
    std::shared_ptr<const Sprite> blueSprite;
    Ref<Image> title;
    Ref<Text> info;
    Vector3 offset{0, 2, 0}; // world units added to the eye point before projection

    // Where a world point lands on a parent rectangle of the size and pivot, for a camera that
    // sees it at the screen point; behind the camera the point sits on the bottom edge.
    static Vector2 AnchoredOf(Vector3 screenPoint, bool isBehind, Vector2 parentSize, Vector2 parentPivot,
                              Vector2 screenSize);

    void BindFields(ViewBinder& binder);
    void SetTarget(GameRole& rider);
    GameRole* Target() const { return role.Get(); }
    int ExecutionOrder() const override { return ExecutionOrder::RIDE_CAMERA + 1; }

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void onCheck(GameType type, const std::vector<GameRole*>& riders);
    void showEnd() { hide(); }
    void onQuit() { hide(); }
    void onFinish() { hide(); }
    void hide();
    void place();
    void takeCamera();
    void showHead(std::shared_ptr<const Sprite> sprite);

    Ref<GameRole> role;
    Ref<Camera> camera;
    std::vector<TimerId> hides;
    SubscriptionSet subscriptions;
};
