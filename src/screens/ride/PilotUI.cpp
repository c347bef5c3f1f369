/*
 * Runs the coach's video and hint bubble from ride events. Init builds the video's address and
 * prepares it, onGameWarm starts playback, and a repeating check then hands the player the
 * position that matches the ride clock. Whether the video panel is active is the state the methods
 * share: it decides if the loading sign shows, if pause and resume touch the player, and if a
 * course step may bring up a hint instead. Init has to come before the warm-up event, because an
 * empty address keeps the video from starting.
 */
#include "screens/ride/PilotUI.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/audio/VideoPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "platform/ui/ViewBinder.h"
#include "playback/SoundManager.h"
#include "playback/VideoController.h"
#include "ride/AbstractGame.h"
#include "ride/GameController.h"
#include "screens/ride/GamePauseUI.h"
#include "screens/ride/GameUI.h"
#include "server/ConfigManager.h"
#include "server/CourseDataConfig.h"
#include "server/SmallConfigs.h"
#include "ui/ComponentExtension.h"
#include "ui/UIViewRoot.h"

namespace {

// The modes in which the warm-up starts the video; in other modes onGameWarm hides the panel.
bool IsCoached(GameType type) {
    return type == GameType::FTP || type == GameType::Course || type == GameType::DiyCourse;
}

} // namespace

bool PilotUI::HasCoach() {
    GameController* controller = GameController::Instance();
    return controller && (controller->Coach() || controller->pilotID() > 0);
}

void PilotUI::BindFields(ViewBinder& binder) {
    UIView::BindFields(binder);
    binder.Bind("video", video);
    binder.Bind("loading", loading);
    binder.Bind("hint", hint);
}

void PilotUI::Awake() {
    UIView::Awake();
    // The player lives on the video panel; the template need not name the engine's parts.
    if (GameObject* panel = video.Get()) {
        // Both parts are added before checkPrepared and Init look for the player, so a panel
        // without them still gets a working one.
        if (!panel->GetComponent<VideoPlayer>())
            panel->AddComponent<VideoPlayer>();
        if (!panel->GetComponent<VideoController>())
            panel->AddComponent<VideoController>();
    }
    onSize();
    subscriptions.Add(UIViewRoot::beforeEndGame.Subscribe([this] { Close(); }));
    subscriptions.Add(GamePauseUI::PilotVideoActive.Subscribe([this](bool isOn) { onPilotVideoActive(isOn); }));
    subscriptions.Add(GameUI::notifyGameWarm.Subscribe([this] { onGameWarm(); }));
    subscriptions.Add(GameUI::notifyPauseClick.Subscribe([this] { onPause(); }));
    subscriptions.Add(GameUI::notifyPauseCancel.Subscribe([this] { onResume(); }));
    subscriptions.Add(GameUI::notifyExitCancel.Subscribe([this] { onResume(); }));
    subscriptions.Add(GameUI::notifyExitConfirm.Subscribe([this] { Close(); }));
    subscriptions.Add(GameController::onFinish.Subscribe([this] { onFinish(); }));
    subscriptions.Add(AbstractGame::onStepChange.Subscribe([this](const Configs::CourseStepConfig* step,
                                                                  const Configs::CourseStepConfig*,
                                                                  bool real) { onStepChange(step, real); }));
    ComponentExtension::Deactive(loading.Get());
    ComponentExtension::Deactive(hint.Get());
    // Called once directly, since the timer's first tick comes a second later and the loading sign
    // was just switched off.
    checkPrepared();
    preparedTimer = Engine::Current().GetTimers().Every(*this, 1, [this] { checkPrepared(); });
}

void PilotUI::OnDestroy() {
    subscriptions.Clear();
    Timers& timers = Engine::Current().GetTimers();
    // checkStart creates checkTimer when it fires, so either of the two may be the pending one and
    // both are cancelled.
    for (TimerId timer : {reportTimer, preparedTimer, checkTimer, checkStart})
        timers.Cancel(timer);
    UIView::OnDestroy();
}

