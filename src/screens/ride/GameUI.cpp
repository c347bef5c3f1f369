/*
 * Runs the ride's HUD from the covered loading view to the result screen. Events of the
 * controller, the room connection and the result screens drive it: the warm-up uncovers the scene
 * and runs the name banner, ready starts the count-down and the readout clock, and finish or quit
 * leads through ShowResult or straight to leaveRide. Pausing stops time and hides the HUD behind a
 * dialog, and resume undoes both. Two flags guard the late steps: isStopped once the HUD is
 * disabled or torn down, gameFinished once a result is due.
 */
#include "screens/ride/GameUI.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/HomeTask.h"
#include "devices/FitnessDevice.h"
#include "loading/LoadedAssets.h"
#include "loading/ResourceManager.h"
#include "loading/ResourcesLoader.h"
#include "platform/core/Awaitables.h"
#include "platform/core/Clocks.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "platform/ui/ViewBinder.h"
#include "platform/ui/ViewInstantiator.h"
#include "ride/AbstractGame.h"
#include "ride/GameCamera.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "rooms/UDPClient.h"
#include "screens/ride/BulletScreenData.h"
#include "screens/ride/BulletUI.h"
#include "screens/ride/GameExitUI.h"
#include "screens/ride/GamePauseUI.h"
#include "screens/ride/GameRankItem.h"
#include "screens/ride/HudFigures.h"
#include "screens/ride/HudReadout.h"
#include "screens/ride/Rider.h"
#include "screens/ride/TeamPKResultUI.h"
#include "server/CourseDataConfig.h"
#include "server/DataHandler.h"
#include "ui/ComponentExtension.h"
#include "ui/ConfirmUI.h"
#include "ui/GameResultUI.h"
#include "ui/ScreenSnapshot.h"
#include "ui/UITool.h"
#include "ui/UIViewRoot.h"
#include "ui/ViewTemplateCache.h"

namespace {

const Color AUTO_COLOR{255 / 255.0f, 249 / 255.0f, 91 / 255.0f, 1};

// Without a controller the type is Unknown, so the callers need no null check of their own.
GameType ControllerType() {
    GameController* controller = GameController::Instance();
    return controller ? controller->gameType() : GameType::Unknown;
}

bool IsVideoRide() {
    GameController* controller = GameController::Instance();
    return controller && controller->VideoGame();
}

bool IsCourse(GameType type) { return type == GameType::Course || type == GameType::DiyCourse; }

void SetShownObject(GameObject* object, bool isShown) { ComponentExtension::SetActive(object, isShown); }

void ClickSound() {
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->OnClick();
}

// The result screen of each game type; none for a ride of no type.
const char* ResultScreen(GameType type) {
    switch (type) {
    case GameType::FTP: return "FTPResultUI";
    case GameType::Course:
    case GameType::DiyCourse: return "CourseResultUI";
    case GameType::Training: return "TrainingResultUI";
    case GameType::Grade: return "GradeResultUI";
    case GameType::Champion: return "ChampionResultUI";
    case GameType::FriendPK: return "FriendPKResultUI";
    case GameType::TeamPK: return "TeamPKResultUI";
    case GameType::Unknown: break;
    }
    // Callers must expect null: ShowResult then ends without opening anything.
    return nullptr;
}

} // namespace

void GameUI::BindFields(ViewBinder& binder) {
    UIView::BindFields(binder);
    binder.Bind("canvas", canvas);
    binder.Bind("mask", mask);
    binder.Bind("view", view);
    binder.Bind("viewValue", viewValue);
    binder.Bind("pause", pause);
    binder.Bind("ai", ai);
    binder.Bind("countDown", countDown);
    binder.Bind("course", course);
    binder.Bind("courseValue", courseValue);
    binder.Bind("gamerank", gamerank);
    binder.Bind("CourseReachHint", CourseReachHint);
    binder.Bind("ranking", ranking);
    binder.Bind("minMap", minMap);
}

