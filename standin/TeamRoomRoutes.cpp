/*
 * Serves the game API's team room calls and takes a team room from creation to its start or close.
 * A request goes through ForCaller, which settles who is calling, and then into a step that works
 * on the room service's table. Edits to a stored room happen inside a Change callback that also
 * copies the room out, and the messages to its members are built from that copy once Change has
 * returned. A ticker does the same for rooms whose matching window has run out, and it shares one
 * Context with the handlers.
 */
#include "standin/TeamRoomRoutes.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "proto/simpleroom.pb.h"
#include "standin/Envelopes.h"
#include "standin/RiderRecords.h"
#include "standin/RoomService.h"
#include "standin/StandinServer.h"

namespace standin {

namespace {

using json = nlohmann::ordered_json;

// Also the preset refusal in ChangeRoom and Start: it stands unless the Change callback gets far
// enough to replace it.
constexpr const char* NO_ROOM = "房间不存在";

MotionData Refused(const std::string& why) { return MotionData::Fail(MotionCode::REQUEST_ERROR, why); }

// Without a room the reply still has roomId and gameType, as "" and 0, but no mapId.
json RoomCheck(const std::optional<RoomTable::Room>& room) {
    if (!room)
        return {{"roomId", ""}, {"gameType", 0}};
    return {{"roomId", room->id}, {"gameType", room->gameType}, {"mapId", room->mapId}};
}

struct Context {
    RiderRecords records;
    RoomService& rooms;

    Context(StandinServer& server, RoomService& service) : records(server.Data()), rooms(service) {}

    // The name the friend lists give the role; its number when no list names it.
    std::string NameOf(std::int64_t role) {
        std::string name;
        // The first non-empty userName wins; the name.empty() test makes the later rows no-ops, as
        // the callback has no way to end the scan. Role 42 without a usable row becomes
        // "rider-42".
        records.EachListedRider([&](const json& row) {
            if (name.empty() && RiderRecords::RowRole(row) == role && row.contains("userName") &&
                row["userName"].is_string())
                name = row["userName"].get<std::string>();
        });
        return name.empty() ? "rider-" + std::to_string(role) : name;
    }

    bool AreFriends(std::int64_t one, std::int64_t other) {
        const auto names = [this](std::int64_t owner, std::int64_t named) {
            // A list that cannot be read counts as naming nobody, so a failure here means "not
            // friends" and no error reaches the caller.
            Outcome<json> friends = records.List("friends", owner);
            return friends && std::any_of(friends->begin(), friends->end(),
                                          [named](const json& row) { return RiderRecords::RowRole(row) == named; });
        };
        return names(one, other) || names(other, one);
    }