void PilotUI::onSize() {
    if (GameObject* panel = video.Get()) {
        RectTransform& rect = RectTransform::Of(*panel);
        // Only x is reset to 0; the panel keeps its vertical place.
        rect.SetAnchoredPosition({0, rect.anchoredPosition().y});
    }
}

VideoController* PilotUI::Player() const {
    // The player is looked up on every call and is null without a panel, so callers test the
    // result.
    GameObject* panel = video.Get();
    return panel ? panel->GetComponent<VideoController>() : nullptr;
}

bool PilotUI::IsVideoShown() const {
    GameObject* panel = video.Get();
    return panel && panel->activeSelf();
}

double PilotUI::MatchingPosition() {
    GameController* controller = GameController::Instance();
    if (!controller)
        return 0;
    // The video starts with the warm-up, ahead of the ride clock, so the time before the clock is
    // added. With a warm time of 60 and a countdown of 5, ride second 10 matches video second 75.
    return controller->GameTime() + controller->WarmTime() + GameController::PREPARE_COUNT_DOWN;
}

void PilotUI::checkPrepared() {
    VideoController* player = Player();
    // A missing player counts as not prepared, so an active panel without one keeps the loading
    // sign.
    ComponentExtension::SetActive(loading.Get(), IsVideoShown() && !(player && player->IsPrepared()));
}

void PilotUI::Init(GameType gameType, std::int64_t gameID, std::int64_t pilotID, std::function<void(float)> callback) {
    ConfigManager* store = ConfigManager::Instance();
    const Configs::PilotConfig* coach = store ? store->GetPilot(pilotID) : nullptr;
    const Configs::PathConfig* path = store ? store->getPath(gameType, gameID) : nullptr;
    // A missing route ends here as well as a missing coach. The callback runs before Init returns,
    // so the caller must be ready for it by then.
    if (!coach || !path) {
        videoAddress.clear();
        ComponentExtension::Deactive(video.Get());
        if (callback)
            callback(1);
        return;
    }
    // Coach 7 on a route whose data is "r3" gives "7/r3.mp4".
    videoAddress = fmt::format("{}/{}.mp4", coach->ID(), path->Data());
    Log::Info("coach video {}", videoAddress);
    ComponentExtension::Active(video.Get());
    if (VideoController* player = Player()) {
        player->Stop();
        player->SetPlayOnAwake(false);
        player->SetLooping(false);
        subscriptions.Add(player->loopPointReached.Subscribe([this] { onVideoEnd(); }));
        player->SetUrl(videoAddress);
        player->Prepare();
    }
    onProgress = std::move(callback);
    reports = 0;
    // A repeated Init restarts the count; with the old timer still running, reports would rise
    // twice a second.
    Engine::Current().GetTimers().Cancel(reportTimer);
    // The loading view moves on whether or not the video has prepared.
    reportTimer = Engine::Current().GetTimers().Every(*this, 1, [this] { report(); });
}

void PilotUI::report() {
    ++reports;
    // The fifth tick cancels the timer and still reports below, so the last value is 5 / 5 = 1.
    if (reports >= PREPARE_REPORTS)
        Engine::Current().GetTimers().Cancel(reportTimer);
    if (onProgress)
        onProgress(static_cast<float>(reports) / PREPARE_REPORTS);
}

void PilotUI::onGameWarm() {
    GameController* controller = GameController::Instance();
    // The address is empty when Init found no coach or route, or has not run.
    if (!controller || !HasCoach() || videoAddress.empty())
        return;
    const bool isShown = IsCoached(controller->gameType());
    ComponentExtension::SetActive(video.Get(), isShown);
    if (!isShown)
        return;
    if (VideoController* player = Player())
        player->Play();
    Trace::Line("coach video playing");
    Timers& timers = Engine::Current().GetTimers();
    timers.Cancel(checkStart);
    // The first check comes 1 s after the start and the repeating timer begins only then, so
    // checks fall at about 1, 6 and 11 s.
    checkStart = timers.Once(*this, CHECK_TIME_FIRST, [this] {
        CheckTime();
        checkTimer = Engine::Current().GetTimers().Every(*this, CHECK_TIME_EVERY, [this] { CheckTime(); });
    });
}