void GameUI::Awake() {
    UIView::Awake();
    onSize();
    subscriptions.Add(UIViewRoot::beforeEndGame.Subscribe([this] { beforeEndGame(); }));
    subscriptions.Add(GameResultUI::onConfirm.Subscribe([this] { onResultConfirm(); }));
    subscriptions.Add(TeamPKResultUI::onObserve.Subscribe([this](std::int64_t roleId) { onObserve(roleId); }));
    subscriptions.Add(GameRankItem::onRoleSelected.Subscribe([this](std::int64_t roleId) { onRowObserve(roleId); }));
    subscriptions.Add(GameCamera::onTypeChanged.Subscribe([this](GameCamera::CameraType) { onCameraType(); }));
    subscriptions.Add(GameController::onWarm.Subscribe([this] { onWarm(); }));
    subscriptions.Add(GameController::onReady.Subscribe([this] { onReady(); }));
    subscriptions.Add(GameController::onStart.Subscribe([this] { startNetworkWatch(); }));
    subscriptions.Add(GameController::onQuit.Subscribe([this] { onQuit(); }));
    subscriptions.Add(GameController::onLost.Subscribe([this] { onLost(); }));
    subscriptions.Add(GameController::onFinish.Subscribe([this] { onFinish(); }));
    subscriptions.Add(
        GameRole::onRoleFinish.Subscribe([this](GameRole& rider, bool isFirst) { onRoleFinish(rider, isFirst); }));
    subscriptions.Add(GameController::onAddRole.Subscribe([this](GameRole& rider) { onAddRole(rider); }));
    subscriptions.Add(AbstractGame::onStepChange.Subscribe(
        [this](const Configs::CourseStepConfig* step, const Configs::CourseStepConfig*, bool real) {
            if (step)
                onStepChange(real, step->Step());
        }));
    subscriptions.Add(
        UDPClient::onHeartbeat.Subscribe([this](const Messages::M0414_HeartbeatResp& resp) { OnHeartbeat(resp); }));
    // Kept apart from the other subscriptions because these two end earlier: onFinish releases
    // gameExit, and ShowResult releases roleAddress.
    gameExit = DataHandler::onGameExit.Subscribe(
        [this](bool success, const std::string& message) { onGameExit(success, message); });
    roleAddress = UDPClient::onRoleAddress.Subscribe(
        [this](const Messages::M0409_RoleAddressResp& resp) { OnRoleAddress(resp); });
    gameFinished = false;
    // The cover stays over the scene until the warm-up removes it.
    if (Image* cover = mask.Get())
        SetShownObject(&cover->gameObject(), true);
    // The button comes back after the count-down, in training rides alone.
    ComponentExtension::Deactive(ai.Get());
    if (FitnessDevice* device = FitnessDevice::Instance())
        device->GameEnd();
}

void GameUI::Start() {
    // Just beyond the right edge, until the warm-up slides it across.
    if (GameObject* banner = course.Get()) {
        Vector3 place = banner->transform.localPosition;
        // With a HUD 1,920 wide the banner starts at x = 1920.
        place.x = RectTransform::Of(gameObject()).rect().width;
        RectTransform::Of(*banner).SetLocalPosition(place);
    }
}

void GameUI::onSize() {
    if (GameObject* rank = gamerank.Get())
        RectTransform::Of(*rank).SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 647);
}

void GameUI::OnDisable() {
    // Deactivated by the kick-off (or destroyed): nothing of this ride may run on.
    stopRoutines();
}

void GameUI::OnDestroy() {
    stopRoutines();
    subscriptions.Clear();
    ResourcesLoader::UnloadAsset(tasks);
    tasks.clear();
    gameExit.Release();
    roleAddress.Release();
    UIView::OnDestroy();
}

// Reached from OnDisable, OnDestroy and beforeEndGame, so it may run more than once for the same
// HUD. Setting isStopped matters as much as the cancelling: events can still arrive while the
// subscriptions live, and handlers such as onWarm, onReady and onFinish check it before they start
// new work.
void GameUI::stopRoutines() {
    isStopped = true;
    StopAllCoroutines();
    if (Engine::HasCurrent()) {
        Engine::Current().GetTimers().Cancel(pauseTimer);
        Engine::Current().GetTimers().Cancel(clockTimer);
    }
    Tweens::Kill(gameObject());
}

