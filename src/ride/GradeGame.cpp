/*
 * Runs one promotion race from loading to the uploaded result. Loading looks up the level and its
 * route and asks for the recorded riders; onInit puts the user on its lane and starts the
 * per-frame check, which ends the ride once progress reaches 1. Finishing and quitting both go
 * through endRide, which stops the user, stores the place and uploads it. The upload works on its
 * own copy of the record, so it and its retries do not depend on the mode still existing.
 */
#include "ride/GradeGame.h"

#include <algorithm>

#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "ride/GradeNPC.h"
#include "ride/TrainingGame.h"
#include "ride/UploadBusyPanel.h"
#include "server/ConfigManager.h"
#include "server/DataHandler.h"
#include "server/GameConfigs.h"
#include "ui/ConfirmUI.h"

void GradeGame::Awake() {
    AbstractGame::Awake();
    // Keeps Update from running before onInit has reset the race and enabled it.
    SetEnabled(false);
}

void GradeGame::LoadGameData(std::int64_t id) {
    AbstractGame::LoadGameData(id);
    ConfigManager* store = ConfigManager::Instance();
    game = store ? store->getGrade(id) : nullptr;
    path = game ? game->Path() : nullptr;
    if (!game)
        Log::Warn("GradeGame: no promotion level {}", id);
    riders.Fetch(Type(), id, Guarded(this, &GradeGame::onRidersFetched));
}

// The slope in whole percent, cut down and held to the level range: 0.035 gives 3, a descent gives
// MIN_LEVEL and 0.25 gives MAX_LEVEL.
int GradeGame::Obstacle() const {
    GameRole* user = User();
    if (!user)
        return 0;
    return static_cast<int>(
        std::clamp(user->slope * 100.0f, static_cast<float>(MIN_LEVEL), static_cast<float>(MAX_LEVEL)));
}

int GradeGame::RiseTerm() const {
    DataHandler* hub = DataHandler::Instance();
    const ::GradeMatch* match = hub ? hub->GradeMatch() : nullptr;
    if (match && match->LevelID() == gameID)
        return match->Condition();
    const auto* level = dynamic_cast<const Configs::GradeConfig*>(game);
    return level ? level->Condition() : 0;
}

// LEFT_RANK is 0 and so fails the lower bound; a RiseTerm of 0, when neither match nor level sets
// one, promotes nobody.
bool GradeGame::IsPromoted() const { return isCompleted && rank >= 1 && rank <= RiseTerm(); }

void GradeGame::onInit() {
    AbstractGame::onInit();
    SetEnabled(true);
    rank = LEFT_RANK;
    isCompleted = false;
    GameController* controller = GameController::Instance();
    if (!controller || !AddUserAtStart(USER_LANE))
        return;
    riders.Join<GradeNPC>(*controller, FIRST_RECORDED_LANE);
}

// The answer may come before or after onInit, so both ask for the join with the same first lane.
void GradeGame::onRidersFetched(bool success) {
    riders.Answered(success);
    if (GameController* controller = GameController::Instance())
        riders.Join<GradeNPC>(*controller, FIRST_RECORDED_LANE);
}

void GradeGame::Update() {
    GameController* controller = GameController::Instance();
    if (controller && controller->Progress() >= 1)
        controller->Finish();
}

void GradeGame::endRide(int place) {
    if (GameRole* user = User())
        user->SetSpeedWithCadence(0, 0, Type());
    rank = place;
    UploadResult(place, TrainingGame::UtcTicksNow());
}

void GradeGame::onQuit() {
    AbstractGame::onQuit();
    endRide(LEFT_RANK);
}

void GradeGame::onFinish() {
    AbstractGame::onFinish();
    GameController* controller = GameController::Instance();
    isCompleted = controller && controller->Progress() >= 1;
    // Without a controller the place is 1 but isCompleted is false, so this cannot count as a
    // promotion.
    const int place = controller ? controller->GameRank() : 1;
    // The user holds its place, so recorded riders finishing later rank after it.
    if (GameRole* user = User(); user && isCompleted)
        user->rankNo = place;
    endRide(place);
    // Ends the per-frame check, so Update does not call Finish again.
    SetEnabled(false);
}

void GradeGame::UploadResult(int place, std::int64_t ticks) {
    RideResultUpload::Ride ride = UploadRecord(ticks);
    ride.rank = place;
    send(std::move(ride), Ref<GradeGame>(this));
}

void GradeGame::send(RideResultUpload::Ride ride, Ref<GradeGame> mode) {
    if (mode)
        mode->isUploading = true;
    // The mode is tested again when this runs, because it may be gone by then.
    auto idle = [mode] {
        if (mode)
            mode->isUploading = false;
    };
    // ride is copied rather than moved: the trace line below still reads it, and the failure path
    // needs it for a retry with the same place and ticks.
    UploadBusyPanel::Open(0, idle, [mode, ride](const UploadBusyPanel::Close& settled) {
        DataHandler* hub = DataHandler::Instance();
        if (!hub) {
            settled();
            Log::Error("GradeGame: no data hub for the upload");
            return;
        }
        hub->SetCourseRating(
            ride.pathID, ride.direction, ride.comment, ride.calorie, ride.duration, ride.distance, ride.cadence,
            ride.ridingPoint, ride.degree, ride.startPoint, ride.datas, ride.gameType, ride.rank, ride.roomid,
            ride.ticks,
            [settled](const NotifiedData* reply) {
                settled();
                Trace::Line("promotion result uploaded");
                ShowReward(reply ? reply->newTitleNotice : std::string(), reply ? reply->level : 0);
            },
            [settled, ride, mode](const std::string&) {
                Trace::Line("promotion result upload failed");
                // The busy panel closes once the dialog is up (or could not be made).
                ConfirmUI::Show(
                    TrainingGame::UPLOAD_FAILED, TrainingGame::CANCEL, nullptr, TrainingGame::RETRY,
                    [ride, mode] { send(ride, mode); }, [settled](ConfirmUI*) { settled(); });
            },
            DataHandler::Refusal::Failure);
    });
    // Only now: the upload has begun and its result is kept on disk.
    Trace::Linef("promotion result upload: place {}", ride.rank);
}
