/*
 * Keeps the rider's own race state and the list of team rooms in step with socket messages and
 * with replies to posted requests. championData stands for the room the rider holds, roomList for
 * the rooms on show, and invitedFriends for invitations still unanswered. subscribeRoomMessages
 * must run first: it connects the listeners and starts the loop that asks for the room again after
 * a reconnect. The create, invite and join calls change championData before their request goes
 * out, and later messages or replies confirm or undo that.
 */
#include <algorithm>

#include "base/HomeTask.h"
#include "platform/core/Awaitables.h"
#include "platform/core/Clocks.h"
#include "platform/log/Log.h"
#include "rooms/RoomStateFeed.h"
#include "rooms/UDPClient.h"
#include "server/AccountManager.h"
#include "server/DataHandler.h"
#include "server/TeamRoomJson.h"
#include "transport/Request.h"

namespace {

// States of udpReady. The socket events set closed and opened; WaitForNetwork sets rejoined once
// it has dealt with an opening, so that one opening is not handled twice.
constexpr std::int32_t SOCKET_CLOSED = 1;
constexpr std::int32_t SOCKET_OPENED = 2;
constexpr std::int32_t SOCKET_REJOINED = 3;

// Relies on the order of the GameStatus values: one added between Matching and Played would count
// as being in a room and trigger a rejoin.
bool IsRejoined(GameStatus status) { return status >= GameStatus::Matching && status <= GameStatus::Played; }

} // namespace

void DataHandler::subscribeRoomMessages() {
    // The hub hears room messages before any screen or ride mode. The room state follows every
    // message first; the list handlers below run after it for the same message, since the
    // listeners of one event run in subscription order.
    subscriptions.Add(UDPClient::onSocketOpen.Subscribe([this] { onSocketOpen(); }));
    subscriptions.Add(UDPClient::onSocketClose.Subscribe([this] { onSocketClose(); }));
    // Both are passed as functions, so the role id is read when it is needed and not fixed at the
    // time of subscribing.
    FollowRoomState(
        subscriptions, [this] { return &championData; }, [] { return roleId(); });
    // ExitNetGame and CloseRoom4v4 raise onGameExit; through this listener their outcome reaches
    // championData.
    subscriptions.Add(onGameExit.Subscribe(
        [this](bool success, const std::string& message) { championData.OnGameExit(success, message); }));
    subscriptions.Add(UDPClient::onRoomStart.Subscribe(
        [this](const Messages::M0403_RoomStartResp& message) { onRoomStartListed(message); }));
    subscriptions.Add(UDPClient::onRoomOver.Subscribe(
        [this](const Messages::M0404_RoomOverResp& message) { onRoomOverListed(message); }));
    subscriptions.Add(
        UDPClient::onRoomOK.Subscribe([this](const Messages::M0407_RoomOkResp& message) { onRoomOKListed(message); }));
    subscriptions.Add(UDPClient::onRoleAddress.Subscribe(
        [this](const Messages::M0409_RoleAddressResp& message) { onRoleAddressListed(message); }));
    subscriptions.Add(UDPClient::onAcceptPkTimeout.Subscribe(
        [this](const Messages::M0411_AcceptPkTimeoutResp& message) { onAcceptPkTimeout(message); }));
    subscriptions.Add(
        UDPClient::onRefusePk.Subscribe([this](const Messages::M0412_RefusePkResp& message) { onRefusePk(message); }));
    subscriptions.Add(UDPClient::onRoomCancel.Subscribe(
        [this](const Messages::M0418_RoomCancelResp& message) { onRoomCancelListed(message); }));
    subscriptions.Add(UDPClient::onRoomInfo.Subscribe(
        [this](const Messages::M0419_RoomInfoResp& message) { onRoomInfoListed(message); }));
    StartCoroutine(WaitForNetwork());
}

void DataHandler::onSocketOpen() { udpReady = SOCKET_OPENED; }

void DataHandler::onSocketClose() { udpReady = SOCKET_CLOSED; }

