/*
 * Plays a scripted course for the user and the coach, who move through the same steps by their own
 * ride times. The step indices are -1 before the start and 0 at it; the user's index reaching the
 * step count finishes the ride. Base timers feed the scoring of each step and the cadence
 * judgement, which scales the load. Quitting or finishing first fixes whether the grade is a best,
 * then uploads a copied record that a retry can send again.
 */
#include "ride/CourseGame.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "devices/ALiNuiSDK.h"
#include "devices/FitnessDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "ride/ComputerRiderQueue.h"
#include "ride/CourseRiders.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "ride/TrainingGame.h"
#include "ride/UploadBusyPanel.h"
#include "server/ConfigManager.h"
#include "server/CourseDataConfig.h"
#include "server/GameConfigs.h"
#include "server/PathConfig.h"
#include "server/SmallConfigs.h"
#include "ui/ConfirmUI.h"

std::string CourseGame::GradeOf(float rate) { return Configs::Level(rate).Text(); }

// Rounds to the nearest whole level: level 12 at 80 percent is 9.6 and becomes 10.
int CourseGame::Scaled(int level, int percent) {
    return static_cast<int>(std::nearbyint(static_cast<float>(level * percent) * 0.01f));
}

void CourseGame::Awake() {
    AbstractGame::Awake();
    // Must follow the base call, which switches it on. The course pushes its own levels when a
    // step or a judgement changes them, so the periodic push stays off.
    autoLoadLevel = false;
    // Stays disabled until onInit, so no step is played before the ride is set up.
    SetEnabled(false);
}

void CourseGame::OnDestroy() {
    AbstractGame::OnDestroy();
    if (!Engine::HasCurrent())
        return;
    Engine::Current().GetTimers().Cancel(coolTimer);
}

void CourseGame::OnEnable() {
    AbstractGame::OnEnable();
    // Undoes the base's random roll; with level 0 the wind check returns early and adds no load.
    wind = 0;
    windLevel = 0;
}

void CourseGame::LoadGameData(std::int64_t id) {
    AbstractGame::LoadGameData(id);
    ConfigManager* store = ConfigManager::Instance();
    game = store ? store->getCourse(id) : nullptr;
    path = game ? game->Path() : nullptr;
    DataHandler* hub = DataHandler::Instance();
    lastComment = hub ? hub->GetCourseLatestRating(PathID(), GameType::Course) : std::string();
    courseStep = coachStep = -1;
    // One score for each script step. StepRate and CheckPoint index this list by courseStep
    // without checking its size, so it must be rebuilt whenever the path changes.
    stepRates.assign(static_cast<std::size_t>(stepCount()), 0.0f);
}

const Configs::CourseDataConfig* CourseGame::script() const { return path ? path->Step() : nullptr; }

int CourseGame::stepCount() const {
    const Configs::CourseDataConfig* steps = script();
    return steps ? static_cast<int>(steps->courseDataVos.size()) : 0;
}

// Null stands for no step, both before the start at -1 and past the end at stepCount(); callers
// rely on this as their range check.
const Configs::CourseStepConfig* CourseGame::stepAt(int index) const {
    if (index < 0 || index >= stepCount())
        return nullptr;
    return &script()->courseDataVos[static_cast<std::size_t>(index)];
}

int CourseGame::TotalTime() const {
    const auto* course = dynamic_cast<const Configs::CourseConfig*>(game);
    GameController* controller = GameController::Instance();
    if (!course)
        return 0;
    const int ridden = controller ? static_cast<int>(controller->GameTime()) : 0;
    // Counts down: a 600 second course at 12.7 seconds shows 588, and it stays at 0 once the time
    // is used up.
    return std::max(0, static_cast<int>(course->Time()) - ridden);
}

int CourseGame::TargetCadence() const {
    const Configs::CourseStepConfig* step = Step();
    return step ? step->cadencePRM : 0;
}

int CourseGame::Slope() const {
    const Configs::CourseStepConfig* step = Step();
    return step ? step->pathProperty : 0;
}