// True once the result is due, and at any time in a training ride.
bool GameUI::beforePopInvite() { return gameFinished || ControllerType() == GameType::Training; }

void GameUI::onAddRole(GameRole& rider) {
    ResourceManager* resources = ResourceManager::Instance();
    // Video rides get no tags over their riders.
    if (IsVideoRide() || !resources)
        return;
    resources->LoadPrefab("CommonUI", "Rider", Guarded(this, &GameUI::onRiderTemplate, Ref<GameRole>(&rider)));
}

void GameUI::onRiderTemplate(Ref<GameRole> rider, std::shared_ptr<const ViewTemplateAsset> asset, LoadTaskHandle task) {
    // Noted before the checks, so OnDestroy can hand it back whether or not a tag is made.
    tasks.push_back(task);
    GameRole* tagged = rider.Get();
    if (!asset || !tagged) {
        if (!asset)
            Log::Error("the rider tag template cannot be loaded");
        return;
    }
    Result<std::shared_ptr<const ViewTemplate>> tagView = ViewTemplateCache::Get(asset, "CommonUI/Rider");
    Result<GameObject*> made =
        tagView ? ViewInstantiator::Instantiate(**tagView, &gameObject()) : Result<GameObject*>(tagView.error());
    Rider* tag = made ? (*made)->GetComponent<Rider>() : nullptr;
    if (!tag) {
        Log::Error("the rider tag cannot be made");
        return;
    }
    // The tag is made under the HUD, so turn and scale are reset before it starts to follow its
    // rider.
    tag->gameObject().transform.localRotation = Quaternion::Identity();
    tag->gameObject().transform.localScale = Vector3::One();
    tag->SetTarget(*tagged);
}

// Hides by transparency, or by a scale of 0 without a canvas group, and leaves the object active.
// Deactivating it would run OnDisable, which stops the coroutines and timers for good, while a
// paused or finished ride still needs them. A transparent HUD must also let touches through, hence
// the two other switches of the group.
void GameUI::SetShown(bool isShown) {
    hidden = !isShown;
    if (CanvasGroup* group = canvas.Get()) {
        group->alpha = isShown ? 1 : 0;
        group->interactable = isShown;
        group->blocksRaycasts = isShown;
    } else {
        gameObject().transform.localScale = isShown ? Vector3{1, 1, 1} : Vector3{0, 0, 0};
    }
}

void GameUI::onCameraType() {
    GameController* controller = GameController::Instance();
    Text* label = viewValue.Get();
    if (label && controller && controller->RideCamera())
        label->SetText(ToString(controller->RideCamera()->Type()));
}

void GameUI::onWarm() {
    if (isStopped)
        return;
    // The label would otherwise stay at the template's text until the first camera change.
    onCameraType();
    const GameType type = ControllerType();
    ComponentExtension::SetActive(view.Get(), !IsVideoRide() && type != GameType::FTP);
    // A video ride fades the cover out over several frames; other rides drop it at once.
    if (IsVideoRide()) {
        SetShownObject(minMap.Get(), false);
        SetShownObject(gamerank.Get(), false);
        StartCoroutine(hideMask());
    } else if (Image* cover = mask.Get()) {
        SetShownObject(&cover->gameObject(), false);
    }
    if (Text* digits = countDown.Get())
        digits->SetText("");
    SetShownObject(gamerank.Get(), false);
    SetShownObject(CourseReachHint.Get(), false);
    SetShownObject(ranking.Get(), false);
    // Pausing is not offered before the count-down has ended.
    ComponentExtension::Deactive(pause.Get());
    GameController* controller = GameController::Instance();
    AbstractGame* mode = controller ? controller->game() : nullptr;
    runBanner(mode ? mode->Name() : std::string());
    notifyGameWarm.Raise();
}