// Runs one pass for each opening it sees. Example: an opening sets 2, the pass sends 0409 if
// needed and sets 3; a close sets 1, the next opening sets 2 and the wait ends again. The value 3
// is written only if the state is still 2, so a close that arrives during the send is not covered
// up.
Task DataHandler::WaitForNetwork() {
    while (true) {
        co_await WaitUntil([this] { return udpReady == SOCKET_OPENED; });
        // An opening while no race is under way sends nothing but still counts as handled.
        if (IsRejoined(championData.Status())) {
            Log::Info("重连0409请求");
            Messages::M0409_RoleAddressReq rejoin;
            rejoin.set_roleid(roleId());
            rejoin.set_roomid(championData.RoomID());
            sendRoomMessage("0409", rejoin);
        }
        // An opening that came meanwhile is handled on the next pass.
        if (udpReady == SOCKET_OPENED)
            udpReady = SOCKET_REJOINED;
        // Gives up the frame on every pass, so the loop can't spin when the wait is already met.
        co_await NextFrame();
    }
}

void DataHandler::sendRoomMessage(const std::string& id, const google::protobuf::Message& message) {
    // Without a client the message is dropped, not queued, and the caller gets no sign of it
    // beyond the log.
    if (UDPClient* client = UDPClient::Instance())
        client->Send(id, message);
    else
        Log::Warn("DataHandler: no room client for {}", id);
}

void DataHandler::onRefusePk(const Messages::M0412_RefusePkResp& message) {
    // Erasing is both the test and the use of the invitation: zero removed means that none was
    // open for this rider, and the friend entry stays untouched.
    if (invitedFriends.erase(message.pkroleid()) == 0) {
        Log::Warn("DataHandler: a race refusal of a rider who was not invited is left out");
        return;
    }
    auto found = std::find_if(friendList.begin(), friendList.end(),
                              [&message](const FriendData& entry) { return entry.RoleID() == message.pkroleid(); });
    // The invited rider may be absent from the friend list; the invitation is used up all the
    // same.
    if (found != friendList.end())
        found->OnRefusePK();
}

void DataHandler::onRoomStartListed(const Messages::M0403_RoomStartResp& message) {
    // A start message changes a listed room but never adds one, since it goes through Find and not
    // FindOrAppend.
    if (TeamRoomData* listed = roomList.Find(message.roomid()))
        listed->OnRoomStart(message);
}

void DataHandler::onRoomOverListed(const Messages::M0404_RoomOverResp& message) {
    // Only once the rider's own race is over: a friend's room that ends meanwhile stays listed
    // until the next fetch.
    if (championData.Status() == GameStatus::Finish || championData.Status() == GameStatus::None)
        roomList.RemoveAll(message.roomid());
}

void DataHandler::onRoomOKListed(const Messages::M0407_RoomOkResp& message) {
    if (TeamRoomData* listed = roomList.Find(message.roomid()))
        listed->OnRoomOK(message);
}

void DataHandler::onRoleAddressListed(const Messages::M0409_RoleAddressResp& message) {
    // Raised for every snapshot, before the filter below, so its listeners also hear of rooms that
    // the list handling skips.
    onRoomUpdate.Raise(message.roomid());
    // Only the snapshot of the room the rider holds may change its listed entry: another room's
    // would overwrite it, or remove it with its own end.
    TeamRoomData* listed = roomList.Find(championData.RoomID());
    // While the rider holds room "7", a snapshot of room "9" ends here: no entry changes and no
    // list update is raised.
    if (!listed || message.roomid() != championData.RoomID())
        return;
    listed->OnRoleAddress(message);
    if (message.roomstate() == -1)
        roomList.RemoveAll(listed->roomId);
    onRoomListUpdate.Raise();
}

void DataHandler::onAcceptPkTimeout(const Messages::M0411_AcceptPkTimeoutResp& message) {
    // Unlike the end of a race in onRoomOverListed, a timeout removes the room whatever state the
    // rider's own race is in.
    roomList.RemoveAll(message.roomid());
    onRoomListUpdate.Raise();
}

void DataHandler::onRoomCancelListed(const Messages::M0418_RoomCancelResp& message) {
    roomList.RemoveAll(message.roomid());
    onRoomListUpdate.Raise();
}

void DataHandler::onRoomInfoListed(const Messages::M0419_RoomInfoResp& message) {
    // Raised before the own-room check, so listeners hear of the rider's own room although it is
    // kept out of the list.
    onRoomUpdate.Raise(message.roomid());
    const std::int64_t self = roleId();
    // Being a member is not enough: a room where the rider has isowner 0 is still listed, and only
    // one the rider owns is left out.
    const bool isOwnRoom = std::any_of(message.rolevos().begin(), message.rolevos().end(), [self](const auto& member) {
        return member.roleid() == self && member.isowner() == 1;
    });
    if (isOwnRoom)
        return; // the rider's own room never enters the list
    // A room without members is taken as gone. The ownership test above is false for an empty
    // list, so such a message does reach this branch.
    if (message.rolevos().empty())
        roomList.RemoveAll(message.roomid());
    else
        roomList.FindOrAppend(message.roomid()).OnRoomInfo(message);
    onRoomListUpdate.Raise();
}