int CourseGame::HistoryObstacle() const { return lastComment.empty() || lastComment.front() == 'S' ? 0 : -1; }

int CourseGame::Obstacle() const {
    if (!finished) {
        const Configs::CourseStepConfig* step = Step();
        return step ? Scaled(step->bodyObstacle, obstacleRate) : 0;
    }
    const Configs::CourseDataConfig* steps = script();
    const Configs::CourseStepConfig* cool = steps ? steps->CoolStep() : nullptr;
    const Configs::CourseStepConfig* first = stepAt(0);
    // After the finish the cooling load shrinks with obstacleRate but does not drop below the
    // first step's unscaled load: a cooling level of 10 at 50 percent gives 5, and a first step of
    // 8 wins.
    return std::max(cool ? Scaled(cool->bodyObstacle, obstacleRate) : 0, first ? first->bodyObstacle : 0);
}

// The plain mean over the whole script, whatever the steps' lengths. Steps not reached count as 0,
// so rates of 1, 0.5, 0 and 0 give 0.375 when the user quits halfway.
float CourseGame::PassRate() const {
    if (stepRates.empty())
        return 0;
    float sum = 0;
    for (float rate : stepRates)
        sum += rate;
    return sum / static_cast<float>(stepRates.size());
}

float CourseGame::StepRate() const { return Step() ? stepRates[static_cast<std::size_t>(courseStep)] : 0; }

bool CourseGame::IsBest() const {
    // Once the ride has ended its answered upload stores this very grade: compare with the best
    // stored before that.
    if (bestAtEnd)
        return *bestAtEnd;
    DataHandler* hub = DataHandler::Instance();
    const std::string best = hub ? hub->GetCourseRating(PathID(), Type()) : std::string();
    // Equalling the stored level is not a new best.
    return Configs::Level::GetLevel(Comment()) > Configs::Level::GetLevel(best);
}

void CourseGame::onInit() {
    AbstractGame::onInit();
    if (ALiNuiSDK* speech = ALiNuiSDK::Instance())
        speech->JoinRoom();
    SetEnabled(true);
    courseStep = coachStep = -1;
    GameController* controller = GameController::Instance();
    if (!controller || !AddUserAtStart(1))
        return;
    // A video ride has the user alone, with no coach or ambient riders.
    if (VideoGame())
        return;
    if (std::optional<NPCData> coach = RandomCoach(); coach && CourseRiders::coach)
        CourseRiders::coach(*controller, *coach, 2);
    if (CourseRiders::computer)
        gameObject().AddComponent<ComputerRiderQueue>().Fill(RandomNPC(COMPUTER_RIDERS), FIRST_COMPUTER_LANE);
}

std::optional<NPCData> CourseGame::RandomCoach() const {
    GameController* controller = GameController::Instance();
    return CourseRiders::Coach(Type(), controller ? controller->pilotID() : 0);
}

std::vector<NPCData> CourseGame::RandomNPC(int count) const { return CourseRiders::Ambient(Type(), count); }

void CourseGame::onStart() {
    // The base runs its first checks while courseStep is still -1, so they find no step to judge.
    // The indices move to 0 only afterwards, and then the first step is announced.
    AbstractGame::onStart();
    courseStep = coachStep = 0;
    announceUser();
    ShowHintInfo(CoachStep(), NextCoachStep(), false);
}

void CourseGame::announceUser() {
    ShowHintInfo(Step(), NextStep(), true);
    // A judgement holds only for its own step. Counters and rate are reset before the event and
    // the push, or readers of Obstacle() would get the new step scaled by the old rate.
    highCadence = 0;
    obstacleRate = FULL_RATE;
    lowCadence = 0;
    OnObstacleChanged();
    pushLevel();
}

void CourseGame::pushLevel() const {
    GameController* controller = GameController::Instance();
    FitnessDevice* device = FitnessDevice::Instance();
    if (controller && device)
        device->SetLoadLevel(controller->Obstacle(), true);
}

