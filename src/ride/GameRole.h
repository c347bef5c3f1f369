#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/GameType.h"
#include "platform/core/Bounds.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/ExecutionOrder.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Timers.h"
#include "ride/IAnimatedRider.h"
#include "rooms/Messages.h"
#include "server/CharacterInfo.h"

struct NPCData;

namespace Configs {
class CourseStepConfig;
}
class GamePath;
class RoleAnimation;
class RoleSkin;

// One rider on the route's path (the user, the coach, computer and recorded riders, room
// players), on its own object under the ride controller's rider root, which creates it. It
// integrates its distance on the ride clock and each frame places itself and its figure by
// sampling the route's path clip; what feeds its speed is the mode's, a driver's or the room's.
class GameRole final : public Component, public IAnimatedRider {
public:
    struct RoleBounds {
        Bounds bounds;
        float radius = 0;
    };

    static constexpr float FINISH_ROLL_SPEED = 1; // m/s after the user's finish
    static constexpr float ROLL_OUT_SECONDS = 3;
    static constexpr float HIDE_AFTER_SECONDS = 5;
    static constexpr float CALORIE_EVERY = 1;
    static constexpr float BANK_LIMIT = 0.342f; // sine of the steepest lean, 20 degrees
    static constexpr double MAX_SPEED = 40;     // m/s: a reading above it is held there

    // (rider, first time): a rider became over, or an over rider was reported again.
    static inline Event<GameRole&, bool> onRoleFinish;
    // The seam where the figure is assembled onto the empty figure object the rider made:
    // (rider, figure object, share resources). Without listeners the figure stays empty.
    static inline Event<GameRole&, GameObject&, bool> onBuildFigure;

    // Template settings, metres ahead of and behind the rider's point.
    float frontDist = 1.0f;
    float backDist = 1.0f;

    std::int64_t roleId = 0;
    std::string roleName;
    std::int32_t roleLevel = 0;
    std::string sex;
    std::int64_t city = 0;
    std::int32_t title = 0;
    std::string headIcon;
    std::shared_ptr<const Sprite> headIconSpr; // the loaded head picture; none before the first load ends
    bool fileReady = false;                    // headIconSpr came from the download
    std::int64_t mapId = -1;
    std::int64_t bikeId = -1;
    std::int64_t clothId = -1;
    std::int32_t team = 0;

    double startPoint = 0; // metres along the route where ride distance 0 lies
    int direction = 0;     // +1 along the clip, -1 against it
    double realDistance = 0;
    double distanceOffset = 0; // added for drawing only; shrinks back to 0
    double speed = 0;          // m/s
    double cadenceSpeed = 0;   // m/s
    int cadence = 0;
    float totalCadence = 0;
    float slope = 0;
    double costTime = 0; // seconds ridden
    double duration = 0;
    std::int64_t packTime = 0; // ms

    int isOver = 0;
    int isStart = 0;
    int isOffline = 0;
    int rankNo = 0;

    int laneID = 0;
    float lane = 0.5f;
    float targetLane = 0.5f;

    int windObstacle = 0;
    float weight = 0; // kg; only the user's rider has one
    float calorie = 0;

    bool canStand = true; // false: the figure never stands on the pedals
    // The figure's default clip from the current course step; the figure's animation reads it.
    std::string defaultAnimation;
    RoleBounds inner;
    RoleBounds outer;

    // Set-up and updates.
    void SetData(const NPCData& npc, int laneNumber);
    void SetData(const Messages::SimpleRoomRoleInfo& info, int laneNumber);
    void SetData(const Messages::SimpleRoleRunInfo& info);
    void SetData(double distance, float newSpeed, int dir);
    void SetData(double newStartPoint, double distance, float newSpeed, int dir);
    void SetSpeedWithCadence(int newCadence, float newSpeed, GameType gameType);
    void Elapse(float time);
    void SetLane(int laneNumber);
    void SetTimeStamp(std::int64_t timeStamp) { packTime = timeStamp; }
    void SetRoleOver(int rank);
    void SetRoleOver(const Messages::SimpleRoomRoleInfo& info);
    void GameOver();
    void Finish();

    // Views.
    bool IsMale() const { return sex == "0" || sex == "男"; }
    // The badge of the rider's title, none when the title is not configured.
    std::shared_ptr<const Sprite> TitleSprite() const;
    // Loads the head picture unless a downloaded one is held (a failed download leaves the
    // built-in man or woman head and is tried again next time). The callback runs once the
    // picture is there, and never after the rider is gone.
    void LoadResource(std::function<void()> callback = {});
    std::string RoleNameEllipsis() const;
    double StartPointR() const;
    double Duration() const { return std::max(costTime, duration); }
    double AvgSpeed() const { return costTime > 0 ? realDistance / costTime : 0; }
    int AvgCadence() const { return costTime > 0 ? static_cast<int>(totalCadence / costTime) : 0; }
    double RenderDistance() const { return realDistance + distanceOffset; }
    double Point() const { return pointOf(realDistance); }
    double RenderPoint() const { return pointOf(RenderDistance()); }
    float RenderTime() const;
    Vector3 Offset() const;
    Vector3 Eye() const;
    Vector3 EulerAngles() const;
    // EulerAngles().y alone: the heading, which the map and the wind read every frame.
    float Heading() const;
    int ObStacle() const;
    GameObject* Role() const { return roleTrans.Get(); }
    GamePath* Path() const;

    // What the figure's animation reads.
    double Speed() const override { return speed; }
    float Slope() const override { return slope; }
    int IsOver() const override { return isOver; }
    bool CanStand() const override { return canStand; }
    float RideDeltaTime() const override;

    // The figure's builder hands the dressed figure back here once its skeleton is in.
    void FigureBuilt(RoleSkin& skin);
    RoleAnimation* Anim() const { return roleAnim.Get(); }

    int ExecutionOrder() const override { return ExecutionOrder::RIDER; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    double pointOf(double distance) const;
    void placeLane(int laneNumber);
    // A room record or run update reported the rider finished for the first time.
    void finishReported();
    void createRole(bool shareResource);
    void onHeartbeat(const Messages::M0414_HeartbeatResp& resp);
    void onStepChange(const Configs::CourseStepConfig* step, bool real);
    void onCalorie();
    void place(GamePath& path, float frameTime);
    static float rideDistance();
    void onHeadLoaded(int load, std::shared_ptr<const Sprite> sprite);

    Ref<GameObject> frontWheel;
    Ref<GameObject> backWheel;
    Ref<GameObject> root;
    Ref<GameObject> roleTrans;
    Ref<RoleAnimation> roleAnim;
    Vector3 next;
    Vector3 last;
    Vector3 current;
    TimerId calorieTimer;
    TimerId finishTimer;
    bool isStopped = false;
    CharacterInfo portrait; // downloads and holds the head picture of headIcon
    bool isHeadLoading = false;
    int headLoads = 0; // counts the loads started, so a late answer for an old address is dropped
    std::vector<std::function<void()>> headCallbacks; // waiting for the load in flight
    SubscriptionSet subscriptions;
};