void DataHandler::CreateRoomChampion() {
    // Raised before championData changes, so listeners still see the state that came before the
    // new room.
    onBeforeRoomCreate.Raise();
    // Comes before the send, so that an answer meets a state that already expects it.
    championData.AskEntry();
    Messages::M0401_RoomEnterReq enter;
    enter.set_roleid(roleId());
    sendRoomMessage("0401", enter);
}

// Only this way in raises onBeforeRoomCreate; a direct call to InvitePK does not.
void DataHandler::CreateRoom1V1(std::int64_t friendId, std::int64_t raceId) {
    onBeforeRoomCreate.Raise();
    InvitePK(friendId, raceId, "");
}

void DataHandler::InvitePK(std::int64_t friendId, std::int64_t raceId, const std::string& roomId) {
    championData.mapId = raceId;
    // Recorded before the message leaves, because onRefusePk ignores a refusal from a rider who is
    // not in this set.
    invitedFriends.insert(friendId);
    championData.AskInvite();
    Messages::M0410_PkReq invite;
    invite.set_pkroleid(friendId);
    invite.set_roleid(roleId());
    const AccountManager* accounts = AccountManager::Instance();
    // Without an account manager or a current role the invitation still goes out, with an empty
    // name.
    const RoleInfo* role = accounts ? accounts->Current() : nullptr;
    invite.set_rolename(role ? role->UserName() : std::string());
    invite.set_mapid(raceId);
    invite.set_roomid(roomId);
    sendRoomMessage("0410", invite);
}

void DataHandler::AcceptRoom1v1(const std::string& roomId, std::int64_t raceId) {
    championData.OnAcceptRoomOK(roomId, raceId);
}

void DataHandler::AcceptRoom4v4(const std::string& roomId) {
    // A listed room hands over its whole entry. A room that is not listed can still be entered,
    // but then only its id is known.
    if (const TeamRoomData* listed = roomList.Find(roomId))
        championData.StartGame4v4(*listed);
    else
        championData.StartGame4v4(roomId);
}

void DataHandler::ExpireRoom() { championData.OnInviteExpired(); }

// Asks the server whether the rider has an unfinished room. If so, championData takes it up again
// before the home task is added, so the task finds the room in place.
void DataHandler::GetGameRoom(SuccessCallback action, ErrorCallback onError) {
    const nlohmann::ordered_json body = {{"roleId", roleId()}};
    send<::ChampionData>(
        postJson(Request::urlIsGameing, body),
        [this, action](const HubReply<::ChampionData>& reply) {
            // An empty room id means that there is nothing to return to. The action still gets
            // true then, because it reports the request's success and not whether a room was
            // found.
            if (reply.success && reply.data && !reply.data->roomId.empty()) {
                championData.Return(reply.data->roomId, reply.data->gameType);
                if (HomeTask* tasks = HomeTask::Instance())
                    tasks->AddTask(HomeTask::Task::Game);
                else
                    Log::Warn("DataHandler: an unfinished room but no home task list");
            }
            if (action)
                action(reply.success);
        },
        std::move(onError));
}

void DataHandler::ExitNetGame(SuccessCallback completion) {
    // Outside a room race nothing is sent and onGameExit is not raised; the caller just gets
    // false.
    if (!IsRoomRace(championData.GameType())) {
        if (completion)
            completion(false);
        return;
    }
    const nlohmann::ordered_json body = {{"roleId", roleId()}};
    send<nlohmann::json>(postJson(Request::urlIsReseat, body),
                         [this, completion](const HubReply<nlohmann::json>& reply) {
                             // The list is updated before onGameExit is raised, because this step
                             // reads the room id and creator from championData and the event's
                             // listener then changes that object.
                             if (reply.success && roomList.Find(championData.RoomID())) {
                                 // Only a room the rider created leaves the list. A guest's room
                                 // stays on show, but the list update is raised in both cases.
                                 if (championData.Creator() == roleId())
                                     roomList.RemoveAll(championData.RoomID());
                                 onRoomListUpdate.Raise();
                             }
                             // Raised for failures as well, so listeners must look at the success
                             // flag.
                             onGameExit.Raise(reply.success, reply.message);
                             if (completion)
                                 completion(reply.success);
                         },
                         {});
}

