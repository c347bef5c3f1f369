/*
 * Runs the ramp as a small state machine on the ride clock. onStart enters step 1, and UserPlay,
 * called from Update, moves on whenever the clock passes ftpTime. Cadence reports reach
 * UpdateCadence, which keeps the two time stamps that decide failure and re-tuning. Finishing and
 * quitting both lead to endTest, which runs once and has Settlement schedule the upload.
 * SendResult is static and carries the value itself, so it can outlive the mode.
 */
#include "ride/FTPGame.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "devices/FitnessDevice.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "ride/ComputerRiderQueue.h"
#include "ride/CourseRiders.h"
#include "ride/FTPCoach.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "server/ConfigManager.h"
#include "server/DataHandler.h"
#include "server/GameConfigs.h"
#include "ui/ConfirmUI.h"

namespace {

float RideClock() {
    GameController* controller = GameController::Instance();
    return controller ? controller->GameTime() : 0;
}

} // namespace

FTPGame::FTPGame() {
    // Rows 1 to 30: {watt, rpm, ftp}; row 0 starts the ramp and is never ridden.
    constexpr int RAMP[LAST_STEP][3] = {{50, 70, 90},   {60, 75, 90},   {70, 80, 90},   {80, 85, 90},   {90, 80, 90},
                                        {90, 85, 90},   {90, 90, 90},   {100, 90, 95},  {110, 90, 104}, {120, 90, 114},
                                        {130, 90, 123}, {140, 90, 126}, {150, 90, 135}, {160, 90, 144}, {170, 90, 144},
                                        {180, 90, 153}, {190, 90, 161}, {200, 90, 170}, {210, 90, 174}, {220, 90, 182},
                                        {230, 90, 190}, {240, 90, 192}, {250, 90, 200}, {260, 90, 208}, {270, 90, 216},
                                        {280, 90, 224}, {290, 90, 232}, {300, 90, 240}, {310, 90, 248}, {320, 90, 256}};
    // Its 90 is still used: EffectiveFTP credits the row before the current step, so a test that
    // fails in step 1 yields 90.
    steps[0] = StepData{0, 0, 0, 90};
    for (int i = 0; i < LAST_STEP; ++i)
        steps[static_cast<std::size_t>(i + 1)] = StepData{60, RAMP[i][0], RAMP[i][1], RAMP[i][2]};
}

const FTPGame::StepData& FTPGame::row(int step) const {
    // The clamp keeps the targets readable outside the ramp: step -1 reads row 0, and step 31, set
    // after the last one, reads row 30.
    return steps[static_cast<std::size_t>(std::clamp(step, 0, LAST_STEP))];
}

std::string FTPGame::TimeLabel() const {
    return ftpStep > 0 ? fmt::format(STEP_LABEL, std::clamp(ftpStep, 0, LAST_STEP)) : std::string(TIME_LABEL);
}

int FTPGame::TotalTime() const {
    // Both times are cut to whole seconds before subtracting: with ftpTime 60 and the clock at
    // 12.7 it shows 48. In the cool-down the clock is past ftpTime, so it stays at 0.
    return std::max(0, static_cast<int>(std::trunc(ftpTime)) - static_cast<int>(std::trunc(RideClock())));
}

void FTPGame::Awake() {
    AbstractGame::Awake();
    autoLoadLevel = false; // the mode pushes its own level at each step
    // Stays disabled until onInit enables it.
    SetEnabled(false);
}

void FTPGame::OnEnable() {
    AbstractGame::OnEnable();
    SetWind(0, 0);
}

void FTPGame::LoadGameData(std::int64_t id) {
    AbstractGame::LoadGameData(id);
    ConfigManager* store = ConfigManager::Instance();
    game = store ? store->getTraining(id) : nullptr;
    path = game ? game->Path() : nullptr;
    ftpStep = -1;
}

void FTPGame::onInit() {
    AbstractGame::onInit();
    SetEnabled(true);
    ftpStep = -1;
    GameController* controller = GameController::Instance();
    if (!controller || !AddUserAtStart(USER_LANE))
        return;
    // A video ride gets neither a coach nor computer riders.
    if (VideoGame())
        return;
    if (std::optional<NPCData> coach = CourseRiders::Coach(Type(), controller->pilotID()))
        controller->AddCoach<FTPCoach>(&*coach, COACH_LANE);
    if (CourseRiders::computer)
        gameObject().AddComponent<ComputerRiderQueue>().Fill(CourseRiders::Ambient(Type(), COMPUTER_RIDERS),
                                                             FIRST_COMPUTER_LANE);
}