// Slides the ride's name in from the right and out to the left. With a HUD 1,920 wide the banner
// goes from x = 1920 to 0, stands there for BANNER_DELAY, then goes on to -1920. This relies on
// Start having placed it one width to the right.
void GameUI::runBanner(const std::string& name) {
    GameObject* banner = course.Get();
    if (Text* label = courseValue.Get())
        label->SetText(name);
    if (!banner)
        return;
    const float width = RectTransform::Of(gameObject()).rect().width;
    Vector3 in = banner->transform.localPosition;
    in.x -= width;
    // The tween can outlast the banner or the HUD, so its end looks both up again instead of
    // keeping plain pointers.
    Ref<GameObject> held(banner);
    Ref<GameObject> self(&gameObject());
    Tweens::LocalMove(*banner, in, BANNER_TRAVEL).SetDelay(BANNER_DELAY).SetEase(Ease::Linear).OnComplete([held, self] {
        GameObject* moved = held.Get();
        GameObject* hud = self.Get();
        if (!moved || !hud)
            return;
        Vector3 out = moved->transform.localPosition;
        out.x -= RectTransform::Of(*hud).rect().width;
        Tweens::LocalMove(*moved, out, BANNER_TRAVEL).SetDelay(BANNER_DELAY);
    });
}

// Takes one step of transparency per frame, so the fade's length depends on the frame rate. The
// mask is looked up anew each round, and the loop ends quietly if it has gone.
Task GameUI::hideMask() {
    while (Image* cover = mask.Get()) {
        Color shade = cover->color();
        shade.a = std::clamp(shade.a - MASK_FADE_STEP, 0.0f, 1.0f);
        cover->SetColor(shade);
        if (shade.a <= 0) {
            SetShownObject(&cover->gameObject(), false);
            co_return;
        }
        co_await EndOfFrame();
    }
}

void GameUI::onReady() {
    if (isStopped)
        return;
    onCameraType();
    const GameType type = ControllerType();
    SetShownObject(gamerank.Get(), type != GameType::FTP && !IsCourse(type) && !IsVideoRide());
    SetShownObject(CourseReachHint.Get(), IsCourse(type));
    SetShownObject(ranking.Get(), type == GameType::Grade || IsRoomRace(type));
    // Ready may come more than once; wiring again would add further listeners to the same buttons.
    if (!areButtonsWired) {
        areButtonsWired = true;
        UITool::AddButtonClickLisitener(view.Get(), [this] { onChangeView(); });
        UITool::AddButtonClickLisitener(pause.Get(), [this] { onPauseClick(); });
        UITool::AddButtonClickLisitener(ai.Get(), [this] { onAiEnabled(); });
    }
    StartCoroutine(CountDown());
    Engine::Current().GetTimers().Cancel(clockTimer);
    // Ticks ten times a second although the handler is named for the second: everySecond sorts out
    // the repeats itself, so a new second is noticed within about 0.1 s.
    clockTimer = Engine::Current().GetTimers().Every(*this, 0.1f, [this] { everySecond(); });
    notifyGameReady.Raise();
}

