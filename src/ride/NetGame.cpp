/*
 * Runs a ride whose course a room on the server decides. Preparation sends a ready or an address
 * request, starts the sample loop and arms a retry timer; the loop then waits until the shared
 * room status says racing before it sends. Messages from the room end the retry or the loop and
 * are handed to the controller. Three subscriptions are held apart from the set so that they can
 * be dropped while the others stay. Two flags, loop on and loop done, decide whether a late answer
 * may start sampling again.
 */
#include "ride/NetGame.h"

#include <algorithm>

#include "devices/FitnessDevice.h"
#include "platform/core/Awaitables.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "rooms/UDPClient.h"
#include "server/AccountManager.h"
#include "server/ConfigManager.h"
#include "server/DataHandler.h"
#include "server/GameConfigs.h"

namespace {

// Null until the data hub exists; the helpers below turn that into status None and an empty room
// id.
ChampionData* Room() {
    DataHandler* hub = DataHandler::Instance();
    return hub ? &hub->ChampionData() : nullptr;
}

GameStatus RoomStatus() {
    ChampionData* room = Room();
    return room ? room->status : GameStatus::None;
}

std::string RoomId() {
    ChampionData* room = Room();
    return room ? room->roomId : std::string();
}

// Played counts as racing too, so the sample loop does not end by itself when the status moves on
// from Playing.
bool IsRacing() {
    const GameStatus status = RoomStatus();
    return status == GameStatus::Playing || status == GameStatus::Played;
}

void Send(const std::string& id, const google::protobuf::Message& message) {
    if (UDPClient* client = UDPClient::Instance())
        client->Send(id, message);
}

// The room's time: a fast run must neither flood the room nor ask it less often.
bool CountsRoomRealTime() {
    const UDPClient* client = UDPClient::Instance();
    return client && client->CountsRealTime();
}

} // namespace

// Without an account manager the id is -1, and requests then carry that value.
std::int64_t NetGame::accountRoleId() {
    AccountManager* accounts = AccountManager::Instance();
    return accounts ? accounts->RoleID() : -1;
}

// With no room held the own id is empty, so a message naming a room is left out.
bool NetGame::isOwnRoom(const std::string& roomId) {
    if (roomId == RoomId())
        return true;
    if (!isForeignLogged)
        Log::Warn("NetGame: a room message of another room is left out (logged once a ride)");
    isForeignLogged = true;
    return false;
}

// The result points into the message and must not be kept longer than the message lives.
const Messages::SimpleRoomRoleInfo* NetGame::userEntry(const Messages::M0404_RoomOverResp& message) {
    const std::int64_t own = accountRoleId();
    for (const Messages::SimpleRoomRoleInfo& entry : message.role())
        if (entry.roleid() == own)
            return &entry;
    return nullptr;
}

void NetGame::Awake() {
    AbstractGame::Awake();
    subscriptions.Add(GameController::onPrepared.Subscribe([this] { OnPrepared(); }));
    // Held singly because its handler drops it once the room reports this rider's race as over,
    // while the other handlers must go on listening.
    cadenceHeard = UDPClient::onRoomCadence.Subscribe(
        [this](const Messages::M0400_RoomCadenceResp& message) { onRoomCadence(message); });
    subscriptions.Add(UDPClient::onRoomStart.Subscribe(
        [this](const Messages::M0403_RoomStartResp& message) { onRoomStart(message); }));
    subscriptions.Add(UDPClient::onRoomOver.Subscribe(
        [this](const Messages::M0404_RoomOverResp& message) { onRoomOverHeard(message); }));
    subscriptions.Add(
        UDPClient::onPkOver.Subscribe([this](const Messages::M0413_PkOverResp& message) { onPkOverHeard(message); }));
    // The user's own finish drops this one and the exit subscription; the room's end and a PK end
    // drop only the exit one.
    roleOverHeard =
        UDPClient::onRoleOver.Subscribe([this](const Messages::M0417_RoleOverResp& message) { onRoleOver(message); });
    exitHeard = DataHandler::onGameExit.Subscribe(
        [this](bool success, const std::string& message) { onGameExit(success, message); });
    subscriptions.Add(UDPClient::onRoleReady.Subscribe(
        [this](const Messages::M0408_RoleReadyResp& message) { onRoleReady(message); }));
    subscriptions.Add(UDPClient::onRoleAddress.Subscribe(
        [this](const Messages::M0409_RoleAddressResp& message) { onRoleAddressHeard(message); }));
}