nlohmann::ordered_json DataHandler::roomBody(const std::string& roomId) {
    // Room ids come from peers: the JSON writer escapes whatever they hold.
    return {{"roomId", roomId}, {"roleId", roleId()}};
}

void DataHandler::CreateRoom4v4(std::int64_t raceId,
                                std::function<void(const std::string& roomId, const std::string& message)> completion) {
    onBeforeRoomCreate.Raise();
    const nlohmann::ordered_json body = {{"mapId", raceId}, {"roleId", roleId()}, {"sn", ""}};
    // The completion gets an empty room id both for a failure and for a success without data, so
    // callers should test the id. Nothing is stored in championData here.
    send<std::string>(postJson(Request::url4v4CreateRoom, body),
                      [completion](const HubReply<std::string>& reply) {
                          if (completion)
                              completion(reply.success ? reply.data.value_or("") : std::string(), reply.message);
                      },
                      {});
}

void DataHandler::CloseRoom4v4(const std::string& roomId) {
    send<nlohmann::json>(postJson(Request::url4v4CloseRoom, roomBody(roomId)),
                         [this](const HubReply<nlohmann::json>& reply) {
                             // The room is dropped before onGameExit is raised, so its listeners
                             // already find it gone; after a failure the rider keeps it.
                             if (reply.success)
                                 championData.Drop();
                             onGameExit.Raise(reply.success, reply.message);
                         },
                         {});
}

void DataHandler::GetRoomList4v4(SuccessCallback completion) {
    send<std::vector<TeamRoomData>>(
        postJson(Request::url4v4GetRoomList, {{"roleId", roleId()}}),
        [this, completion](const HubReply<std::vector<TeamRoomData>>& reply) { onRoomListFetched(reply, completion); },
        {});
}

void DataHandler::onRoomListFetched(const HubReply<std::vector<TeamRoomData>>& reply,
                                    const SuccessCallback& completion) {
    // A successful reply without a list says nothing about the rooms: the list and its stamp
    // stay, and the fetch counts as failed.
    const bool isListed = reply.success && reply.data;
    if (isListed) {
        // The stamp moves only with an accepted list and is set before the event, so listeners see
        // the new time and the merged rooms together.
        roomListTicks = Clocks::UtcNowTicks();
        roomList.Merge(*reply.data);
        onRoomListUpdate.Raise();
    } else if (reply.success) {
        Log::Warn("DataHandler: a team-room list reply without a list; the list stays");
    }
    if (completion)
        completion(isListed);
}

void DataHandler::JoinRoom4v4(const std::string& roomId, MessageCallback completion) {
    // The rider enters the room locally before the server has agreed; a failed reply takes that
    // back with Drop, and only then does the completion run.
    AcceptRoom4v4(roomId);
    send<nlohmann::json>(postJson(Request::url4v4JoinRoom, roomBody(roomId)),
                         [this, completion](const HubReply<nlohmann::json>& reply) {
                             if (!reply.success)
                                 championData.Drop();
                             if (completion)
                                 completion(reply.success, reply.message);
                         },
                         {});
}

// Takes no room id: it acts on the room championData holds, so a room must have been entered
// before.
void DataHandler::StartGame4v4(SuccessCallback completion) {
    send<nlohmann::json>(postJson(Request::url4v4StartGame, roomBody(championData.RoomID())), reportTo(completion), {});
}

void DataHandler::SwapPosition4v4(std::int64_t targetRoleId, SuccessCallback completion) {
    // The rider is always the origin of the swap; only the other side can be chosen.
    const nlohmann::ordered_json body = {
        {"roomId", championData.RoomID()}, {"originRoleId", roleId()}, {"otherRoleId", targetRoleId}};
    send<nlohmann::json>(postJson(Request::url4v4SwapPosition, body), reportTo(completion), {});
}

void DataHandler::WatchGame4v4(std::int64_t, const std::string&, SuccessCallback completion) {
    // Kept as the room operations define it: success at once, nothing sent.
    if (completion)
        completion(true);
}