Task GameUI::CountDown() {
    const GameType type = ControllerType();
    int count = GameController::PREPARE_COUNT_DOWN;
    // Room races share one start, so the time already gone is taken off: a rider who comes in 4
    // seconds late counts 4 fewer. The floor of 0 lets a latecomer skip the loop and ride at once.
    if (IsRoomRace(type))
        if (DataHandler* hub = DataHandler::Instance())
            count =
                static_cast<int>(std::max(0.0f, GameController::PREPARE_COUNT_DOWN - hub->ChampionData().GameTime()));
    Text* digits = countDown.Get();
    // In these video rides the digits are made fully transparent, so the count runs unseen.
    if (digits && IsVideoRide() && (type == GameType::FTP || IsCourse(type))) {
        Color clear = digits->color();
        clear.a = 0;
        digits->SetColor(clear);
    }
    ComponentExtension::Deactive(pause.Get());
    ComponentExtension::SetActive(countDown.Get(), count > 0);
    FitnessDevice* device = FitnessDevice::Instance();
    if (count <= 2 && device)
        device->GameStart(type);
    while (count > 0) {
        if (count == GameController::PREPARE_COUNT_DOWN)
            if (FitnessDevice* bike = FitnessDevice::Instance())
                bike->GameStart(type);
        // Digits appear for the last three seconds only, and not at all in FTP.
        if (Text* shown = countDown.Get())
            shown->SetText(count > 3 || type == GameType::FTP ? std::string() : std::to_string(count));
        Trace::Linef("hud count-down {}", count);
        co_await WaitForSeconds(1);
        --count;
    }
    ComponentExtension::Deactive(countDown.Get());
    // From here on the rider can pause, as the ride is under way.
    ComponentExtension::Active(pause.Get());
    if (type == GameType::Training) {
        ComponentExtension::Active(ai.Get());
        showAiLabel();
    }
    BulletUI::Open(gameObject(), type);
    Trace::Line("hud count-down over: riding");
    pauseStep();
    Engine::Current().GetTimers().Cancel(pauseTimer);
    pauseTimer = Engine::Current().GetTimers().Every(*this, PAUSE_STEP_EVERY, [this] { pauseStep(); });
    notifyGameStart.Raise();
}

void GameUI::pauseStep() {
    // The fade group's requests do nothing in this edition: the pause button keeps its look.
}

// Writes the mode's present state, so it has to be called after each change of it. The text is
// looked up as the button's child "Label"; without it, or without a ride, nothing is written.
void GameUI::showAiLabel() {
    GameController* controller = GameController::Instance();
    AbstractGame* mode = controller ? controller->game() : nullptr;
    Button* button = ai.Get();
    GameObject* labelObject = button ? button->gameObject().FindChild("Label") : nullptr;
    Text* label = labelObject ? labelObject->GetComponent<Text>() : nullptr;
    if (!label || !mode)
        return;
    const bool isAuto = mode->AutoLoadLevel();
    label->SetText(isAuto ? AUTO_TEXT : MANUAL_TEXT);
    label->SetColor(isAuto ? AUTO_COLOR : Color::White());
}

void GameUI::onChangeView() {
    ClickSound();
    if (GameController* controller = GameController::Instance())
        if (GameCamera* camera = controller->RideCamera())
            camera->ChangeView();
}

void GameUI::onAiEnabled() {
    ClickSound();
    GameController* controller = GameController::Instance();
    AbstractGame* mode = controller ? controller->game() : nullptr;
    if (!mode)
        return;
    mode->SetAutoLoadLevel(!mode->AutoLoadLevel());
    showAiLabel();
}

// Holds the trainer and the ride's time, then hides the HUD and asks for the dialog. A finished
// ride cannot be paused, as its result is on the way, unless that result could not be made: then
// this button is the rider's way out.
void GameUI::onPauseClick() {
    if (isStopped || (gameFinished && !isResultMissing))
        return;
    // In every room status: whatever the room service sends, the rider can leave the ride.
    ClickSound();
    if (FitnessDevice* device = FitnessDevice::Instance())
        device->Pause();
    if (GameController* controller = GameController::Instance())
        controller->SetTimeScale(0);
    SetShown(false);
    Trace::Line("hud paused");
    LoadView<GamePauseUI>(RIDE_BRANCH, "GamePauseUI", std::function<void(GamePauseUI*)>([this](GamePauseUI* dialog) {
                              if (!dialog) {
                                  // Without the dialog the rider could never carry on.
                                  Log::Error("the pause dialog cannot be made; the ride goes on");
                                  onPauseCancel();
                                  return;
                              }
                              // Back leads to resume. Quit leaves the ride held, because another
                              // question may follow.
                              subscriptions.Add(dialog->onCancel.Subscribe([this] { onPauseCancel(); }));
                              subscriptions.Add(dialog->onConfirm.Subscribe([this] { onPauseConfirm(); }));
                              if (BulletScreenData* comments = BulletScreenData::Instance())
                                  comments->Pause();
                          }),
                          -1, false);
    notifyPauseClick.Raise();
}