void CourseGame::Update() {
    UserPlay();
    GameController* controller = GameController::Instance();
    if (controller && controller->Coach())
        CoachPlay();
}

// liveTime is a step's end on the ride clock, not its length. With ends at 30, 60 and 90, an
// elapsed time of 65 moves index 0 to 2 in one call, so a long frame cannot fall behind. The
// caller announces once, for the step landed on, and the index stops at stepCount().
bool CourseGame::advance(int& index, double elapsed) const {
    const int before = index;
    while (const Configs::CourseStepConfig* step = stepAt(index)) {
        if (elapsed < step->liveTime)
            break;
        ++index;
    }
    return index != before;
}

void CourseGame::UserPlay() {
    // An empty script is over at its start, so the ride still ends and uploads.
    if (isLeft || finished || courseStep < 0)
        return;
    GameRole* user = User();
    if (advance(courseStep, user ? user->costTime : 0))
        announceUser();
    if (courseStep == stepCount()) {
        // Set first, so that the next frame cannot finish again and Obstacle() already answers
        // with the cooling load when onFinish starts the cool-down.
        finished = true;
        if (GameController* controller = GameController::Instance())
            controller->Finish();
    }
}

void CourseGame::CoachPlay() {
    GameController* controller = GameController::Instance();
    GameRole* coach = controller ? controller->Coach() : nullptr;
    // The coach's hints follow its own ride time, so they may change at another moment than the
    // user's. Before the start and after the last step there is no coach step and nothing moves.
    if (CoachStep() && advance(coachStep, coach ? coach->costTime : 0))
        ShowHintInfo(CoachStep(), NextCoachStep(), false);
}

void CourseGame::CheckPoint() {
    AbstractGame::CheckPoint();
    GameController* controller = GameController::Instance();
    FitnessDevice* device = FitnessDevice::Instance();
    const Configs::CourseStepConfig* step = Step();
    // A paused ride earns nothing: the rider could otherwise hold the target with the clock stopped.
    if (!step || !device || !controller || controller->TimeScale() == 0 || !(step->stepTime > 0))
        return;
    // The base timer calls this once a second, so a full step on target adds up to about 1: 30
    // good seconds of a 40 second step give 0.75.
    if (std::abs(TargetCadence() - device->RPM()) <= ON_TARGET_RPM)
        stepRates[static_cast<std::size_t>(courseStep)] += 1.0f / step->stepTime;
}

void CourseGame::CheckCadence() {
    AbstractGame::CheckCadence();
    const Configs::CourseStepConfig* step = Step();
    // Short steps are not judged, and once a judgement has changed the rate no other follows until
    // the next step restores it.
    if (!step || step->stepTime < JUDGED_STEP || obstacleRate != FULL_RATE)
        return;
    FitnessDevice* device = FitnessDevice::Instance();
    const int cadence = device ? device->RPM() : 0;
    const int target = TargetCadence();
    if (cadence < target - ON_TARGET_RPM)
        judge(lowCadence, highCadence, LOW_RATE);
    else if (static_cast<float>(cadence) > static_cast<float>(target) * TOO_HIGH)
        judge(highCadence, lowCadence, HIGH_RATE);
    else
        lowCadence = highCadence = 0;
}

// Counts misses in one direction and clears the other count. Checks come every 0.1 seconds, so the
// load changes after JUDGE_CHECKS tenths of a second of steady missing.
void CourseGame::judge(int& counter, int& other, int rate) {
    ++counter;
    other = 0;
    if (counter < JUDGE_CHECKS)
        return;
    obstacleRate = rate;
    OnObstacleChanged();
    pushLevel();
}

// Applies one rate and schedules the next until the table is used up. It has its own timer because
// onFinish has already cancelled the base ones; OnDestroy cancels it if the scene goes first.
void CourseGame::coolDown(std::size_t stage) {
    obstacleRate = COOL_RATES[stage];
    pushLevel();
    if (stage + 1 < std::size(COOL_RATES))
        coolTimer = Engine::Current().GetTimers().Once(*this, COOL_STAGE, [this, stage] { coolDown(stage + 1); });
}