void FTPGame::onStart() {
    AbstractGame::onStart();
    // The step is set before the change notices below, since the target cadence and power are read
    // from its row.
    ftpStep = 1;
    ftpTime = static_cast<float>(row(1).time);
    // Both stamps start at clock 0, so a rider who never pedals fails once the clock reaches 10 s.
    lowCadence = highCadence = 0;
    lastCadence = 0;
    obstacle = FALLBACK_LEVEL;
    OnCadenceChanged();
    OnWattChanged();
    cadenceWatch = FitnessDevice::onCandence.Subscribe([this](int cadence) { UpdateCadence(cadence); });
    pushLevel();
}

void FTPGame::OnDestroy() {
    // The ride scene went before the delayed upload: the measured FTP is sent now, not lost.
    if (Engine::HasCurrent() && Engine::Current().GetTimers().IsPending(resultTimer)) {
        Engine::Current().GetTimers().Cancel(resultTimer);
        // Passes an empty reference, so the upload's callbacks write nothing to this mode, which
        // is being destroyed.
        SendResult(EffectiveFTP(), Ref<FTPGame>());
    }
    AbstractGame::OnDestroy();
}

void FTPGame::Update() { UserPlay(); }

void FTPGame::UserPlay() {
    if (ftpStep < 1 || finished || !(RideClock() > ftpTime))
        return;
    if (ftpStep >= LAST_STEP) {
        // Moves one past the end so that EffectiveFTP credits row 30, which is 256; staying at 30
        // would credit only row 29, 248.
        ftpStep = LAST_STEP + 1;
        // Set now, not after the cool-down, so that CheckCadence cannot fail a rider who has
        // completed the ramp and UserPlay does not start a second timer.
        finished = true;
        finishTimer = Engine::Current().GetTimers().Once(*this, COOL_TIME, [this] { FinishGame(); });
        return;
    }
    // Extends the old deadline instead of counting from now, so a late frame does not lengthen the
    // test: step 1 left at 60.02 s still puts the end of step 2 at 120 s.
    ftpTime += static_cast<float>(row(ftpStep).time);
    ++ftpStep;
    OnWattChanged();
    OnCadenceChanged();
    obstacle =
        ftpStep < TABLE_FROM_STEP ? FALLBACK_LEVEL : tableLevel(TargetCadence(), static_cast<float>(TargetWatt()));
    OnObstacleChanged();
    pushLevel();
    // Restarts the steady-cadence wait for the new step. lowCadence is left alone, so a shortfall
    // carries over: 6 s short at the change leaves 4 s.
    highCadence = RideClock();
}

// lowCadence holds the last time the cadence was good enough, highCadence the last time it was
// short or changed. CheckCadence measures failure from the first, the re-tune below is measured
// from the second.
void FTPGame::UpdateCadence(int cadence) {
    const float now = RideClock();
    if (cadence >= 1)
        measured = true;
    // In the first four steps any pedalling counts as good enough, and highCadence moves with each
    // report, so no re-tune comes due.
    if (ftpStep < TABLE_FROM_STEP) {
        if (cadence >= 1)
            lowCadence = now;
        highCadence = now;
    } else {
        if (cadence >= TargetCadence())
            lowCadence = now;
        if (cadence < TargetCadence() || cadence != lastCadence)
            highCadence = now;
    }
    lastCadence = cadence;
    // Reached when the same cadence, at or above target, has been reported for 5 s: with a target
    // of 90, a steady 92 from 300 s re-tunes at 305 s.
    if (now - highCadence >= RETUNE_AFTER && ftpStep >= TABLE_FROM_STEP) {
        FitnessDevice* device = FitnessDevice::Instance();
        // A re-tune looks up what the bike measures now, whereas a step change looks up the
        // targets.
        obstacle = device ? tableLevel(device->RPM(), device->Watt()) : FALLBACK_LEVEL;
        OnObstacleChanged();
        pushLevel();
        highCadence = now;
    }
}