// Undoes every step of onPauseClick. The exit paths call it too, when the rider declines or the
// exit fails.
void GameUI::resume() {
    if (FitnessDevice* device = FitnessDevice::Instance())
        device->Resume();
    if (GameController* controller = GameController::Instance())
        controller->SetTimeScale(1);
    if (BulletScreenData* comments = BulletScreenData::Instance())
        comments->Resume();
    SetShown(true);
    Trace::Line("hud resumed");
}

void GameUI::onPauseCancel() {
    resume();
    notifyPauseCancel.Raise();
}

// The pause dialog already served as the exit question in FTP; other types ask once more. Time
// stays stopped while that second dialog is open.
void GameUI::onPauseConfirm() {
    if (ControllerType() == GameType::FTP) {
        onExitConfirm();
        return;
    }
    LoadView<GameExitUI>(RIDE_BRANCH, "GameExitUI", std::function<void(GameExitUI*)>([this](GameExitUI* dialog) {
                             if (!dialog) {
                                 Log::Error("the exit dialog cannot be made; the ride goes on");
                                 onExitCancel();
                                 return;
                             }
                             subscriptions.Add(dialog->onCancel.Subscribe([this] { onExitCancel(); }));
                             subscriptions.Add(dialog->onConfirm.Subscribe([this] { onExitConfirm(); }));
                         }),
                         -1, false);
}

void GameUI::onExitConfirm() {
    Trace::Line("hud exit confirmed");
    // A finished ride has nothing left to quit. This is the case of the missing result screen,
    // where pause and quit lead here.
    if (gameFinished) {
        leaveRide();
        return;
    }
    // The HUD does not close here: onQuit either leaves the ride or shows the result.
    if (GameController* controller = GameController::Instance())
        controller->Quit();
    if (BulletScreenData* comments = BulletScreenData::Instance())
        comments->Clear();
    notifyExitConfirm.Raise();
}

void GameUI::onExitCancel() {
    resume();
    notifyExitCancel.Raise();
}

// A refused exit shows the server's message and lets the ride go on. A granted one leaves the ride
// only if the user's ride is already over.
void GameUI::onGameExit(bool success, const std::string& message) {
    if (!success) {
        ConfirmUI::Show(message, "", {}, ConfirmUI::OK_TEXT, {});
        onExitCancel();
        return;
    }
    GameController* controller = GameController::Instance();
    GameRole* user = controller ? controller->User() : nullptr;
    if (user && user->isOver != 0)
        leaveRide();
}

void GameUI::OnHeartbeat(const Messages::M0414_HeartbeatResp& resp) {
    // Every heartbeat pushes back the moment at which CheckNetwork gives up.
    keepAlive = Clocks::RealNow();
    if (resp.roleid() == 0) {
        Trace::Line("hud off: the account is in use elsewhere");
        // Deactivating runs OnDisable, so the coroutines and timers end here as well.
        gameObject().SetActive(false);
    }
}

void GameUI::OnRoleAddress(const Messages::M0409_RoleAddressResp&) {
    // This answer counts as a sign of life too, even on a HUD that is already stopped.
    keepAlive = Clocks::RealNow();
    if (isStopped)
        return;
    DataHandler* hub = DataHandler::Instance();
    // The race has ended without this rider, so the one answer offered is to leave.
    if (hub && hub->ChampionData().Status() > GameStatus::Playing)
        ConfirmUI::Show(RACE_OVER_MESSAGE, "", {}, ConfirmUI::OK_TEXT, Guarded(this, &GameUI::onResultConfirm));
}