void CourseGame::endRide() {
    // Has to come before Settlement: a successful upload stores this grade, and a later comparison
    // would be with itself. The first answer is kept if the ride ends twice.
    if (!bestAtEnd)
        bestAtEnd = IsBest();
    if (ALiNuiSDK* speech = ALiNuiSDK::Instance())
        speech->LeaveRoom();
    // The device timer is cancelled by now, so without this the rider would keep its last speed.
    if (GameRole* user = User())
        user->SetSpeedWithCadence(0, 0, Type());
}

void CourseGame::onQuit() {
    AbstractGame::onQuit();
    // Keeps UserPlay from calling Finish when the indices are moved to the end below, so a ride
    // that was left is not also finished and uploaded a second time.
    isLeft = true;
    endRide();
    courseStep = coachStep = stepCount();
    Settlement(TrainingGame::UtcTicksNow());
}

void CourseGame::onFinish() {
    AbstractGame::onFinish();
    endRide();
    Settlement(TrainingGame::UtcTicksNow());
    coolDown(0);
}

RideResultUpload::Ride CourseGame::Record(std::int64_t ticks) const {
    RideResultUpload::Ride ride = UploadRecord(ticks);
    ride.comment = Comment();
    return ride;
}

void CourseGame::Settlement(std::int64_t ticks) {
    RideResultUpload::Ride ride = Record(ticks);
    const std::int64_t pathID = ride.pathID;
    const std::string comment = ride.comment;
    // The sender owns a copy of the record, so a retry sends the same values and ticks and needs
    // nothing from the mode.
    Sender sender = [ride](DataHandler::NotifiedCallback answered, DataHandler::ErrorCallback failed) {
        if (DataHandler* hub = DataHandler::Instance())
            hub->SetCourseRating(ride.pathID, ride.direction, ride.comment, ride.calorie, ride.duration, ride.distance,
                                 ride.cadence, ride.ridingPoint, ride.degree, ride.startPoint, ride.datas,
                                 ride.gameType, ride.rank, ride.roomid, ride.ticks, std::move(answered),
                                 std::move(failed));
    };
    Send(std::move(sender), nullptr, pathID, comment, 0, Ref<CourseGame>(this));
}

// Opens the busy panel, then sends from its callback. On success the order is beforeAnswer,
// closing the panel, storing the grade and showing the reward. On failure nothing is stored, and
// the retry button calls this again with the same arguments.
void CourseGame::Send(Sender sender, std::function<void()> beforeAnswer, std::int64_t pathID,
                      const std::string& comment, int panelIndex, Ref<CourseGame> mode) {
    if (mode)
        mode->isUploading = true;
    // The answer may come after the ride scene is gone, so the mode is held as a Ref and tested
    // before use.
    auto idle = [mode] {
        if (mode)
            mode->isUploading = false;
    };
    UploadBusyPanel::Open(panelIndex, idle, [=](const UploadBusyPanel::Close& settled) {
        sender(
            [=](const NotifiedData* reply) {
                if (beforeAnswer)
                    beforeAnswer();
                settled();
                if (DataHandler* hub = DataHandler::Instance())
                    hub->UpdateCourseRating(pathID, comment);
                Trace::Line("course result uploaded");
                ShowReward(reply ? reply->newTitleNotice : std::string(), reply ? reply->level : 0);
            },
            [=](const std::string&) {
                settled();
                Trace::Line("course result upload failed");
                ConfirmUI::Show(TrainingGame::UPLOAD_FAILED, TrainingGame::CANCEL, nullptr, TrainingGame::RETRY,
                                [=] { Send(sender, beforeAnswer, pathID, comment, panelIndex, mode); });
            });
    });
    // Only now: the upload has begun and its result is kept on disk.
    Trace::Line("course result upload");
}
