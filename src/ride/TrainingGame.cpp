/*
 * Drives a free ride from loading to upload. Loading finds the course and asks for the recorded
 * riders, onInit places the user and starts the updates, and each update either finishes the ride
 * at full progress or, without a 3D path, moves trainStep on by distance. The load level and slope
 * read that same step, or the user's terrain slope when there is none. Quitting and finishing both
 * end in one upload path that can be repeated from a dialog.
 */
#include "ride/TrainingGame.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/Guarded.h"
#include "platform/core/Random.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "ride/GameController.h"
#include "ride/GamePath.h"
#include "ride/GameRole.h"
#include "ride/TrainingNPC.h"
#include "ride/UploadBusyPanel.h"
#include "server/ConfigManager.h"
#include "server/CourseDataConfig.h"
#include "server/DataHandler.h"
#include "server/GameConfigs.h"
#include "server/PathConfig.h"
#include "server/RideResultUpload.h"
#include "ui/ConfirmUI.h"

namespace {

// Ticks of 1970-01-01 00:00:00 UTC counted from 0001-01-01.
constexpr std::int64_t UNIX_EPOCH_TICKS = 621'355'968'000'000'000;

} // namespace

std::int64_t TrainingGame::UtcTicksNow() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    // A tick is 100 nanoseconds, hence the division; one second after the Unix epoch gives
    // 621'355'968'010'000'000.
    return UNIX_EPOCH_TICKS + std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

void TrainingGame::Awake() {
    AbstractGame::Awake();
    // Stays off until onInit, so that Update cannot check progress or finish a ride that has not
    // been set up.
    SetEnabled(false);
}

void TrainingGame::LoadGameData(std::int64_t id) {
    AbstractGame::LoadGameData(id);
    ConfigManager* store = ConfigManager::Instance();
    game = store ? store->getTraining(id) : nullptr;
    path = game ? game->Path() : nullptr;
    trainStep = -1;
    if (!VideoGame())
        riders.Fetch(Type(), id, Guarded(this, &TrainingGame::onRidersFetched));
}

// The answer can come before or after onInit, so both places call Join.
void TrainingGame::onRidersFetched(bool success) {
    riders.Answered(success);
    if (GameController* controller = GameController::Instance())
        riders.Join<TrainingNPC>(*controller, 1);
}

bool TrainingGame::hasPath() const {
    GameController* controller = GameController::Instance();
    GamePath* route = controller ? controller->Path() : nullptr;
    return route && route->Valid();
}

// Gives null on a 3D path, without a script, before the start (trainStep -1) and after the last
// step (trainStep equal to the count). Obstacle and Slope then fall back to the user's terrain
// slope.
const Configs::CourseStepConfig* TrainingGame::Step() const {
    if (hasPath() || !path)
        return nullptr;
    const Configs::CourseDataConfig* script = path->Step();
    if (!script || trainStep < 0 || trainStep >= static_cast<int>(script->courseDataVos.size()))
        return nullptr;
    return &script->courseDataVos[static_cast<std::size_t>(trainStep)];
}

int TrainingGame::Obstacle() const {
    if (const Configs::CourseStepConfig* step = Step())
        return step->bodyObstacle;
    GameRole* user = User();
    if (!user)
        return 0;
    // The slope is a fraction, taken as a percentage and cut to a whole level: 0.034 gives 3,
    // while a descent gives 1 and 0.25 gives 10.
    return static_cast<int>(
        std::clamp(user->slope * 100.0f, static_cast<float>(MIN_LEVEL), static_cast<float>(MAX_LEVEL)));
}

int TrainingGame::Slope() const {
    if (const Configs::CourseStepConfig* step = Step())
        return step->pathProperty;
    GameRole* user = User();
    return user && user->slope > 0.05f ? 1 : 0;
}

void TrainingGame::onInit() {
    AbstractGame::onInit();
    SetEnabled(true);
    trainStep = -1;
    GameController* controller = GameController::Instance();
    if (!controller)
        return;
    Messages::SimpleRoomRoleInfo info = UserInfo();
    info.set_startpoint(static_cast<float>(Random::Range(0, 11)) * 0.1f);
    info.set_direction(VideoGame() ? 1 : (Random::Value() < 0.5f ? -1 : 1));
    controller->AddUser(info, 0);
    if (!VideoGame())
        riders.Join<TrainingNPC>(*controller, 1);
}

void TrainingGame::onStart() {
    AbstractGame::onStart();
    trainStep = 0;
    ShowHintInfo(Step(), nullptr, false);
}

void TrainingGame::Update() {
    GameController* controller = GameController::Instance();
    if (!controller)
        return;
    if (controller->Progress() >= 1) {
        controller->Finish();
        // Leaves at once, so that a finished ride does not move on to another step or show its
        // hint.
        return;
    }
    if (!hasPath())
        UserPlay();
}

void TrainingGame::UserPlay() {
    const Configs::CourseDataConfig* script = path ? path->Step() : nullptr;
    if (!script)
        return;
    const int count = static_cast<int>(script->courseDataVos.size());
    GameRole* user = User();
    const double ridden = user ? user->realDistance : 0;
    const int before = trainStep;
    // A loop, because one long frame can pass several steps: with limits of 500 and 800, a rider
    // at 850 goes from step 0 straight to 2, and the hint is shown once. At -1 the loop does not
    // run, so nothing advances before onStart.
    while (trainStep >= 0 && trainStep < count &&
           ridden >= script->courseDataVos[static_cast<std::size_t>(trainStep)].liveDistance)
        ++trainStep;
    if (trainStep != before)
        ShowHintInfo(Step(), nullptr, false);
}

void TrainingGame::endRide() {
    if (GameRole* user = User())
        user->SetSpeedWithCadence(0, 0, Type());
    UploadResult(UtcTicksNow());
}

void TrainingGame::onQuit() {
    AbstractGame::onQuit();
    endRide();
}

void TrainingGame::onFinish() {
    AbstractGame::onFinish();
    SetEnabled(false);
    endRide();
}

// The record is built once, here; a retry sends this same record instead of reading the ride
// again.
void TrainingGame::UploadResult(std::int64_t ticks) { SendRide(UploadRecord(ticks), Ref<TrainingGame>(this)); }

// Raises the busy flag, opens the panel and sends; the panel's closer lowers the flag through
// idle. The callbacks hold the mode as a Ref and test it before use, because the answer or a retry
// can come after the ride has ended.
void TrainingGame::SendRide(RideResultUpload::Ride ride, Ref<TrainingGame> mode) {
    if (mode)
        mode->isUploading = true;
    auto idle = [mode] {
        if (mode)
            mode->isUploading = false;
    };
    UploadBusyPanel::Open(0, idle, [mode, ride](const UploadBusyPanel::Close& settled) {
        RideResultUpload::Send(
            ride,
            [settled](const NotifiedData* reply) {
                settled();
                Trace::Line("ride result uploaded");
                ShowReward(reply ? reply->newTitleNotice : std::string(), reply ? reply->level : 0);
            },
            [settled, mode, ride](const std::string&) {
                // Settles before the dialog opens, so the panel and the busy flag are gone while
                // the user decides; a retry runs SendRide again and raises both anew.
                settled();
                Trace::Line("ride result upload failed");
                ConfirmUI::Show(UPLOAD_FAILED, CANCEL, nullptr, RETRY, [ride, mode] { SendRide(ride, mode); });
            });
    });
    // Only now: the upload has begun and its result is kept on disk.
    Trace::Line("ride result upload");
}