// Watches a room race for silence: it sleeps until the last answer is older than keepAliveSeconds,
// then asks whether to leave or to retry. One watch raises at most one dialog, since the coroutine
// ends there; a retry starts a fresh watch. Other ride types end it at once.
Task GameUI::CheckNetwork() {
    if (!IsRoomRace(ControllerType()) || gameFinished)
        co_return;
    // Starts the allowance anew, or a retry would find the old silence and ask again immediately.
    keepAlive = Clocks::RealNow();
    const auto bound = std::chrono::duration<float>(keepAliveSeconds);
    co_await WaitUntil([this, bound] { return gameFinished || Clocks::RealNow() - keepAlive > bound; });
    // The wait also ends when the ride finishes, which is no reason for the dialog.
    if (gameFinished)
        co_return;
    Trace::Line("hud network dialog");
    ConfirmUI::Show(NETWORK_MESSAGE, EXIT_TEXT, Guarded(this, &GameUI::onExitConfirm), RETRY_TEXT,
                    Guarded(this, &GameUI::startNetworkWatch), [](ConfirmUI* dialog) {
                        if (dialog)
                            dialog->WatchRoleAddress(UDPClient::onRoleAddress);
                    });
}

void GameUI::startNetworkWatch() {
    if (isStopped)
        return;
    // The previous watch has to end first, or two of them could each open a dialog.
    StopCoroutine(networkWatch);
    networkWatch = StartCoroutine(CheckNetwork());
}

void GameUI::stopNetworkWatch() {
    StopCoroutine(networkWatch);
    networkWatch = {};
}

// In a team race the user's own first finish opens the result without waiting for the rest of the
// field; finishes of other riders change nothing here.
void GameUI::onRoleFinish(GameRole& rider, bool isFirst) {
    GameController* controller = GameController::Instance();
    if (isFirst && controller && controller->gameType() == GameType::TeamPK && &rider == controller->User())
        StartCoroutine(ShowResult(FINISH_RESULT_DELAY));
}

void GameUI::onStepChange(bool real, int stepNumber) {
    if (real)
        Trace::Linef("hud course step {}", stepNumber);
}

void GameUI::onFinish() {
    if (FitnessDevice* device = FitnessDevice::Instance())
        device->GameEnd();
    // A late answer to an exit request must not act on a finished ride. This and the two steps
    // around it run even on a stopped HUD.
    gameExit.Release();
    stopNetworkWatch();
    if (isStopped)
        return;
    // Writes the final figures once more, because the clock that normally traces them is cancelled
    // below.
    traceReadouts();
    Trace::Line("hud finish");
    // The readouts end with the ride; the result screen tells the rest.
    Engine::Current().GetTimers().Cancel(clockTimer);
    clockTimer = {};
    // FTP goes to its result at once; the other types leave the finish in view for a moment.
    StartCoroutine(ShowResult(ControllerType() == GameType::FTP ? 0 : FINISH_RESULT_DELAY));
}

// Leaving early costs the rider of a room race the result screen; in other rides the result opens
// without a delay.
void GameUI::onQuit() {
    stopNetworkWatch();
    if (FitnessDevice* device = FitnessDevice::Instance())
        device->GameEnd();
    if (isStopped)
        return;
    if (IsRoomRace(ControllerType())) {
        leaveRide();
        return;
    }
    SetShown(false);
    StartCoroutine(ShowResult(0));
}

void GameUI::onLost() {
    // The ride may be lost before the warm-up has removed the cover.
    if (Image* cover = mask.Get())
        SetShownObject(&cover->gameObject(), false);
    ConfirmUI::Show(LOST_MESSAGE, "", {}, LEAVE_TEXT, Guarded(this, &GameUI::leaveRide));
}

