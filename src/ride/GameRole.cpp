/*
 * Holds one rider's race state and places its figure on the path. Room records, drivers and
 * cadence set the speed and realDistance; where a report differs from the distance reached, the
 * gap goes into distanceOffset, which Update wears down as the rider moves. isOver steers the
 * rest: 0 is racing, 1 a finisher rolling out, 2 that finisher at rest, and 3 a rider finished
 * without a roll-out or ended by GameOver. SetData must come after the path has its distance,
 * because start points arrive as fractions of it.
 */
#include "ride/GameRole.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "devices/FitnessDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/EulerAngle.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/ui/Utf8.h"
#include "ride/AbstractGame.h"
#include "ride/GameController.h"
#include "ride/GamePath.h"
#include "ride/RoleAnimation.h"
#include "ride/RoleSkin.h"
#include "rooms/UDPClient.h"
#include "server/AccountManager.h"
#include "server/ConfigManager.h"
#include "server/CourseDataConfig.h"
#include "server/RideRecords.h"

namespace {

// A rider's object is named by its role id: its name is the rider's own text.
std::string ObjectName(std::int64_t roleId) { return "rider " + std::to_string(roleId); }

constexpr float RAD_TO_DEG = 180.0f / std::numbers::pi_v<float>;
constexpr std::size_t NAME_ELLIPSIS = 6;

// A whole or decimal number from a record's text, 0 when it is none.
double NumberOf(const std::string& text) {
    try {
        std::size_t used = 0;
        // Text after the number is ignored, so "0.5x" reads as 0.5. stod also accepts "inf" and
        // "nan", which the next line turns into 0.
        const double value = std::stod(text, &used);
        return std::isfinite(value) ? value : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

// The first run of digits in a weight text such as "70kg"; 0 when there is none.
int WeightOf(const std::string& text) {
    auto digit = std::find_if(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
    int value = 0;
    // The bound on value ends the loop before the int can overflow: "1234567" stops at 123456.
    for (; digit != text.end() && std::isdigit(static_cast<unsigned char>(*digit)) && value < 100'000; ++digit)
        value = value * 10 + (*digit - '0');
    return value;
}

bool IsSignedInUser(std::int64_t roleId) {
    AccountManager* accounts = AccountManager::Instance();
    return accounts && accounts->RoleID() == roleId;
}

} // namespace

void GameRole::Awake() {
    frontWheel = Ref<GameObject>(&GameObject::Create("frontWheel", gameObject()));
    backWheel = Ref<GameObject>(&GameObject::Create("backWheel", gameObject()));
    root = Ref<GameObject>(&GameObject::Create("root", gameObject()));
    canStand = true;
    subscriptions.Add(
        UDPClient::onHeartbeat.Subscribe([this](const Messages::M0414_HeartbeatResp& resp) { onHeartbeat(resp); }));
    // The previous step is dropped here; onStepChange re-bases from the ride time alone.
    subscriptions.Add(AbstractGame::onStepChange.Subscribe([this](const Configs::CourseStepConfig* step,
                                                                  const Configs::CourseStepConfig*,
                                                                  bool real) { onStepChange(step, real); }));
    calorieTimer = Engine::Current().GetTimers().Every(*this, CALORIE_EVERY, [this] { onCalorie(); });
    GameController* controller = GameController::Instance();
    const float farClip = controller ? controller->CameraFarClip() : 0;
    // Starting boxes around the origin; Update centres and sizes them anew while the rider runs.
    inner = {{Vector3::Zero(), Vector3::One() * (farClip + 50)}, farClip + 50};
    outer = {{Vector3::Zero(), Vector3::One() * (farClip + 100)}, farClip + 100};
}

void GameRole::OnDestroy() {
    subscriptions.Clear();
    // The engine may already be gone when the rider is destroyed at shutdown. While it exists,
    // both timers must be cancelled, since their callbacks use this rider.
    if (Engine::HasCurrent()) {
        Engine::Current().GetTimers().Cancel(calorieTimer);
        Engine::Current().GetTimers().Cancel(finishTimer);
    }
}

float GameRole::rideDistance() {
    GameController* controller = GameController::Instance();
    GamePath* path = controller ? controller->Path() : nullptr;
    return path ? path->Distance() : 0;
}

GamePath* GameRole::Path() const {
    GameController* controller = GameController::Instance();
    return controller ? controller->Path() : nullptr;
}

// Fills the lanes row by row, each further row starting 5 m back: number 0 gets laneID 0 and no
// offset, number MAX_LANE gets laneID 0 again with an offset of -5. Setting lane and targetLane
// together puts the rider there without a slide. The number must not be negative, which both calls
// here ensure.
void GameRole::placeLane(int laneNumber) {
    laneID = laneNumber % GameController::MAX_LANE;
    lane = targetLane = static_cast<float>(laneID + 1) * GameController::LANE_SPACE;
    distanceOffset = -static_cast<double>(laneNumber / GameController::MAX_LANE) * 5;
}

void GameRole::SetData(const NPCData& npc, int laneNumber) {
    headIcon = npc.headIcon;
    title = npc.title;
    direction = npc.direction;
    roleName = npc.userName;
    city = npc.regionCity;
    // The record gives the start as a fraction of the ride distance: "0.25" on 8000 m becomes 2000
    // m. Without a path the start is 0.
    startPoint = NumberOf(npc.startpoint) * rideDistance();
    roleId = static_cast<std::int64_t>(NumberOf(npc.roleId));
    roleLevel = 1;
    clothId = npc.ClothId();
    bikeId = npc.BikeId();
    sex = npc.Sex();
    mapId = 0;
    costTime = 0;
    duration = npc.during;
    // There is no isOver check in this overload: it puts the rider back to the start of a race,
    // whatever its state was.
    isOver = 0;
    isStart = 1;
    isOffline = 0;
    realDistance = 0;
    speed = 0;
    placeLane(std::max(laneNumber, 0));
    createRole(false);
    gameObject().SetName(ObjectName(roleId)); // not the name: object paths reach the log
    LoadResource();
}

void GameRole::SetData(const Messages::SimpleRoomRoleInfo& info, int laneNumber) {
    // A finished rider keeps its result and its roll-out; a later room snapshot must not overwrite
    // them.
    if (isOver > 0)
        return;
    roleId = info.roleid();
    roleName = info.rolename();
    roleLevel = info.rolelevel();
    sex = info.sex();
    mapId = info.mapid();
    bikeId = info.bikeid();
    clothId = info.clothid();
    rankNo = info.rankno();
    costTime = info.costtime();
    Log::Info("GameRole SetData SimpleRoomRoleInfo costTime:{}", costTime);
    isOver = info.isover();
    isStart = info.isstart();
    isOffline = info.isoffline();
    duration = 0;
    // A negative number means a refresh of a rider that already has its place, so its lane and
    // offset stay.
    if (laneNumber >= 0) {
        if (info.isover() != 0) {
            // A member who has already finished is put on the outermost lane and ahead of its
            // distance, 5 m per lane number, so number 3 gets an offset of 15 m.
            laneID = GameController::MAX_LANE - 1;
            lane = targetLane = GameController::LANE_MAX;
            distanceOffset = 5.0 * laneNumber;
        } else {
            placeLane(laneNumber);
        }
    }
    realDistance = info.distance();
    startPoint = info.startpoint() * rideDistance();
    direction = info.direction();
    speed = info.speed();
    createRole(true);
    gameObject().SetName(ObjectName(roleId));
    city = info.city();
    title = info.title();
    team = info.group();
    headIcon = info.headicon();
    calorie = 0;
    // Only the signed-in user's weight is filled in below. The 0 left for everyone else keeps
    // onCalorie from giving them the device's calories.
    weight = 0;
    if (IsSignedInUser(info.roleid())) {
        AccountManager* accounts = AccountManager::Instance();
        const RoleInfo* role = accounts ? accounts->Current() : nullptr;
        weight = static_cast<float>(WeightOf(role ? role->weight : std::string()));
        if (FitnessDevice* device = FitnessDevice::Instance())
            device->SetWeight(static_cast<int>(weight));
    }
    LoadResource();
    // Finished at once, not after the picture: a slow picture server must not hold back the
    // finish list and the result.
    if (info.isover() == 1) {
        finishReported();
    }
}

void GameRole::SetData(const Messages::SimpleRoleRunInfo& info) {
    // Drops records older than the last one taken, which may arrive late; one with an equal stamp
    // still counts.
    if (info.timestamp() < packTime)
        return;
    // Taken before the isOver check, so that a finisher's rank can still change; listeners then
    // get false, meaning no new finish.
    rankNo = info.rankno();
    if (isOver != 0) {
        onRoleFinish.Raise(*this, false);
        return;
    }
    isOver = info.isover();
    isStart = info.isstart();
    isOffline = info.isoffline();
    speed = info.speed();
    packTime = info.timestamp();
    // Moves the jump into the offset so that the sum of both stays the same: at 100 m with no
    // offset, a report of 104 m gives an offset of -4 and a realDistance of 104.
    distanceOffset += realDistance - info.distance();
    realDistance = info.distance();
    if (info.isover() == 1) {
        finishReported();
    }
}

void GameRole::finishReported() {
    // Listeners are told before Finish changes isOver and possibly the speed.
    onRoleFinish.Raise(*this, true);
    // Info, not error: it comes in every good room race, and a good run keeps standard error empty.
    Log::Info("GameRole SetData timer  costTime:{},(int)costTime:{}", costTime, static_cast<int>(costTime));
    Finish();
}

void GameRole::SetData(double distance, float newSpeed, int dir) {
    if (isOver != 0)
        return;
    speed = newSpeed;
    direction = dir;
    distanceOffset += realDistance - distance;
    realDistance = distance;
}

// Moves the rider to a new start and clears the offset, so unlike the overload above it does not
// smooth the change.
void GameRole::SetData(double newStartPoint, double distance, float newSpeed, int dir) {
    if (isOver != 0)
        return;
    startPoint = newStartPoint;
    direction = dir;
    distanceOffset = 0;
    speed = newSpeed;
    realDistance = distance;
}

void GameRole::SetSpeedWithCadence(int newCadence, float newSpeed, GameType gameType) {
    if (isOver != 0)
        return;
    // A reading no bike can give (NaN, negative, far too fast) must not reach the distances.
    cadence = std::max(newCadence, 0);
    cadenceSpeed = std::isfinite(newSpeed) && newSpeed > 0 ? std::min<double>(newSpeed, MAX_SPEED) : 0;
    // In the two course types the speed comes from the course step in onStepChange, so the
    // cadence's speed is only kept in cadenceSpeed.
    if (gameType != GameType::Course && gameType != GameType::DiyCourse)
        speed = cadenceSpeed;
}

// Adds a stretch of time in one go at the present speed, leaving distanceOffset as it is.
void GameRole::Elapse(float time) {
    costTime += time;
    realDistance += speed * time;
}

void GameRole::SetLane(int laneNumber) {
    if (targetLane - lane > 0.1f)
        return;
    // The second modulo keeps a negative number in range: -1 gives MAX_LANE - 1, where a plain %
    // would leave -1.
    laneID = ((laneNumber % GameController::MAX_LANE) + GameController::MAX_LANE) % GameController::MAX_LANE;
    targetLane = static_cast<float>(laneID + 1) * GameController::LANE_SPACE;
}

// The first call finishes the rider and raises true; a later one only changes the rank and raises
// false.
void GameRole::SetRoleOver(int rank) {
    rankNo = rank;
    if (isOver == 0) {
        isOver = 1;
        onRoleFinish.Raise(*this, true);
        Finish();
        return;
    }
    onRoleFinish.Raise(*this, false);
}

void GameRole::SetRoleOver(const Messages::SimpleRoomRoleInfo& info) {
    if (info.isover() == 1)
        SetRoleOver(info.rankno());
}

// Stops a rider still racing when the race ends, without a finish event. Finishers keep their
// state, so a roll-out continues.
void GameRole::GameOver() {
    if (isOver != 0)
        return;
    isOver = 3;
    speed = 0;
}

void GameRole::Finish() {
    GameController* controller = GameController::Instance();
    const bool isTeamRace = controller && controller->gameType() == GameType::TeamPK;
    Timers& timers = Engine::Current().GetTimers();
    // A second finish replaces the pending timer instead of adding one.
    timers.Cancel(finishTimer);
    // The user, and everyone in a team race, rolls on at a fixed speed, then stands still and
    // stays visible. Any other rider keeps its speed and is hidden after a while.
    if (IsSignedInUser(roleId) || isTeamRace) {
        isOver = 1;
        speed = FINISH_ROLL_SPEED;
        finishTimer = timers.Once(*this, ROLL_OUT_SECONDS, [this] {
            isOver = 2;
            speed = 0;
        });
        return;
    }
    isOver = 3;
    finishTimer = timers.Once(*this, HIDE_AFTER_SECONDS, [this] { gameObject().SetActive(false); });
}

// Counts decoded characters, not bytes, so a multi-byte character is never cut in half. Six
// characters pass unchanged; "Benjamin" becomes "Benjam...".
std::string GameRole::RoleNameEllipsis() const {
    const std::u32string characters = Utf8::Decode(roleName);
    if (characters.size() <= NAME_ELLIPSIS)
        return roleName;
    return Utf8::Encode(std::u32string_view(characters).substr(0, NAME_ELLIPSIS)) + "...";
}

std::shared_ptr<const Sprite> GameRole::TitleSprite() const { return ConfigManager::TitleBadge(title); }

void GameRole::LoadResource(std::function<void()> callback) {
    // The portrait remembers what was last asked for. A change drops the picture and lets a new
    // download start while an old one may still be out; callbacks already waiting stay queued for
    // the new answer.
    if (portrait.headIcon != headIcon || portrait.sex != sex) {
        portrait.ReleaseIcon(); // another picture address: the held picture is not this rider's any more
        headIconSpr.reset();
        fileReady = false;
        isHeadLoading = false;
    }
    if (headIconSpr && fileReady) {
        if (callback)
            callback();
        return;
    }
    if (callback)
        headCallbacks.push_back(std::move(callback));
    if (isHeadLoading)
        return; // one download at a time; its answer calls every waiting callback
    isHeadLoading = true;
    portrait.headIcon = headIcon;
    portrait.sex = sex;
    // Each request carries its own number, by which onHeadLoaded recognises an outdated answer.
    portrait.LoadResource(Guarded(this, &GameRole::onHeadLoaded, ++headLoads));
}

void GameRole::onHeadLoaded(int load, std::shared_ptr<const Sprite> sprite) {
    if (load != headLoads)
        return; // the answer for an address the rider no longer has
    isHeadLoading = false;
    headIconSpr = std::move(sprite);
    fileReady = portrait.IsFileReady();
    // The list is taken out before the calls, because a callback may call LoadResource and add to
    // headCallbacks during the loop.
    std::vector<std::function<void()>> waiting = std::move(headCallbacks);
    headCallbacks.clear();
    for (std::function<void()>& callback : waiting)
        callback();
}

double GameRole::StartPointR() const {
    const float distance = rideDistance();
    return distance > 0 ? startPoint / distance : 0;
}

// Folds a distance into one lap. The added d keeps a backward ride of up to a lap from going
// negative: with a start of 100 and d = 1000, riding 300 backwards gives 800, while 300 forwards
// from 900 gives 2200, folded to 200.
double GameRole::pointOf(double distance) const {
    const double d = rideDistance();
    double point = startPoint + d + distance * direction;
    if (!(d > 0))
        return point; // no ride distance to fold into
    if (point >= d)
        point = std::fmod(point, d);
    return point;
}

float GameRole::RenderTime() const {
    GamePath* path = Path();
    return path ? path->Time(static_cast<float>(RenderPoint()), direction) : 0;
}

Vector3 GameRole::Offset() const { return roleTrans ? roleTrans->transform.localPosition : Vector3::Zero(); }

Vector3 GameRole::Eye() const { return gameObject().transform.localPosition + Offset(); }

Vector3 GameRole::EulerAngles() const { return roleTrans ? roleTrans->transform.LocalEulerAngles() : Vector3::Zero(); }

float GameRole::Heading() const { return roleTrans ? EulerAngle::Y(roleTrans->transform.localRotation) : 0; }

// Takes one off for a rider who is not male and one more above a weight of 100, so the range is -2
// to 0. A room rider other than the user has weight 0 and so never loses the second.
int GameRole::ObStacle() const {
    int term = 0;
    if (!IsMale())
        term -= 1;
    if (weight > 100)
        term -= 1;
    return term;
}

void GameRole::createRole(bool shareResource) {
    // The figure is built once and reused by later SetData calls. Its visibility is renewed on
    // each call, since without a valid path there is nowhere to place it.
    if (!roleTrans) {
        GameObject& figure = GameObject::Create("RoleSkin", gameObject());
        figure.transform.localPosition = Vector3::Zero();
        figure.transform.localScale = Vector3::One();
        figure.transform.localRotation = Quaternion::Identity();
        roleTrans = Ref<GameObject>(&figure);
        onBuildFigure.Raise(*this, figure, shareResource);
    }
    GamePath* path = Path();
    roleTrans->SetActive(path && path->Valid());
}

void GameRole::FigureBuilt(RoleSkin& skin) {
    roleAnim = Ref<RoleAnimation>(skin.Anim());
    if (RoleAnimation* animation = roleAnim.Get()) {
        animation->SetRole(*this);
        // A course step may have named an animation before the skin existed; onStepChange kept it
        // for this moment.
        animation->SetDefaultAnimation(defaultAnimation);
    }
}

float GameRole::RideDeltaTime() const {
    GameController* controller = GameController::Instance();
    return controller ? controller->DeltaTime() : 0;
}

void GameRole::onHeartbeat(const Messages::M0414_HeartbeatResp& resp) {
    if (resp.roleid() != 0)
        return;
    gameObject().SetActive(false);
    // Update returns early from here on, and nothing in the rider's code here clears the flag.
    isStopped = true;
    Timers& timers = Engine::Current().GetTimers();
    timers.Cancel(calorieTimer);
    timers.Cancel(finishTimer);
}

void GameRole::onStepChange(const Configs::CourseStepConfig* step, bool real) {
    // A real step concerns the signed-in user, any other step the rider with role id 0; the
    // remaining riders ignore it.
    const bool isUserStep = real && IsSignedInUser(roleId);
    const bool isCoachStep = !real && roleId == 0;
    if (!isUserStep && !isCoachStep)
        return;
    defaultAnimation = step ? step->animation : std::string();
    if (RoleAnimation* animation = roleAnim.Get())
        animation->SetDefaultAnimation(defaultAnimation);
    GamePath* path = Path();
    // With a valid path, place works the slope out from the wheels; without one, the step supplies
    // it.
    if (isUserStep && !(path && path->Valid()))
        slope = step ? static_cast<float>(step->pathProperty) : 0;
    if (!step)
        return;
    // Re-base onto the step: the time already spent in it is ridden at the step's speed.
    const double inStep = costTime - (step->liveTime - step->stepTime);
    realDistance -= speed * inStep;
    distanceOffset += speed * inStep;
    if (isOver == 0 && step->stepTime > 0) {
        speed = step->distance / step->stepTime;
        realDistance += speed * inStep;
        distanceOffset -= speed * inStep;
    }
    Log::Info("Distance Offset: {}", distanceOffset);
    if (isOver == 0)
        cadence = step->cadencePRM;
}

void GameRole::onCalorie() {
    if (isOver != 0 || !(weight > 0))
        return;
    if (FitnessDevice* device = FitnessDevice::Instance())
        calorie = device->Calorie();
}

void GameRole::Update() {
    if (isStopped)
        return;
    GameController* controller = GameController::Instance();
    const float dt = controller ? controller->DeltaTime() : 0;
    const float far = controller ? controller->CameraFarClip() * 1.7888f : 0;
    const Vector3 worldScale = gameObject().transform.localScale; // riders sit under an unscaled root
    const Vector3 centre = gameObject().transform.Position();
    inner.bounds = {centre, Vector3::One().Scale(worldScale) * (far + 50)};
    outer.bounds = {centre, Vector3::One().Scale(worldScale) * (far + 100)};

    // Runs for finished riders too, which is what carries them through the roll-out.
    realDistance += speed * dt;
    if (speed > 0 && distanceOffset != 0) {
        // The offset shrinks by a tenth of the distance ridden, so an offset of -4 is gone after
        // 40 m. Stopping at 0 keeps it from swinging to the other side.
        const double shrink = 0.1 * speed * dt;
        distanceOffset =
            distanceOffset > 0 ? std::max(0.0, distanceOffset - shrink) : std::min(0.0, distanceOffset + shrink);
    }
    if (isOver == 0) {
        costTime += dt;
        totalCadence += static_cast<float>(cadence) * dt;
    }
    GamePath* path = controller ? controller->Path() : nullptr;
    // Ride time drives the distance above, while lane changes in place use the frame time.
    if (roleTrans && path && path->Valid())
        place(*path, Time::deltaTime());
}

void GameRole::place(GamePath& path, float frameTime) {
    GameObject& figure = *roleTrans;
    // Only the angles used are read back: the roll here, the heading and tilt of the look below.
    float roll = EulerAngle::Z(figure.transform.localRotation);
    // Brings the roll into -180 to 180 so the blend below takes the short way: 350 becomes -10,
    // which eases towards 0 instead of turning almost a full circle.
    if (roll > 180)
        roll -= 360;
    else if (roll < -180)
        roll += 360;

    // The wheels and the centre need only their places on the path, not its rotation there.
    const float d = static_cast<float>(startPoint + RenderDistance() * direction);
    // Multiplying by direction keeps the front wheel ahead when the path is ridden backwards.
    next = path.SamplePosition(d + frontDist * static_cast<float>(direction));
    last = path.SamplePosition(d - backDist * static_cast<float>(direction));
    current = path.SamplePosition(d);
    frontWheel->transform.localPosition = next;
    backWheel->transform.localPosition = last;
    root->transform.localPosition = current;

    const float wheelBase = backDist + frontDist;
    // Puts the origin between the wheels in proportion to their distances: with backDist 0.6 and
    // frontDist 0.4 it lies 0.6 of the way from the back wheel.
    gameObject().transform.localPosition = last + (next - last) * (wheelBase > 0 ? backDist / wheelBase : 0.5f);
    const Vector3 v = next - last;
    // Points to the right of travel (v along +Z gives +X). Normalizing makes lane a plain sideways
    // distance, whatever the length of v.
    const Vector3 side = Vector3::Cross(Vector3::Up(), v).Normalized();

    const float before = lane;
    const float step = GameController::LANE_SPEED * frameTime;
    // The clamp stops the slide exactly on the target, and needs targetLane to lie between
    // LANE_MIN and LANE_MAX.
    if (lane < targetLane)
        lane = std::clamp(lane + step, GameController::LANE_MIN, targetLane);
    else if (lane > targetLane)
        lane = std::clamp(lane - step, targetLane, GameController::LANE_MAX);
    figure.transform.localPosition = side * lane;
    slope = v.y;

    // This frame's sideways step is added so that the figure turns into a lane change.
    const Vector3 heading = v + side * (lane - before);
    const Quaternion look = Quaternion::LookRotation(heading.Normalized(), Vector3::Up());

    // On a straight the two directions cancel out to zero; in a bend their mean points to the
    // inside, and grows as the bend tightens.
    const Vector3 bend = ((next - current).Normalized() + (last - current).Normalized()) * 0.5f;
    // The limit keeps the value within what asin accepts, so BANK_LIMIT must not exceed 1. A bend
    // to the right gives a negative roll: 0.5 asks for -30 degrees.
    const float c =
        std::clamp(Vector3::Dot(bend, look * Vector3::Right()) * static_cast<float>(speed), -BANK_LIMIT, BANK_LIMIT);
    const float targetRoll = -std::asin(c) * RAD_TO_DEG;
    // Only a quarter of the way to the target roll is taken per call, so the lean builds up
    // softly: from 0 towards -30 it goes to -7.5, then -13.125.
    figure.transform.SetLocalEulerAngles({EulerAngle::X(look), EulerAngle::Y(look), 0.75f * roll + 0.25f * targetRoll});
}