void FTPGame::CheckCadence() {
    if (finished)
        return;
    AbstractGame::CheckCadence();
    if (RideClock() - lowCadence >= FAIL_AFTER) {
        // Set before finishing, so later checks return early. If the cadence was last good at 200
        // s, the test ends at the first check from 210 s on.
        finished = true;
        FinishGame();
    }
}

int FTPGame::tableLevel(int cadence, float watt) {
    ConfigManager* store = ConfigManager::Instance();
    FitnessDevice* device = FitnessDevice::Instance();
    const std::string model = device ? device->DeviceType() : std::string();
    // A missing store counts as a missing table. The flag limits the warning to one for each game,
    // although this runs at each step and re-tune.
    if (!store || !store->DictFtp().Find(model)) {
        // The model comes from the server: it stays out of the log.
        if (!isNoTableLogged)
            Log::Warn("FTPGame: the bike model has no power table; the level stays {}", FALLBACK_LEVEL);
        isNoTableLogged = true;
        return FALLBACK_LEVEL;
    }
    return store->GetLoadLevel(model, cadence, watt, FALLBACK_LEVEL);
}

void FTPGame::pushLevel() {
    GameController* controller = GameController::Instance();
    FitnessDevice* device = FitnessDevice::Instance();
    // Sends the controller's Obstacle, so obstacle has to be updated before this is called.
    if (controller && device)
        device->SetLoadLevel(controller->Obstacle(), true);
}

void FTPGame::FinishGame() {
    if (GameController* controller = GameController::Instance())
        controller->Finish();
}

void FTPGame::onQuit() {
    AbstractGame::onQuit();
    endTest();
}

void FTPGame::onFinish() {
    AbstractGame::onFinish();
    endTest();
}

void FTPGame::endTest() {
    // Quitting and finishing may both arrive; a second pass would schedule a second upload.
    if (isEnded)
        return;
    isEnded = true;
    cadenceWatch.Release();
    if (Engine::HasCurrent())
        Engine::Current().GetTimers().Cancel(finishTimer);
    if (GameRole* user = User())
        user->SetSpeedWithCadence(0, 0, Type());
    Settlement(0);
}

void FTPGame::Settlement(std::int64_t) {
    if (!measured) {
        // Quitting in the warm-up or a bike that never reported: the stored FTP stays.
        Log::Info("FTPGame: the bike reported no pedalling; no FTP is sent");
        onSettlement.Raise();
        return;
    }
    // The timer id is kept so that OnDestroy can tell whether the upload is still waiting and send
    // it at once.
    resultTimer = Engine::Current().GetTimers().Once(*this, RESULT_DELAY, [this] { SetResult(); });
}

void FTPGame::SetResult() { SendResult(EffectiveFTP(), Ref<FTPGame>(this)); }

// onSettlement is raised at the end of each outcome: no hub, an answered upload, or a cancelled
// dialog. A failure alone does not raise it, because the rider may still retry.
void FTPGame::SendResult(float ftp, Ref<FTPGame> mode) {
    DataHandler* hub = DataHandler::Instance();
    if (!hub) {
        Log::Error("FTPGame: no data hub to send the FTP with");
        onSettlement.Raise();
        return;
    }
    if (mode) {
        mode->isUploading = true;
        mode->isUploadFailed = false;
    }
    hub->SetFTPResult(
        ftp,
        [mode](const std::string& text) {
            // The reference is tested again in the callbacks, since the mode may be gone by the
            // time the answer comes.
            if (mode) {
                mode->isUploading = false;
                mode->tips = text;
            }
            Trace::Line("ftp result uploaded");
            onSettlement.Raise();
        },
        [ftp, mode](const std::string&) {
            if (mode) {
                mode->isUploading = false;
                mode->isUploadFailed = true;
            }
            Trace::Line("ftp result upload failed");
            ConfirmUI::Show(
                UPLOAD_FAILED, CANCEL, [] { onSettlement.Raise(); }, RETRY, [ftp, mode] { SendResult(ftp, mode); });
        });
    // Only now: the hub has kept the value on disk before it returned.
    Trace::Line("ftp result upload");
}