// Opens the result screen of the ride's type, after an optional delay in which the HUD stays
// visible.
Task GameUI::ShowResult(float delay) {
    // Both steps come before the wait: from now on a role address no longer raises the race-over
    // message, the pause button is dead and a running network watch ends.
    roleAddress.Release();
    gameFinished = true;
    if (delay > 0)
        co_await WaitForSeconds(delay);
    SetShown(false);
    const GameType type = ControllerType();
    const char* screen = ResultScreen(type);
    if (!screen)
        co_return;
    // The friend state is updated for the types that are neither FTP nor room races.
    if (type != GameType::FTP && !IsRoomRace(type))
        if (DataHandler* hub = DataHandler::Instance())
            hub->UpdateFriendState(static_cast<std::int32_t>(type), 0, {});
    Trace::Linef("hud result screen: {}", screen);
    LoadView(
        RIDE_BRANCH, screen,
        [this, type, screen](GameObject* shown) {
            if (!shown) {
                // The rider keeps the HUD, whose pause and quit then lead out of the ride.
                Log::Error("the result screen {} cannot be made; the HUD leads out instead", screen);
                // Opens the guard in onPauseClick, which otherwise ignores the button after the
                // finish.
                isResultMissing = true;
                SetShown(true);
                return;
            }
            if (GameResultUI* result = shown->GetComponent<GameResultUI>()) {
                result->ShowResult();
                if (const std::string figures = result->Figures(); !figures.empty())
                    Trace::Linef("hud result: {}", figures);
            }
            // Raised before the HUD closes itself, so listeners still find it. In the other types
            // the HUD stays behind the result, hidden.
            onResultOpened.Raise(*shown);
            if (type == GameType::FTP)
                Close();
        },
        0, type == GameType::TeamPK);
}

void GameUI::onResultConfirm() {
    leaveRide();
    notifyExitConfirm.Raise();
}

// Id 0 stands for no rider and means leaving. Any other id turns the HUD back on, now for the
// rider being watched.
void GameUI::onObserve(std::int64_t roleId) {
    if (roleId == 0) {
        onResultConfirm();
        return;
    }
    // The controller lives below the screens; the HUD hands it the rider to watch.
    if (GameController* controller = GameController::Instance())
        controller->onRoleSelected(roleId);
    startNetworkWatch();
    SetShown(true);
}

void GameUI::onRowObserve(std::int64_t roleId) {
    // The controller lives below the screens; the board's rows reach it through the HUD.
    if (GameController* controller = GameController::Instance())
        controller->onRoleSelected(roleId);
}

void GameUI::beforeEndGame() {
    stopRoutines();
    // The ride's scenes go: so does its display.
    Close();
}

void GameUI::leaveRide() {
    Trace::Line("hud leaves the ride");
    EndGame(HomeTask::Task::None);
    // The ride may be left from a pause, where time stands at 0; without this it would stay
    // stopped afterwards.
    if (GameController* controller = GameController::Instance())
        controller->SetTimeScale(1);
    Close();
}

// The clock's tick, ten times a second. Load level changes are looked for on each tick while
// riding, the rest once per whole second: at a game time of 12.34 the second is 12, and later
// ticks up to 12.99 return early.
void GameUI::everySecond() {
    GameController* controller = GameController::Instance();
    if (!controller || !controller->isPlaying())
        return;
    traceLoadLevel();
    const int second = static_cast<int>(std::floor(controller->GameTime()));
    if (second == tracedSecond)
        return;
    tracedSecond = second;
    // The readouts show this frame's state, the same the trace line and the picture are made of.
    HudReadout::RefreshAll();
    traceReadouts();
    // A picture waits for the counting labels to reach the values the trace names.
    if (second >= snapshotSecond + SNAPSHOT_EVERY && ScreenSnapshot::UnsettledCount() == 0) {
        snapshotSecond = second;
        ScreenSnapshot::Mark(fmt::format("ride-{:05d}s", second));
    }
}

void GameUI::traceReadouts() {
    if (GameController::Instance())
        Trace::Line(HudFigures::ReadoutLine());
}

// Writes a line only when the level differs from the last one traced, so a steady load does not
// fill the trace.
void GameUI::traceLoadLevel() {
    const HudFigures::LoadLevel asked = HudFigures::AskedLoadLevel();
    if (asked.level == tracedLoadLevel)
        return;
    tracedLoadLevel = asked.level;
    Trace::Linef("hud load level {}: {}", asked.level, asked.terms);
}
