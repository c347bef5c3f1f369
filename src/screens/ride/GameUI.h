#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/GameType.h"
#include "loading/ILoadTask.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"
#include "platform/core/Timers.h"
#include "ui/UIView.h"

class Button;
class CanvasGroup;
class GameObject;
class GameRole;
class Image;
class Text;
class ViewBinder;
struct ViewTemplateAsset;

// The ride's head-up display ("GameUI" "GameUI"), opened by the scene flow at the bottom of the
// stack when a ride starts. It turns the ride controller's phases into what the rider sees: the
// route banner, the count-down, the pause and exit dialogs, the panels of the game type, the room
// watch of live races and the result screen. The readouts are widgets of its template.
class GameUI final : public UIView {
public:
    static constexpr float BANNER_DELAY = 1;     // seconds
    static constexpr float BANNER_TRAVEL = 0.3f; // seconds
    static constexpr float MASK_FADE_STEP = 0.03f;
    static constexpr float PAUSE_STEP_EVERY = 1; // seconds
    static constexpr float FINISH_RESULT_DELAY = 3;
    static constexpr float SNAPSHOT_EVERY = 5; // seconds of the ride clock between two pictures
    static constexpr const char* RIDE_BRANCH = "GameUI";
    static constexpr const char* AUTO_TEXT = "自动";
    static constexpr const char* MANUAL_TEXT = "手动";
    static constexpr const char* NETWORK_MESSAGE = "您的网络异常，请检查您的网络";
    static constexpr const char* RETRY_TEXT = "重试";
    static constexpr const char* EXIT_TEXT = "退出";
    static constexpr const char* RACE_OVER_MESSAGE = "比赛已经结束";
    static constexpr const char* LOST_MESSAGE = "您已离开比赛";
    static constexpr const char* LEAVE_TEXT = "离开";
    static constexpr const char* INVITE_QUESTION = "接受邀请后您将立即结束当前的骑行,\n并保存成绩。您确定这样做吗？";

    static inline Event<> notifyGameWarm;
    static inline Event<> notifyGameReady;
    static inline Event<> notifyGameStart;
    static inline Event<> notifyPauseClick;
    static inline Event<> notifyPauseCancel;
    static inline Event<> notifyExitCancel;
    static inline Event<> notifyExitConfirm;
    // A result screen has been made for this ride (its screen object); the result screens fill
    // themselves from it and lead back through onResultConfirm.
    static inline Event<GameObject&> onResultOpened;

    Ref<CanvasGroup> canvas; // may be absent: the HUD then hides by scale
    Ref<Image> mask;         // may be absent
    Ref<Button> view;
    Ref<Text> viewValue;
    Ref<Button> pause;
    Ref<Button> ai;
    Ref<Text> countDown;
    Ref<GameObject> course;
    Ref<Text> courseValue;
    Ref<GameObject> gamerank;
    Ref<GameObject> CourseReachHint;
    Ref<GameObject> ranking;
    Ref<GameObject> minMap;
    // Network watch bound, seconds of real time; a setting so a test can make it short.
    float keepAliveSeconds = 30;

    // Invitations may pop up over a free ride, or once the ride has finished.
    bool beforePopInvite() override;
    // The invitation pop-up's acceptance, as the HUD answers it (GameUIInvitations.cpp): out of a finished race at
    // once, out of a free ride after the rider confirms, never out of another ride.
    void beforeInviteAccepted(const std::function<void(bool)>& callback) override;
    void afterInviteAccepted(const std::function<void(bool)>& callback) override;
    // The accepted room is open: a team race goes home to its room, a friend race starts from here.
    void onInviteAccpeted(bool accepted) override;
    void BindFields(ViewBinder& binder) override;
    void onSize() override;

    bool isFinished() const { return gameFinished; }
    bool isHidden() const { return hidden; }
    // The rider confirmed the result screen: the ride is left.
    void onResultConfirm();
    // From the four-against-four result: 0 leaves, another id keeps watching that rider.
    void onObserve(std::int64_t roleId);
    void onRowObserve(std::int64_t roleId);
    // The result sequence; the triggers below start it, a result screen may ask again.
    Task ShowResult(float delay);

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void onWarm();
    void onReady();
    void onQuit();
    void onFinish();
    void onLost();
    void onRoleFinish(GameRole& rider, bool isFirst);
    void onAddRole(GameRole& rider);
    void onRiderTemplate(Ref<GameRole> rider, std::shared_ptr<const ViewTemplateAsset> asset, LoadTaskHandle task);
    void onStepChange(bool real, int stepNumber);
    void onCameraType();
    void onChangeView();
    void onAiEnabled();
    void onPauseClick();
    void onPauseCancel();
    void onPauseConfirm();
    void onExitConfirm();
    void onExitCancel();
    void onGameExit(bool success, const std::string& message);
    void OnHeartbeat(const Messages::M0414_HeartbeatResp& resp);
    void OnRoleAddress(const Messages::M0409_RoleAddressResp& resp);
    void beforeEndGame();
    void leaveRide();
    void resume();
    void pauseStep();
    void showAiLabel();
    void traceReadouts();
    void traceLoadLevel();
    void everySecond();
    void stopRoutines();
    void SetShown(bool isShown);
    Task CountDown();
    Task hideMask();
    Task CheckNetwork();
    void startNetworkWatch();
    void stopNetworkWatch();
    void runBanner(const std::string& name);

    bool gameFinished = false;
    bool hidden = false;
    bool areButtonsWired = false;
    bool isResultMissing = false; // the result screen could not be made
    bool isStopped = false;       // the routines ended (ride left, kick-off); nothing starts again
    std::chrono::steady_clock::time_point keepAlive;
    int tracedSecond = -1;
    int tracedLoadLevel = -1; // none traced yet
    int snapshotSecond = 0;
    Coroutine networkWatch;
    TimerId pauseTimer;
    TimerId clockTimer;
    std::vector<LoadTaskHandle> tasks; // the rider tags' template loads, returned on destruction
    SubscriptionSet subscriptions;
    Subscription gameExit;
    Subscription roleAddress;
};
