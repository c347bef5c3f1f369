#include "ride/GameController.h"

#include "devices/FitnessDevice.h"
#include "loading/ResourcesLoader.h"
#include "platform/core/Awaitables.h"
#include "platform/core/Engine.h"
#include "platform/core/Task.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "ride/AbstractGame.h"

namespace {

void SetLoaderSpeed(std::int32_t speed) {
    if (ResourcesLoader* loader = ResourcesLoader::Instance())
        loader->SetSpeed(speed);
}

bool IsLoading() {
    ResourcesLoader* loader = ResourcesLoader::Instance();
    return loader && loader->LoadingCount() > 0;
}

} // namespace

void GameController::BindFields(ViewBinder&) {}

void GameController::OnDestroy() {
    SingletonBehaviour<GameController>::OnDestroy();
    Timers& timers = Engine::Current().GetTimers();
    timers.Cancel(readyTimer);
    timers.Cancel(startTimer);
}

void GameController::Update() {
    if (playing)
        gameTime += timeScale * Time::deltaTime();
}

float GameController::WarmTime() const { return mode ? mode->WarmTime() : 0; }

void GameController::InitGame(GameType gameType, std::int64_t gameId, std::int64_t pilotId) {
    if (mode) {
        Log::Warn("InitGame {} {}: a ride is already set up here", static_cast<int>(gameType), gameId);
        return;
    }
    type = gameType;
    id = gameId;
    pilot = pilotId;
    AbstractGame& added = gameObject().AddComponent<AbstractGame>();
    mode = Ref<AbstractGame>(&added);
    added.LoadGameData(gameType, gameId);
    gameTime = 0;
    ready = false;
    Trace::Linef("ride set up: type {}, game {}, pilot {}", static_cast<int>(gameType), gameId, pilotId);
    onInit.Raise();
    if (IsRoomRace(gameType)) {
        StartCoroutine(waitForScenePrepared());
        return;
    }
    readyTimer = Engine::Current().GetTimers().Once(*this, SOLO_READY_DELAY, [this] { onGameReady(); });
}

void GameController::GameReady() { onGameReady(); }

Task GameController::waitForScenePrepared() {
    SetLoaderSpeed(ResourcesLoader::RIDE_PREPARE_SPEED);
    co_await WaitWhile([] { return IsLoading(); });
    onPrepared.Raise();
    SetLoaderSpeed(ResourcesLoader::RIDE_SPEED);
}

void GameController::onGameReady() {
    if (ready)
        return;
    ready = true;
    playing = false;
    gameTime = 0;
    StartCoroutine(waitForSceneReady());
}

Task GameController::waitForSceneReady() {
    SetLoaderSpeed(ResourcesLoader::RIDE_PREPARE_SPEED);
    co_await WaitWhile([] { return IsLoading(); });
    Trace::Line("ride warm-up");
    onWarm.Raise();
    if (float warm = WarmTime(); warm > 0)
        co_await WaitForSeconds(warm - static_cast<float>(PREPARE_COUNT_DOWN));
    Trace::Line("ride ready");
    onReady.Raise();
    startTimer =
        Engine::Current().GetTimers().Once(*this, static_cast<float>(PREPARE_COUNT_DOWN), [this] { startGame(); });
    SetLoaderSpeed(ResourcesLoader::RIDE_SPEED);
}

void GameController::startGame() {
    if (FitnessDevice* device = FitnessDevice::Instance())
        device->Play();
    gameTime = 0;
    playing = true;
    Trace::Line("ride started");
    onStart.Raise();
}

void GameController::Finish() {
    if (FitnessDevice* device = FitnessDevice::Instance())
        device->End();
    Trace::Line("ride finished");
    onFinish.Raise();
}

void GameController::Quit() {
    if (FitnessDevice* device = FitnessDevice::Instance())
        device->End();
    Engine::Current().GetTimers().Cancel(startTimer);
    Trace::Line("ride left");
    onQuit.Raise();
}

void GameController::Lost() {
    Trace::Line("ride lost: the room link is gone");
    onLost.Raise();
}

void GameController::SetTimeScale(float scale) {
    timeScale = scale;
    onPause.Raise(scale == 0);
}