    void PushInfo(const RoomTable::Room& room) {
        rooms.ToRoom(room, "0419", RoomTable::InfoOf(room, rooms.Now()).SerializeAsString());
    }
};

using Step = std::function<MotionData(Context&, std::int64_t role, const ApiRequest&)>;

// The caller must be the role the body names under key.
ApiRouter<MotionData>::Handler ForCaller(std::shared_ptr<Context> context, const char* key, Step step) {
    // The handler keeps its own share of the context but only the pointer of key, so key has to be
    // a string literal or live as long as the handler.
    return [context, key, step](const ApiRequest& request) {
        Outcome<std::int64_t> role = context->records.Caller(request, request.Field(key));
        if (!role)
            return Refused(role.Error());
        return step(*context, *role, request);
    };
}

// Changes a matching team room the caller is in; refusal texts say why not.
MotionData ChangeRoom(Context& context, const std::string& roomId,
                      const std::function<std::string(RoomTable::Room&)>& change, json reply = true) {
    std::string refusal = NO_ROOM;
    // Carries the edited room out of the callback, so that the push works on a copy and not on the
    // table's entry.
    RoomTable::Room changed;
    context.rooms.Table().Change(roomId, [&](RoomTable::Room& room) {
        if (room.gameType != RoomTable::TEAM_RACE)
            return;
        // The callback edits the stored room in place and a refusal text undoes nothing, so it
        // must make its checks before its first edit. An empty text means success.
        refusal = change(room);
        changed = room;
    });
    if (!refusal.empty())
        return Refused(refusal);
    context.PushInfo(changed);
    return MotionData::Ok(std::move(reply));
}

MotionData Create(Context& context, std::int64_t role, const ApiRequest& request) {
    const std::optional<std::int64_t> mapId = RiderRecords::IdOf(request.Field("mapId"));
    if (!mapId)
        return Refused("mapId must be a race id");
    if (context.rooms.Table().RoomOf(role))
        return Refused("您已在房间中");
    RoomTable::Room room;
    room.gameType = RoomTable::TEAM_RACE;
    room.mapId = *mapId;
    room.owner = role;
    room.created = context.rooms.Now();
    room.matchWindow = context.rooms.Table().MatchWindow();
    // The owner takes the first place in group 1, so the room cannot start until somebody is in
    // group 2.
    room.members.push_back({role, context.NameOf(role), 1, false});
    const std::string id = context.rooms.Table().Add(room);
    // The local room has no id until Add hands one out; it is filled in here so that the snapshot
    // below carries it.
    room.id = id;
    context.PushInfo(room);
    return MotionData::Ok(id);
}

MotionData Join(Context& context, std::int64_t role, const ApiRequest& request) {
    const std::string roomId = request.Field("roomId").value_or("");
    // Being in the very room asked for is let through, so that a repeated join reaches the
    // callback; any other held room refuses.
    if (std::optional<RoomTable::Room> held = context.rooms.Table().RoomOf(role); held && held->id != roomId)
        return Refused("您已在房间中");
    // Looked up before ChangeRoom, so the friend lists are not read while the table is locked.
    const std::string name = context.NameOf(role);
    return ChangeRoom(context, roomId, [&](RoomTable::Room& room) -> std::string {
        // Tested before the state, so a member's retry succeeds even after the race has started;
        // it also pushes the snapshot again.
        if (room.Find(role))
            return {}; // a retried join is answered again
        if (room.state != RoomTable::MATCHING)
            return "比赛已开始";
        return room.Seat({role, name, 1, false}) ? std::string() : "房间已满";
    });
}

MotionData Swap(Context& context, std::int64_t role, const ApiRequest& request) {
    // A missing or unreadable otherRoleId becomes 0, which asks for a free seat on the other side
    // instead of a trade with a member.
    const std::int64_t other = RiderRecords::IdOf(request.Field("otherRoleId")).value_or(0);
    return ChangeRoom(context, request.Field("roomId").value_or(""), [&](RoomTable::Room& room) -> std::string {
        RoomTable::Member* self = room.Find(role);
        if (!self)
            return NO_ROOM;
        if (room.state != RoomTable::MATCHING)
            return "比赛已开始";
        const int otherSide = self->group == 1 ? 2 : 1;
        if (other == 0) {
            // The caller is not yet counted on the other side, so the move needs fewer than
            // TEAM_SEATS riders there.
            if (room.CountOf(otherSide) >= RoomTable::TEAM_SEATS)
                return "没有空位";
            self->group = otherSide;
            return {};
        }
        RoomTable::Member* target = room.Find(other);
        // Naming oneself ends here too, because one's own group is never the other side.
        if (!target || target->group != otherSide)
            return "对方不在另一队";
        // The two trade groups, so both team sizes stay the same and full teams can swap without a
        // free seat.
        std::swap(self->group, target->group);
        return {};
    });
}

bool CanStart(const RoomTable::Room& room) {
    // Two riders who are both in group 1 are not enough; each side needs at least one.
    return room.members.size() >= 2 && room.CountOf(1) > 0 && room.CountOf(2) > 0;
}

// The room is complete: "0407" to its members, who then get ready for the race.
void TellComplete(Context& context, const RoomTable::Room& room) {
    messages::M0407_RoomOkResp complete;
    complete.set_roomid(room.id);
    for (const RoomTable::Member& member : room.members)
        *complete.add_role() = RoomTable::MemberInfo(room, member);
    context.rooms.ToRoom(room, "0407", complete.SerializeAsString());
}

// Takes the room off the table and tells its members with "0418".
void CloseRoom(Context& context, const RoomTable::Room& room) {
    // The entry is gone after this, so the message below takes the id and the members from the
    // caller's copy.
    context.rooms.Table().Remove(room.id);
    messages::M0418_RoomCancelResp cancelled;
    cancelled.set_roomid(room.id);
    context.rooms.ToRoom(room, "0418", cancelled.SerializeAsString());
}

// The stand-in's team bots take the seats still free, so that a rider alone can race a team room.
void SeatBots(RoomTable::Room& room, const std::vector<RoomBot>& bots) {
    // Bots with group 0 and bots already in the room are skipped; the first one that Seat turns
    // down ends the seating.
    for (const RoomBot& bot : bots)
        if (bot.group != 0 && !room.Find(bot.roleId) && !room.Seat({bot.roleId, bot.roleName, bot.group, true, true}))
            return;
}

MotionData Start(Context& context, std::int64_t role, const ApiRequest& request) {
    std::string refusal = NO_ROOM;
    RoomTable::Room started;
    const std::vector<RoomBot> bots = context.rooms.Table().Bots(); // outside the table's lock that Change holds
    context.rooms.Table().Change(request.Field("roomId").value_or(""), [&](RoomTable::Room& room) {
        if (room.gameType != RoomTable::TEAM_RACE)
            return;
        // Seats bots before CanStart looks at the teams, so an owner alone in group 1 can start
        // once a bot sits in group 2. The guard keeps a caller who is not the owner, or a late
        // repeat, from adding bots.
        if (room.owner == role && room.state == RoomTable::MATCHING)
            SeatBots(room, bots);
        if (room.owner != role)
            refusal = "只有房主可以开始比赛";
        else if (room.state != RoomTable::MATCHING)
            refusal = "比赛已开始";
        else if (!CanStart(room))
            refusal = "两队都需要队员";
        else {
            // Clearing the preset is what marks success; the state changes under the same lock, so
            // a second start finds the room no longer MATCHING.
            refusal.clear();
            room.state = RoomTable::FORMED;
            started = room;
        }
    });
    if (!refusal.empty())
        return Refused(refusal);
    TellComplete(context, started);
    return MotionData::Ok(true);
}

MotionData Cancel(Context& context, std::int64_t role, const ApiRequest& request) {
    std::optional<RoomTable::Room> room = context.rooms.Table().Find(request.Field("roomId").value_or(""));
    if (!room || room->gameType != RoomTable::TEAM_RACE)
        return Refused(NO_ROOM);
    // Only ownership is checked, not the state, so the owner can also cancel a room that has
    // already formed.
    if (room->owner != role)
        return Refused("只有房主可以关闭房间");
    CloseRoom(context, *room);
    return MotionData::Ok(true);
}

// At the end of its matching window a team room starts by itself when both teams have riders,
// and closes otherwise.
void EndMatchingWindows(Context& context) {
    const auto now = context.rooms.Now();
    for (const RoomTable::Room& due : context.rooms.Table().All()) {
        // The window's last instant already counts as over: a room created at second 100 with a 60
        // second window is due from second 160.
        if (due.gameType != RoomTable::TEAM_RACE || due.state != RoomTable::MATCHING ||
            now < due.created + due.matchWindow)
            continue;
        // Stays Kept when the callback finds nothing to do, and then no message is sent.
        enum class End { Kept, Started, Closed } end = End::Kept;
        RoomTable::Room ended;
        context.rooms.Table().Change(due.id, [&](RoomTable::Room& room) {
            if (room.state != RoomTable::MATCHING)
                return; // started or left meanwhile
            // No bots are seated on this path, so an owner still alone when the window ends gets
            // the room closed, not started.
            end = CanStart(room) ? End::Started : End::Closed;
            if (end == End::Started)
                room.state = RoomTable::FORMED;
            ended = room;
        });
        if (end == End::Started)
            TellComplete(context, ended);
        else if (end == End::Closed)
            CloseRoom(context, ended);
    }
}

MotionData FriendRooms(Context& context, std::int64_t role, const ApiRequest&) {
    json listed = json::array();
    const auto now = context.rooms.Now();
    for (const RoomTable::Room& room : context.rooms.Table().All()) {
        // Formed rooms are listed as well, since only OVER is left out. The friend test comes last
        // because it reads lists, and the cheaper tests spare it.
        if (room.gameType != RoomTable::TEAM_RACE || room.state == RoomTable::OVER || room.owner == role ||
            !context.AreFriends(role, room.owner))
            continue;
        // Built by the same InfoOf as the "0419" push, with one time for the whole reply, so the
        // list and the snapshots are worked out alike.
        const messages::M0419_RoomInfoResp info = RoomTable::InfoOf(room, now);
        const RoomTable::Member* owner = room.Find(room.owner);
        listed.push_back({{"roomId", room.id},
                          {"gameId", room.mapId},
                          {"roomTime", info.roomtimestamp()},
                          {"roleMatchTime", info.rolematchtime()},
                          {"gameTime", info.gametime()},
                          {"startPoint", info.startpoint()},
                          {"direction", info.direction()},
                          {"roleCount", info.rolecount()},
                          {"roomState", room.state},
                          {"wdirection", info.wdirection()},
                          {"wlevel", 2},
                          {"ownerId", room.owner},
                          {"ownerName", owner ? owner->name : std::string()}});
    }
    return MotionData::Ok(std::move(listed));
}

MotionData Exit(Context& context, std::int64_t role, const ApiRequest&) {
    // Takes a room of any game type, and the copy keeps the state from before the exit for the
    // reply at the end.
    std::optional<RoomTable::Room> room = context.rooms.Table().RoomOf(role);
    if (!room)
        return MotionData::Ok(RoomCheck(std::nullopt));
    RoomTable::Room left;
    context.rooms.Table().Change(room->id, [&](RoomTable::Room& stored) {
        // The caller goes first, so the emptiness test sees who remains and the copy used for the
        // message no longer names the caller.
        std::erase_if(stored.members, [role](const RoomTable::Member& member) { return member.roleId == role; });
        // A race of two, or a room its owner left, cannot go on.
        if (stored.members.empty() || stored.gameType == RoomTable::FRIEND_RACE || stored.owner == role)
            stored.state = RoomTable::OVER;
        left = stored;
    });
    // When a plain member leaves a team room of three, the other two get a snapshot; when its
    // owner leaves, they get the cancellation and the room is removed.
    if (left.state == RoomTable::OVER) {
        CloseRoom(context, left);
    } else {
        context.PushInfo(left);
    }
    return MotionData::Ok(RoomCheck(room));
}

} // namespace

Outcome<Done> TeamRoomRoutes::Register(StandinServer& server, const std::filesystem::path&, RoomService& rooms) {
    auto context = std::make_shared<Context>(server, rooms);
    ApiRouter<MotionData>& api = server.GameApi();
    api.Add("POST", "/gameFour/createRoom", ForCaller(context, "roleId", Create));
    api.Add("POST", "/gameFour/joinRoom", ForCaller(context, "roleId", Join));
    // The caller's id comes under originRoleId here, because the body also names a second rider.
    api.Add("POST", "/gameFour/swapPosition", ForCaller(context, "originRoleId", Swap));
    api.Add("POST", "/gameFour/startGame", ForCaller(context, "roleId", Start));
    api.Add("POST", "/gameFour/cancelRoom", ForCaller(context, "roleId", Cancel));
    api.Add("POST", "/gameFour/friendEventRoom", ForCaller(context, "roleId", FriendRooms));
    api.Add("POST", "/game/exitGameForAsk", ForCaller(context, "roleId", Exit));
    api.Add("POST", "/game/ifGameStart",
            ForCaller(context, "roleId", [](Context& with, std::int64_t role, const ApiRequest&) {
                return MotionData::Ok(RoomCheck(with.rooms.Table().RoomOf(role)));
            }));
    // Nothing else here acts on an expired window; without the ticker a room would stay MATCHING
    // until somebody starts, cancels or leaves it. The lambda's share keeps the context alive for
    // the ticks.
    rooms.AddTicker([context] { EndMatchingWindows(*context); });
    return Done{};
}

} // namespace standin