void NetGame::Start() {
    if (ChampionData* room = Room())
        SetWind(room->wind, room->windLevel);
}

void NetGame::OnDestroy() {
    AbstractGame::OnDestroy();
    // The retry callbacks work on this object, so the timer must not outlive it.
    cancelAddressRetry();
    subscriptions.Clear();
    cadenceHeard.Release();
    roleOverHeard.Release();
    exitHeard.Release();
}

int NetGame::Obstacle() const {
    GameRole* user = User();
    if (!user)
        return 0;
    // The slope times 100, held within 1 to 10 and cut to a whole number: 0.035 gives 3, 0.25
    // gives 10, and a flat or falling road gives 1.
    return static_cast<int>(std::clamp(user->slope * 100, 1.0f, 10.0f));
}

void NetGame::LoadGameData(std::int64_t id) {
    AbstractGame::LoadGameData(id);
    ConfigManager* store = ConfigManager::Instance();
    game = store ? store->getChampion(id) : nullptr;
    path = game ? game->Path() : nullptr;
}

void NetGame::QuitGame() {
    // The room is left over HTTP by the data hub, whose answer comes back as onGameExit.
    Log::Info("NetGame: leaving the playing room {}", gameID);
    DataHandler* hub = DataHandler::Instance();
    if (hub && IsRoomRace(hub->ChampionData().GameType())) {
        hub->ExitNetGame();
        return;
    }
    // No room is held (a stray message took it, or it was never there): nothing to ask the
    // server, and the rider must still be able to leave.
    onGameExit(true, {});
}

void NetGame::onInit() {
    AbstractGame::onInit();
    GameController* controller = GameController::Instance();
    ChampionData* room = Room();
    if (!controller || !room)
        return;
    // Lanes count from 1 in the order in which the room lists its members.
    int lane = 1;
    for (const Messages::SimpleRoomRoleInfo& member : room->Roles())
        controller->AddUser(member, lane++);
}

void NetGame::onQuit() {
    AbstractGame::onQuit();
    // Marks sampling as finished for good; otherwise an address answer arriving later could start
    // the loop again in OnRoleAddress.
    isSampleLoopDone = true;
    stopTasks();
    cancelAddressRetry();
}

void NetGame::onFinish() {
    AbstractGame::onFinish();
    isSampleLoopDone = true;
    stopTasks();
    cancelAddressRetry();
}

// Stopping the coroutines cuts SendCadence off before its last lines, so the flags it would have
// reset are reset here. The done flag is left alone, which lets OnPrepared call this and start
// afresh.
void NetGame::stopTasks() {
    StopAllCoroutines();
    isSampleLoopOn = false;
    isSampling = false;
}

void NetGame::startSampleLoop() {
    // Set before the race begins, as a loop that is still waiting must already keep OnRoleAddress
    // from starting a second one.
    isSampleLoopOn = true;
    StartCoroutine(SendCadence());
}

