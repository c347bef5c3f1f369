#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/GameType.h"
#include "base/SingletonBehaviour.h"
#include "platform/core/Event.h"
#include "platform/core/ExecutionOrder.h"
#include "platform/core/Ref.h"
#include "platform/core/Timers.h"
#include "ride/GameCamera.h"
#include "ride/GameRole.h"
#include "rooms/Messages.h"

class AbstractGame;
class GamePath;
class Task;
class ViewBinder;
struct NPCData;
struct ViewTemplateAsset;

// The ride controller: placed in the ride scene "Game" and destroyed with it, one per ride.
// InitGame adds the mode of the game type, which adds the riders; the controller then runs the
// ride's life (warm-up, ready, count-down, start, finish or quit), keeps the ride clock, moves
// blocked riders to free lanes, checks drafting and announces the riders near the observed one.
// Main thread only.
class GameController final : public SingletonBehaviour<GameController> {
public:
    static constexpr std::int32_t PREPARE_COUNT_DOWN = 3; // seconds
    static constexpr float SOLO_READY_DELAY = 1;          // seconds from InitGame to onGameReady
    static constexpr int MAX_LANE = 5;
    static constexpr float LANE_SPACE = 0.5f; // metres
    static constexpr float LANE_MIN = 0.5f;
    static constexpr float LANE_MAX = 2.5f;
    static constexpr float LANE_SPEED = 0.35f;     // metres a second sideways
    static constexpr float BLOCK_GAP = 5;          // metres: closer behind a rider on its lane is blocked
    static constexpr float CHECK_POINT_EVERY = 10; // seconds
    static constexpr float CHECK_WIND_EVERY = 3;
    static constexpr int MAX_NEAR_RIDERS = 3;
    static constexpr float NEAR_DISTANCE = 5; // metres
    static constexpr int DRAFT_OBSTACLE = -2;
    // The start and finish arches of a 3D ride.
    static constexpr const char* START_ARCH = "scene_eff_001";
    static constexpr const char* FINISH_ARCH = "scene_eff_002";
    static constexpr const char* FINISH_BANNER = "scene_eff_003";
    static constexpr double START_ARCH_GONE_AFTER = 50; // metres ridden
    static constexpr double FINISH_ARCH_BEFORE = 200;   // metres left

    using ModeMaker = std::function<AbstractGame&(GameObject&)>;

    static inline Event<> onInit;
    static inline Event<> onPrepared;
    static inline Event<> onWarm;
    static inline Event<> onReady;
    static inline Event<> onStart;
    static inline Event<> onQuit;
    static inline Event<> onLost;
    static inline Event<> onFinish;
    static inline Event<bool> onPause;
    static inline Event<GameRole&> onAddRole;
    static inline Event<GameRole&> onSelectedRoleChanged;
    static inline Event<GameType, const std::vector<GameRole*>&> onCheck;

    // The mode component of a game type; a type without one gets the plain mode.
    static void RegisterMode(GameType type, ModeMaker maker);

    void InitGame(GameType type, std::int64_t gameID, std::int64_t pilotID);
    // A room race's answers from the room: the ride moves on to warm-up (once).
    void GameReady() { onGameReady(); }
    void Finish();
    void Quit();
    void GameOver();
    void Lost();
    GameRole& AddUser(const Messages::SimpleRoomRoleInfo& info, int lane);
    // A computer or recorded rider with the driver component T; none for no record.
    template<typename T> GameRole* AddNPC(const NPCData* data, int lane);
    template<typename T> GameRole* AddCoach(const NPCData* data, int lane);
    GameRole& createRole();
    // Lists and announces a rider the mode made and set up itself (a recorded rider without driver).
    void AddRecorded(GameRole& rider) { addRider(rider, true); }
    void onRoleSelected(std::int64_t roleId);
    void OnHeartbeat(const Messages::M0414_HeartbeatResp& resp);
    // Room hooks: the room race modes hand each room message here (GameControllerRoomHooks.cpp).
    void OnRoomCadence(const Messages::M0400_RoomCadenceResp& message);
    void OnRoomStart(const Messages::M0403_RoomStartResp& message);
    void OnRoleReady(const Messages::M0408_RoleReadyResp&) {}
    void OnRoleAddress(const Messages::M0409_RoleAddressResp& message);
    void OnRoleOver(const Messages::M0417_RoleOverResp& message);
    void OnRoomOver(const Messages::M0404_RoomOverResp& message);
    void OnGameExit(bool success, const std::string& message);
    void OnGameLost() { Lost(); }
    void SetTimeScale(float scale);