void PilotUI::CheckTime() {
    GameController* controller = GameController::Instance();
    VideoController* player = Player();
    // While the ride clock stands at 0 the video is left to run freely; matching begins once the
    // clock moves.
    if (IsVideoShown() && player && controller && controller->GameTime() > 0)
        player->CheckTime(MatchingPosition());
}

void PilotUI::onPause() {
    if (VideoController* player = Player(); player && IsVideoShown())
        player->Pause();
    // Zero scale hides the whole overlay but leaves the video panel active, so IsVideoShown still
    // answers true and onResume can restart the player.
    gameObject().transform.localScale = {0, 0, 0};
}

void PilotUI::onResume() {
    if (VideoController* player = Player(); player && IsVideoShown())
        player->Play();
    gameObject().transform.localScale = {1, 1, 1};
}

void PilotUI::onFinish() {
    GameController* controller = GameController::Instance();
    // Other modes keep the overlay after the finish; it closes when the ride is left or the exit
    // confirmed.
    if (controller && controller->gameType() == GameType::FTP)
        Close();
}

void PilotUI::onVideoEnd() {
    Log::Info("VideoController.OnPrepareCompleted ======");
    // With the panel inactive IsVideoShown turns false, so later course steps can show their
    // hints.
    ComponentExtension::Deactive(video.Get());
}

void PilotUI::onPilotVideoActive(bool isOn) {
    ComponentExtension::SetActive(video.Get(), isOn);
    VideoController* player = Player();
    if (!player)
        return;
    GameController* controller = GameController::Instance();
    if (!isOn)
        player->Pause();
    else if (controller && controller->GameTime() > 0)
        player->Play(std::max(0.0, MatchingPosition()));
    else
        player->Play();
    // The sound of track 0 goes on and off with the panel.
    player->SetDirectAudioMute(0, !isOn);
}

void PilotUI::onStepChange(const Configs::CourseStepConfig* step, bool real) {
    GameController* controller = GameController::Instance();
    const Configs::HintConfig* said = step ? step->Hint() : nullptr;
    // A hint needs a real step change, a step that has one, a hidden video and a ride that is not
    // a video game.
    if (!step || !real || !said || IsVideoShown() || !controller || controller->VideoGame())
        return;
    GameObject* bubble = hint.Get();
    if (!bubble)
        return;
    if (GameObject* line = bubble->FindChild("txt"))
        if (Text* label = line->GetComponent<Text>())
            label->SetText(said->Desc());
    Trace::Linef("coach hint at step {}", step->Step());
    Timers& timers = Engine::Current().GetTimers();
    timers.Once(*this, HINT_IN_AFTER, [this] { slideHint(true); });
    // Both timers count from the step change. A hint with a time of 4 slides in from 1 to 1.3 s
    // and out from 5 to 6 s.
    timers.Once(*this, said->Time() + 1, [this] { slideHint(false); });
    if (SoundManager* sound = SoundManager::Instance())
        sound->Play(said->Audio());
}

void PilotUI::slideHint(bool isIn) {
    GameObject* bubble = hint.Get();
    if (!bubble)
        return;
    bubble->SetActive(true);
    const float a = RectTransform::Of(*bubble).rect().width;
    const float w = RectTransform::Of(gameObject()).rect().width;
    // Places are measured from the middle of the overlay. With a bubble 400 wide on an overlay
    // 1000 wide, outside is -700, just past the left edge at -500, and flush is -300, touching
    // that edge from within.
    const float outside = (-a - w) / 2;
    const float flush = (a - w) / 2;
    Vector3 place = bubble->transform.localPosition;
    // The start is set outright, so a slide begins at its proper end even if an earlier one was
    // cut short.
    place.x = isIn ? outside : flush;
    RectTransform::Of(*bubble).SetLocalPosition(place);
    place.x = isIn ? flush : outside;
    Tweens::LocalMove(*bubble, place, isIn ? HINT_IN_SECONDS : HINT_OUT_SECONDS).SetEase(Ease::Linear);
}