void NetGame::OnPrepared() {
    GameController* controller = GameController::Instance();
    // With no room the controller is told that the game is lost. A room in Matching, NoReady or
    // Lost gets a ready request, and one in another status, such as Playing, is asked for
    // addresses at once.
    const GameStatus status = RoomStatus();
    if (status == GameStatus::None) {
        if (controller)
            controller->OnGameLost();
    } else if (status == GameStatus::Matching || status == GameStatus::NoReady || status == GameStatus::Lost) {
        Messages::M0408_RoleReadyReq ready;
        ready.set_roomid(RoomId());
        ready.set_roleid(accountRoleId());
        if (ChampionData* room = Room())
            room->AskReady();
        Send("0408", ready);
    } else {
        Send_M0409();
    }
    // A second join (the room reported NoReady again) replaces the loop and the retry of the first.
    stopTasks();
    // Must follow stopTasks, which would otherwise end the new loop as well.
    startSampleLoop();
    cancelAddressRetry();
    // Chosen once and captured, so the first wait and the repeats run on the same clock. Unless
    // cancelled, the requests go out 60, 70, 80 and so on seconds after this point.
    const Timers::Clock clock = CountsRoomRealTime() ? Timers::Clock::Real : Timers::Clock::Game;
    addressRetry = Engine::Current().GetTimers().Once(
        *this, ADDRESS_RETRY_FIRST,
        [this, clock] {
            waitRoomReady();
            // The repeating timer's id takes the place of the spent one, so cancelAddressRetry and
            // IsAddressRetrying work in both phases.
            addressRetry = Engine::Current().GetTimers().Every(
                *this, ADDRESS_RETRY_EVERY, [this] { waitRoomReady(); }, clock);
        },
        clock);
}

void NetGame::waitRoomReady() { Send_M0409(); }

bool NetGame::IsAddressRetrying() const {
    return Engine::HasCurrent() && Engine::Current().GetTimers().IsPending(addressRetry);
}

void NetGame::cancelAddressRetry() {
    // There are no timers to reach without a current engine, so the call then does nothing.
    if (!Engine::HasCurrent())
        return;
    Engine::Current().GetTimers().Cancel(addressRetry);
    addressRetry = TimerId{};
}

void NetGame::Send_M0409() {
    Messages::M0409_RoleAddressReq asked;
    asked.set_roleid(accountRoleId());
    asked.set_roomid(RoomId());
    Send("0409", asked);
}

// The message is built anew for each run but reused for the samples within it. The room and role
// ids are therefore set once, and a field that a later sample does not set keeps its last value.
Task NetGame::SendCadence() {
    // The room id is read after this wait, so the samples name the room that is held when the race
    // begins.
    co_await WaitUntil([] { return IsRacing(); });
    isSampling = true;
    m0400 = Messages::M0400_RoomCadenceReq();
    m0400.set_roomid(RoomId());
    m0400.set_roleid(accountRoleId());
    m0400.set_isover(0);
    m0400.set_costtime(0);
    m0400.set_roadtype(0);
    if (FitnessDevice* device = FitnessDevice::Instance())
        m0400.set_calorie(device->Calorie());
    while (IsRacing()) {
        Send_M0400();
        // Asked anew in each round, so a change of clock takes effect from the next wait.
        if (CountsRoomRealTime())
            co_await WaitForRealTime(std::chrono::milliseconds(static_cast<std::int64_t>(CADENCE_INTERVAL * 1000)));
        else
            co_await WaitForSeconds(CADENCE_INTERVAL);
    }
    // Reached when the room leaves the racing states. With the loop marked as off, an address
    // answer can start a new one if the room races again.
    isSampleLoopOn = false;
    isSampling = false;
}

void NetGame::Send_M0400() {
    GameRole* user = User();
    // A missing user skips this sample only; the loop goes on and tries again after the next wait.
    if (!user)
        return;
    GameController* controller = GameController::Instance();
    FitnessDevice* device = FitnessDevice::Instance();
    // Cadence is sent as 0 once the user is over or while the controller is not playing; speed and
    // watts still come from the device.
    const bool isRiding = user->isOver == 0 && controller && controller->isPlaying();
    m0400.set_cadence(isRiding && device ? device->RPM() : 0);
    // A slope of 0.06 gives 1, while a slope of 0.04 or a descent gives 0.
    m0400.set_roadtype(user->slope > 0.05f ? 1 : 0);
    m0400.set_speed(device ? device->Speed() : 0);
    m0400.set_isover(user->realDistance >= static_cast<double>(Distance()) ? 1 : 0);
    // The time stops with the user's finish: later samples repeat the last value, because the
    // message object is reused.
    if (user->isOver == 0)
        m0400.set_costtime(Duration());
    if (device) {
        m0400.set_watt(device->Watt());
        m0400.set_heartrate(device->HeartRate());
        m0400.set_model(device->ModelName());
        m0400.set_machinecode(device->MachineCode());
        m0400.set_deviceunionid(device->DeviceUnionId());
        m0400.set_drag(device->LoadLevel());
        m0400.set_calorie(device->Calorie());
    }
    Send("0400", m0400);
}