    // The lane step and the two checks; public for the benches and the room hooks.
    void calcLane();
    void CheckWind();
    void CheckPoint();

    const std::vector<Ref<GameRole>>& Roles() const { return roles; }
    GamePath* Path() const { return path.Get(); }
    GameType gameType() const { return type; }
    std::int64_t gameID() const { return id; }
    std::int64_t pilotID() const { return pilot; }
    bool isReady() const { return ready; }
    bool isPlaying() const { return playing; }
    float DeltaTime() const { return deltaTime; }
    float GameTime() const { return gameTime; } // seconds of the ride clock
    float TimeScale() const { return timeScale; }
    GameRole* User() const { return user.Get(); }
    GameRole* SelectedRole() const { return selectedRole.Get(); }
    GameRole* Coach() const { return coach.Get(); }
    AbstractGame* game() const { return mode.Get(); }
    bool VideoGame() const;
    float WarmTime() const;
    float Slope() const;
    int Obstacle() const;
    double Progress() const;
    int GameRank() const;
    GameCamera* RideCamera() const { return camera.Get(); }
    float CameraFarClip() const { return camera ? camera->FarClip() : GameCamera::FAR_CLIP; }

    void BindFields(ViewBinder& binder);
    int ExecutionOrder() const override { return ExecutionOrder::RIDE_CONTROLLER; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void onGameReady();
    void startGame();
    void cancelChecks();
    void handPostProfile();
    void addPathTracker(int direction);
    void addRider(GameRole& rider, bool isAnnounced);
    Task waitForScenePrepared();
    Task waitForSceneReady();
    Task ShowPoint();
    // An arch effect under the rider root at point along the path, facing along the ride and
    // raised by lift metres; none when its template is not loaded.
    GameObject* placeArch(const char* effect, double start, int direction, float point, float lift);
    GameObject& roleParent();
    GameRole* findRole(std::int64_t roleId) const;
    static std::map<GameType, ModeMaker>& Modes();

    std::shared_ptr<const ViewTemplateAsset> rolePrefab;
    std::vector<Ref<GameRole>> roles;
    std::unordered_map<std::int64_t, Ref<GameRole>> rolesById; // the room hooks' look-up, one per message member
    Ref<GameObject> roleRoot;
    Ref<GamePath> path;
    GameType type = GameType::Unknown;
    std::int64_t id = 0;
    std::int64_t pilot = 0;
    float timeScale = 1;
    bool ready = false;
    bool playing = false;
    bool isStopped = false;
    bool isGameOver = false; // GameOver ran: a repeated end of the room ends nothing twice
    float deltaTime = 0;
    float gameTime = 0;
    Ref<GameRole> user;
    Ref<GameRole> selectedRole;
    Ref<GameRole> coach;
    Ref<AbstractGame> mode;
    Ref<GameCamera> camera;
    TimerId readyTimer;
    TimerId startTimer;
    TimerId checkPointTimer;
    TimerId checkWindTimer;
    SubscriptionSet subscriptions;
};

template<typename T> GameRole* GameController::AddNPC(const NPCData* data, int lane) {
    if (!data)
        return nullptr;
    GameRole& rider = createRole();
    rider.gameObject().AddComponent<T>().SetInstance(rider, *data, lane);
    addRider(rider, true);
    return &rider;
}

template<typename T> GameRole* GameController::AddCoach(const NPCData* data, int lane) {
    if (!data)
        return nullptr;
    GameRole& rider = createRole();
    rider.gameObject().AddComponent<T>().SetInstance(rider, *data, lane);
    coach = Ref<GameRole>(&rider);
    addRider(rider, false);
    return &rider;
}