void NetGame::onRoomCadence(const Messages::M0400_RoomCadenceResp& message) {
    if (!isOwnRoom(message.roomid()))
        return;
    GameController* controller = GameController::Instance();
    // The controller gets the message even when it is the one that ends the race, and gets it
    // before GameOver.
    if (controller)
        controller->OnRoomCadence(message);
    if (message.message() != 1)
        return;
    // The race is over for this rider.
    cadenceHeard.Release();
    // With the subscription gone, a repeat of this message cannot end the game a second time.
    cancelAddressRetry();
    if (controller)
        controller->GameOver();
}

void NetGame::onRoomStart(const Messages::M0403_RoomStartResp& message) {
    if (!isOwnRoom(message.roomid()))
        return;
    // The room has started, so there is no need to keep asking for addresses.
    cancelAddressRetry();
    if (GameController* controller = GameController::Instance())
        controller->OnRoomStart(message);
}

void NetGame::onRoleReady(const Messages::M0408_RoleReadyResp& message) {
    if (GameController* controller = GameController::Instance())
        controller->OnRoleReady(message);
}

// The room check sits apart from the virtual OnRoleAddress, so an override called from here sees
// messages of the own room only.
void NetGame::onRoleAddressHeard(const Messages::M0409_RoleAddressResp& message) {
    if (!isOwnRoom(message.roomid()))
        return;
    OnRoleAddress(message);
}

void NetGame::OnRoleAddress(const Messages::M0409_RoleAddressResp& message) {
    cancelAddressRetry();
    if (GameController* controller = GameController::Instance())
        controller->OnRoleAddress(message);
    // A room that answers late, after the loop ended, races on with the rider's samples.
    if (!isSampleLoopOn && !isSampleLoopDone && IsRacing())
        startSampleLoop();
}

void NetGame::onRoleOver(const Messages::M0417_RoleOverResp& message) {
    // Its room id is not read: a server may leave it empty.
    if (GameController* controller = GameController::Instance())
        controller->OnRoleOver(message);
    // Another rider's finish only ranks that rider; the user rides and samples on.
    if (message.roleid() != accountRoleId())
        return;
    // After the user's own finish neither an exit answer nor another finish notice is handled
    // here, and the done flag keeps a late address answer from reviving the samples.
    exitHeard.Release();
    roleOverHeard.Release();
    isSampleLoopDone = true;
    stopTasks();
}

void NetGame::onRoomOverHeard(const Messages::M0404_RoomOverResp& message) {
    if (!isOwnRoom(message.roomid()))
        return;
    // Only the room's end stops the user's samples; a finisher's notice in a team race does not.
    if (isRaceOver(message)) {
        exitHeard.Release();
        stopTasks();
    }
    // Called in both cases, so the subclass also sees a finisher's notice that leaves the race
    // running.
    onRoomOver(message);
}

void NetGame::onPkOverHeard(const Messages::M0413_PkOverResp& message) {
    if (!isOwnRoom(message.roomid()))
        return;
    // Unlike a room-over message, a PK end has no case in which the race goes on, so nothing is
    // asked first.
    exitHeard.Release();
    stopTasks();
    onPkOver(message);
}

// Comes from the data hub's event, or straight from QuitGame when no room race is held. Sampling
// stops even when success is false.
void NetGame::onGameExit(bool success, const std::string& message) {
    stopTasks();
    if (GameController* controller = GameController::Instance())
        controller->OnGameExit(success, message);
}

void NetGame::showReward(const std::string& titles, int level) {
    // An entry without rewards returns before the flag is set, so it does not use up the one
    // pop-up and a later message can still show it.
    if (isRewarded || RewardList(titles, level).empty())
        return;
    isRewarded = true;
    ++rewards;
    ShowReward(titles, level);
}
