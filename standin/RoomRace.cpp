/*
 * Runs races of humans and bots inside the room service. The handlers and the tick hook registered
 * with the service share one state: handlers record who is ready and each rider's latest speed,
 * while the tick turns speeds into distances, gives out places and sends the records. A room moves
 * one way, from waiting through racing to over, and stays in the list afterwards so that its
 * results can still be read. Messages leave through the service, which knows the address of each
 * role, and the room's stored "0409" answer is renewed at the opening, the start, the broadcasts
 * and the end.
 */
#include "standin/RoomRace.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>

#include <spdlog/spdlog.h>

#include "proto/simpleroom.pb.h"
#include "standin/RoomService.h"

namespace standin {

namespace {

// The speed is kept twice: onSample overwrites speed whenever a message arrives, and ride copies
// it, or the bot's profile value, into speedNow, so that records show the speed the distance was
// reckoned with.
struct Rider {
    std::int64_t roleId = 0;
    std::string roleName;
    int group = 0;
    bool isBot = false;
    RoomBot bot;
    bool isReady = false;
    double speed = 0;    // the last sample's, metres a second
    double speedNow = 0; // what the rider rides at now
    double distance = 0;
    bool isOver = false;
    // 0 until the rider is placed; places begin at 1 and come from the room's placed count.
    int rankNo = 0;
    double costTime = 0;
    bool hasSampled = false; // a sample came after the start: the rider has heard the "0403"
    std::string lastSample;  // the last "0400" as it came, for tests to read back
};

// Waiting while startMs is 0, racing while it is set and isOver is false, then over. The riders
// are filled in before the room joins the list and are not added or removed later, so a pointer to
// one stays good as long as the room itself does not move.
struct Room {
    std::string id;
    RoomRace::Kind kind = RoomRace::Kind::Champion;
    std::int64_t mapId = 0;
    std::vector<Rider> riders;
    std::int64_t startMs = 0; // service milliseconds of the "0403"; 0 before it
    // Distances are reckoned up to this moment, and the next ride goes on from it.
    std::int64_t lastTickMs = 0;
    // The last regular "0400"; after the end, the last sending of the final message, which keeps
    // the same one-second beat.
    std::int64_t lastBroadcastMs = 0;
    int placed = 0;
    bool isOver = false;
    std::string finalId; // the end message, repeated a few times for a member whose copy was lost
    std::string finalData;
    int finalRepeats = 0;
    std::map<std::string, int> sent;

    Rider* find(std::int64_t roleId) {
        auto found =
            std::find_if(riders.begin(), riders.end(), [roleId](const Rider& r) { return r.roleId == roleId; });
        return found == riders.end() ? nullptr : &*found;
    }
    bool allOver() const {
        return std::all_of(riders.begin(), riders.end(), [](const Rider& r) { return r.isOver; });
    }
    // Negative during the standing start: with startMs 1000, the time 4000 gives -2 and 8500 gives
    // 2.5. Bot profiles, finish times and the time limit are all measured on this scale.
    double raceSeconds(std::int64_t atMs) const {
        return static_cast<double>(atMs - startMs) * 0.001 - RoomRace::STANDING_SECONDS;
    }
};

std::int64_t Milliseconds(std::chrono::steady_clock::time_point at) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
}

} // namespace

// Lock rule: adopt, onEnter, onReady, onSample and tick take the mutex themselves, and the other
// methods that touch rooms expect the caller to hold it. The mutex is not recursive, so mixing the
// two groups deadlocks. The service's own mutex is taken inside this one when a message is sent,
// which works because the service calls handlers and the tick hook with its mutex released.
struct RoomRace::State {
    State(RoomService& owner, Options settings) : service(owner), options(std::move(settings)) {}

    RoomService& service;
    const Options options;
    mutable std::mutex mutex; // guards everything below: the service thread and the test meet here
    std::vector<Room> rooms;
    std::vector<RoomBot> championBots;
    RoomService::Handler enterBefore;
    RoomService::Handler readyBefore;
    // Begins at 1, not 0: a room made ready before the first tick takes this as its startMs, and 0
    // there would mean "not started".
    std::int64_t nowMs = 1; // the service's time at its last tick
    int opened = 0;

    // The pointer goes into the vector, so opening another room can invalidate it; use it under
    // the same lock and look it up again after an opening.
    Room* find(const std::string& id) {
        auto found = std::find_if(rooms.begin(), rooms.end(), [&id](const Room& room) { return room.id == id; });
        return found == rooms.end() ? nullptr : &*found;
    }

    messages::SimpleRoomRoleInfo record(const Room& room, const Rider& rider) const {
        messages::SimpleRoomRoleInfo info;
        info.set_roleid(rider.roleId);
        info.set_rolename(rider.roleName);
        info.set_rolelevel(1);
        info.set_mapid(room.mapId);
        info.set_group(rider.group);
        info.set_startpoint(0);
        info.set_direction(1);
        info.set_wdirection(options.windDirection);
        info.set_wlevel(options.windLevel);
        info.set_rankno(rider.rankNo);
        info.set_isover(rider.isOver ? 1 : 0);
        info.set_distance(rider.distance);
        info.set_speed(rider.speedNow);
        info.set_costtime(rider.costTime);
        info.set_isstart(room.startMs > 0 ? 1 : 0);
        return info;
    }

    // Sends to every human member; bots have no client.
    void toHumans(Room& room, const std::string& id, const google::protobuf::Message& message) {
        // Serialised once, since the bytes are the same for each member.
        const std::string data = message.SerializeAsString();
        for (const Rider& rider : room.riders)
            if (!rider.isBot && !service.SendToRole(rider.roleId, id, data))
                spdlog::warn("standin race: member {} has no session for {}", rider.roleId, id);
        // Counted once for the whole room, even when a member had no session to send to.
        ++room.sent[id];
    }

    // The room's "0409" answer as it stands, for a member that joins again.
    void snapshot(const Room& room) {
        messages::M0409_RoleAddressResp answer;
        answer.set_success("1");
        answer.set_roomid(room.id);
        // -1 for a finished room, 3 for a started one, 1 while it waits for ready messages. The
        // end is tested first because startMs stays set after it.
        answer.set_roomstate(room.isOver ? -1 : room.startMs > 0 ? 3 : 1);
        answer.set_starttimestamp(room.startMs);
        // Counts from the "0403", standing start included: 8 s after it this says 8000 while the
        // race time is 3 s.
        answer.set_gametime(room.startMs > 0 ? nowMs - room.startMs : 0);
        answer.set_mapid(room.mapId);
        for (const Rider& rider : room.riders)
            *answer.add_role() = record(room, rider);
        service.SetRoom(answer);
    }

    std::string open(Kind kind, std::vector<Human> humans, std::vector<RoomBot> bots) {
        return openAs("race-" + std::to_string(++opened), kind, options.mapId, std::move(humans), std::move(bots));
    }

    // Humans go in first and bots after them, and this order is what Standings returns and what
    // breaks a tie in distance at the end.
    std::string openAs(std::string id, Kind kind, std::int64_t mapId, std::vector<Human> humans,
                       std::vector<RoomBot> bots) {
        Room room;
        room.id = std::move(id);
        room.kind = kind;
        room.mapId = mapId;
        for (Human& human : humans) {
            Rider rider;
            rider.roleId = human.roleId;
            rider.roleName = std::move(human.roleName);
            rider.group = human.group;
            room.riders.push_back(std::move(rider));
        }
        for (RoomBot& bot : bots) {
            Rider rider;
            rider.roleId = bot.roleId;
            rider.roleName = bot.roleName;
            rider.group = bot.group;
            rider.isBot = true;
            // Bots send no "0408", so they count as ready from the opening and only the humans are
            // waited for.
            rider.isReady = true;
            // Moved last: the id, name and group above are still read from the bot.
            rider.bot = std::move(bot);
            room.riders.push_back(std::move(rider));
        }
        rooms.push_back(std::move(room));
        // Stored at once, so that a "0409" is answered for a room that has not started yet.
        snapshot(rooms.back());
        return rooms.back().id;
    }

    // The room and the rider a member's message names; none (logged) when the role rides no room of that id.
    std::pair<Room*, Rider*> memberOf(const std::string& roomId, std::int64_t roleId, const char* id,
                                      const RoomService::Peer& from) {
        Room* room = find(roomId);
        Rider* rider = room ? room->find(roleId) : nullptr;
        // A bot's role is refused as well; otherwise a client could make a bot ready or feed it
        // samples.
        if (!rider || rider->isBot) {
            spdlog::warn("standin race: a {} from {} for no room of its role", id, from);
            return {nullptr, nullptr};
        }
        return {room, rider};
    }

    // A friend-race or team room of the service's table that is complete is raced here from its
    // first ready "0408" on, its bots by their profiles; true when the room is (now) ours.
    bool adopt(const std::string& roomId) {
        // The table is asked before the engine's mutex is taken. Only a formed room qualifies, so
        // one already racing or over is left to whoever runs it.
        std::optional<RoomTable::Room> formed = service.Table().Find(roomId);
        if (!formed || formed->state != RoomTable::FORMED)
            return false;
        std::vector<Human> humans;
        std::vector<RoomBot> bots;
        for (const RoomTable::Member& member : formed->members) {
            std::optional<RoomBot> bot = member.isBot ? service.Table().BotOf(member.roleId) : std::nullopt;
            if (!bot) {
                humans.push_back({member.roleId, member.name, member.group});
                continue;
            }
            bot->group = member.group;
            bots.push_back(std::move(*bot));
        }
        std::lock_guard lock(mutex);
        // Looked up again under the lock, so that the same id is not opened twice if the room was
        // taken over since the caller's check; the answer is true in both cases.
        if (!find(roomId))
            openAs(roomId, formed->gameType == RoomTable::FRIEND_RACE ? Kind::Friend : Kind::Team, formed->mapId,
                   std::move(humans), std::move(bots));
        return true;
    }

    // The table's copy of an adopted room follows the race, so that its riders are free again after it.
    void tellTable(const Room& room, int tableState) {
        // Champion rooms do not come from the table, so there is no copy to update.
        if (room.kind == Kind::Champion)
            return;
        service.Table().Change(room.id, [&room, tableState](RoomTable::Room& kept) {
            kept.state = tableState;
            kept.startTimestamp = room.startMs;
        });
    }

    static messages::M0403_RoomStartResp startOf(const Room& room) {
        messages::M0403_RoomStartResp start;
        start.set_roomid(room.id);
        start.set_timestamp(room.startMs);
        return start;
    }

    // Answers a champion entry with the room ("0401") and, right behind it, with the complete room
    // ("0407"): the bots fill the other places, so there is nobody left to wait for.
    void onEnter(const RoomService::Request& request) {
        messages::M0401_RoomEnterReq asked;
        if (!asked.ParseFromString(request.data) || asked.roleid() <= 0) {
            spdlog::warn("standin race: dropped a 0401 from {} without a role", request.from);
            return;
        }
        messages::M0401_RoomEnterResp entered;
        messages::M0407_RoomOkResp complete;
        {
            std::lock_guard lock(mutex);
            Room* room = nullptr;
            for (Room& each : rooms)
                if (each.startMs == 0 && each.find(asked.roleid()))
                    room = &each; // a repeated entry is answered again
            if (!room) {
                // The champion bots are passed by value, so each room gets its own copy and the
                // list serves the next entry too.
                const std::string id =
                    open(Kind::Champion, {{asked.roleid(), "rider-" + std::to_string(asked.roleid())}}, championBots);
                // Opening has grown the vector, so the room is fetched by its id and no earlier
                // pointer is used.
                room = find(id);
            }
            entered.set_roomid(room->id);
            entered.set_rolematchtime(RoomService::CHAMPION_MATCH_SECONDS);
            complete.set_roomid(room->id);
            for (const Rider& rider : room->riders) {
                *entered.add_role() = record(*room, rider);
                *complete.add_role() = record(*room, rider);
            }
        }
        // Sent after the lock is released; both messages were filled completely under it.
        service.Reply(request.from, "0401", entered.SerializeAsString());
        service.Reply(request.from, "0407", complete.SerializeAsString());
    }

    // Marks one rider ready and starts the race when the last one is. The "0408" answer is queued
    // before the "0403", so without faults the rider hears them in that order.
    void onReady(const RoomService::Request& request) {
        messages::M0408_RoleReadyReq asked;
        if (!asked.ParseFromString(request.data)) {
            spdlog::warn("standin race: dropped an undecodable 0408 from {}", request.from);
            return;
        }
        std::lock_guard lock(mutex);
        auto [room, rider] = memberOf(asked.roomid(), asked.roleid(), "0408", request.from);
        if (!rider)
            return;
        rider->isReady = true;
        messages::M0408_RoleReadyResp answer;
        answer.set_success("1");
        service.Reply(request.from, "0408", answer.SerializeAsString());
        const bool isEveryoneReady =
            std::all_of(room->riders.begin(), room->riders.end(), [](const Rider& each) { return each.isReady; });
        // A repeated "0408" is answered again but does not restart a running race.
        if (room->startMs != 0 || !isEveryoneReady)
            return;
        // All three begin together: nothing is ridden for the time before the start, and the first
        // "0400" to the room comes a full second after it.
        room->startMs = room->lastTickMs = room->lastBroadcastMs = nowMs;
        toHumans(*room, "0403", startOf(*room));
        snapshot(*room);
        tellTable(*room, RoomTable::RACING);
    }

    void onSample(const RoomService::Request& request) {
        messages::M0400_RoomCadenceReq sample;
        if (!sample.ParseFromString(request.data)) {
            spdlog::warn("standin race: dropped an undecodable 0400 from {}", request.from);
            return;
        }
        std::lock_guard lock(mutex);
        auto [room, rider] = memberOf(sample.roomid(), sample.roleid(), "0400", request.from);
        if (!rider)
            return;
        // A sample from before the start proves nothing about the "0403", so it leaves this false
        // and broadcast goes on repeating the start to this rider.
        rider->hasSampled = room->startMs > 0;
        rider->lastSample = request.data;
        const double speed = sample.speed();
        // Brings the speed into 0 to 40: 12.5 stays, 55 becomes 40 and -3 becomes 0. A value that
        // is not a number fails both comparisons and also ends as 0, so it cannot spoil the
        // distance. The result holds until the next sample arrives.
        rider->speed = speed > 0 && speed < MAX_SPEED_MPS ? speed : speed >= MAX_SPEED_MPS ? MAX_SPEED_MPS : 0;
    }

    void tick(std::chrono::steady_clock::time_point at) {
        std::lock_guard lock(mutex);
        // Kept at 1 or more, for startMs is taken from it and must not be 0.
        nowMs = std::max<std::int64_t>(1, Milliseconds(at));
        for (Room& room : rooms) {
            if (room.startMs > 0 && !room.isOver)
                ride(room);
            else if (room.isOver && room.finalRepeats > 0 && nowMs - room.lastBroadcastMs >= BROADCAST_MS)
                repeatFinal(room);
        }
    }

    // Advances a racing room from its last tick to now, then broadcasts if a second has passed,
    // then checks for the end. The time since the last tick is ridden at one speed, so a test
    // clock that jumps far gives one long step.
    void ride(Room& room) {
        // Cuts off the standing start: with startMs 1000 it ends at 6000, so a tick from 5900 to
        // 6100 counts only 100 ms, which is 1 m at 10 m/s.
        const std::int64_t from =
            std::max(room.lastTickMs, room.startMs + static_cast<std::int64_t>(STANDING_SECONDS * 1000));
        // Does not go back with the clock; otherwise the same stretch of time would be ridden
        // twice.
        room.lastTickMs = std::max(room.lastTickMs, nowMs);
        if (nowMs > from) {
            const double seconds = static_cast<double>(nowMs - from) * 0.001;
            const double raceSeconds = room.raceSeconds(nowMs);
            for (Rider& rider : room.riders) {
                if (rider.isOver)
                    continue;
                rider.speedNow = rider.isBot ? rider.bot.SpeedAt(raceSeconds) : rider.speed;
                rider.distance += rider.speedNow * seconds;
                if (rider.distance >= options.distanceMetres)
                    finish(room, rider, raceSeconds);
            }
        }
        if (nowMs - room.lastBroadcastMs >= BROADCAST_MS) {
            // Set to now and not moved on by one second, so a jump of 10 s brings one broadcast
            // and not ten.
            room.lastBroadcastMs = nowMs;
            broadcast(room);
        }
        if (room.allOver() || room.raceSeconds(nowMs) >= options.timeLimitSeconds)
            end(room);
    }

    // Places a rider that has reached the distance and tells the room.
    void finish(Room& room, Rider& rider, double raceSeconds) {
        // The line was crossed somewhere within the tick, so the time past it is taken off. At 402
        // m of 400 and 10 m/s that is 0.2 s, and a tick at 40.1 s gives a finish time of 39.9 s.
        // The test for 0 avoids a division by zero.
        const double overshoot = rider.speedNow > 0 ? (rider.distance - options.distanceMetres) / rider.speedNow : 0;
        rider.distance = options.distanceMetres;
        rider.costTime = std::max(0.0, raceSeconds - overshoot);
        rider.isOver = true;
        rider.rankNo = ++room.placed;
        messages::M0417_RoleOverResp over;
        over.set_roomid(room.id);
        over.set_roleid(rider.roleId);
        over.set_costtime(rider.costTime);
        toHumans(room, "0417", over);
        // Left out for the last finisher: ride calls end in the same tick, and that sends the
        // final "0404".
        if (room.kind == Kind::Team && !room.allOver())
            toHumans(room, "0404", roomOver(room, false));
    }

    // Sends the bytes stored by end again, so every copy is identical. With FINAL_REPEATS at 3 a
    // member can get the final message four times in all.
    void repeatFinal(Room& room) {
        room.lastBroadcastMs = nowMs;
        --room.finalRepeats;
        for (const Rider& rider : room.riders)
            if (!rider.isBot)
                service.SendToRole(rider.roleId, room.finalId, room.finalData);
        ++room.sent[room.finalId];
    }

    // The finish on the service's clock, rounded to the millisecond: startMs 1000 and 39.9 s give
    // 1000 + 44900 = 45900.
    static std::int64_t finishMs(const Room& room, const Rider& rider) {
        return room.startMs + static_cast<std::int64_t>((STANDING_SECONDS + rider.costTime) * 1000 + 0.5);
    }

    void broadcast(Room& room) {
        // A member that has sent no sample since the start has not heard it: say it again.
        const std::string startData = startOf(room).SerializeAsString();
        for (const Rider& rider : room.riders)
            if (!rider.isBot && !rider.hasSampled && service.SendToRole(rider.roleId, "0403", startData))
                ++room.sent["0403"];

        messages::M0400_RoomCadenceResp run;
        run.set_roomid(room.id);
        for (const Rider& rider : room.riders) {
            messages::SimpleRoleRunInfo* info = run.add_info();
            info->set_roleid(rider.roleId);
            info->set_speed(rider.isOver ? 0 : rider.speedNow);
            info->set_distance(rider.distance);
            info->set_isover(rider.isOver ? 1 : 0);
            info->set_rankno(rider.rankNo);
            // A finisher's record keeps its finish time, so its race time stays the one it rode.
            info->set_timestamp(rider.isOver ? finishMs(room, rider) : nowMs);
            info->set_isstart(1);
        }
        toHumans(room, "0400", run);
        snapshot(room);
    }

    messages::M0404_RoomOverResp roomOver(const Room& room, bool isFinal) const {
        messages::M0404_RoomOverResp over;
        over.set_roomid(room.id);
        over.set_isgameover(isFinal ? 1 : 0);
        double sums[3] = {0, 0, 0};
        int counts[3] = {0, 0, 0};
        for (const Rider& rider : room.riders) {
            messages::SimpleRoomRoleInfo info = record(room, rider);
            if (isFinal && !rider.isBot && rider.isOver) {
                info.set_newtitle(options.rewardTitles);
                info.set_newlevel(options.rewardLevel);
            }
            *over.add_role() = info;
            // Groups other than 1 and 2 gather in slot 0, which enters neither average and keeps
            // the index inside the arrays.
            const int side = rider.group == 1 || rider.group == 2 ? rider.group : 0;
            sums[side] += rider.isOver ? rider.costTime : options.timeLimitSeconds;
            ++counts[side];
        }
        if (isFinal && room.kind == Kind::Team) {
            // Finish times of 40 and 44 s give 42; a team without riders gives 0 instead of a
            // division by zero.
            over.set_avgredtime(counts[1] > 0 ? sums[1] / counts[1] : 0);
            over.set_avgbluetime(counts[2] > 0 ? sums[2] / counts[2] : 0);
        }
        return over;
    }

    // Closes the race, places whoever is still riding, and sends and stores the final message. It
    // runs once for a room, because tick stops calling ride when isOver is set.
    void end(Room& room) {
        room.isOver = true;
        // Starts the beat of the repeats, so the first one follows a second after the message sent
        // below.
        room.lastBroadcastMs = nowMs;
        // Riders still on the road at the time limit are placed by how far they came.
        std::vector<Rider*> riding;
        for (Rider& rider : room.riders)
            if (!rider.isOver)
                riding.push_back(&rider);
        // Stable, so riders at the same distance keep their order in the room.
        std::stable_sort(riding.begin(), riding.end(),
                         [](const Rider* a, const Rider* b) { return a->distance > b->distance; });
        for (Rider* rider : riding) {
            rider->isOver = true;
            // Goes on after the finishers: with two of them home, the farthest of the others is
            // third.
            rider->rankNo = ++room.placed;
            rider->costTime = std::max(0.0, room.raceSeconds(nowMs));
            rider->speedNow = 0;
        }
        if (room.kind == Kind::Friend) {
            messages::M0413_PkOverResp over;
            over.set_roomid(room.id);
            over.set_overtype(1);
            // Someone has place 1 even if nobody reached the distance, since the riders were
            // placed just above.
            auto winner = std::find_if(room.riders.begin(), room.riders.end(),
                                       [](const Rider& rider) { return rider.rankNo == 1; });
            if (winner != room.riders.end()) {
                over.set_winnerid(winner->roleId);
                over.set_winnername(winner->roleName);
                if (!winner->isBot) {
                    over.set_newtitle(options.rewardTitles);
                    over.set_newlevel(options.rewardLevel);
                }
            }
            room.finalId = "0413";
            room.finalData = over.SerializeAsString();
            toHumans(room, "0413", over);
        } else {
            messages::M0404_RoomOverResp over = roomOver(room, true);
            room.finalId = "0404";
            room.finalData = over.SerializeAsString();
            toHumans(room, "0404", over);
        }
        room.finalRepeats = FINAL_REPEATS;
        // Must come after isOver is set, so that a member joining again reads -1 as the room's
        // state.
        snapshot(room);
        tellTable(room, RoomTable::OVER);
    }
};

RoomRace::RoomRace(std::shared_ptr<State> shared) : state(std::move(shared)) {}

// Each callback holds a share of the state, so it stays alive while the service can still call one
// of them, even when the returned handle is gone.
std::unique_ptr<RoomRace> RoomRace::Attach(RoomService& service, Options options) {
    auto shared = std::make_shared<State>(service, std::move(options));
    // Read before On replaces them below; afterwards HandlerOf would return the new handlers, and
    // handing on would call itself for ever.
    shared->enterBefore = service.HandlerOf("0401");
    shared->readyBefore = service.HandlerOf("0408");
    service.On("0400", [shared](RoomService&, const RoomService::Request& request) { shared->onSample(request); });
    service.On("0401", [shared](RoomService& self, const RoomService::Request& request) {
        bool isOurs = false;
        {
            // Held only for this look, since onEnter takes the same mutex again.
            std::lock_guard lock(shared->mutex);
            isOurs = !shared->championBots.empty();
        }
        if (isOurs)
            shared->onEnter(request);
        else if (shared->enterBefore)
            shared->enterBefore(self, request);
    });
    service.On("0408", [shared](RoomService& self, const RoomService::Request& request) {
        messages::M0408_RoleReadyReq asked;
        bool isOurs = false;
        if (asked.ParseFromString(request.data)) {
            {
                std::lock_guard lock(shared->mutex);
                isOurs = shared->find(asked.roomid()) != nullptr;
            }
            // A room the engine knows is not adopted again. For one it does not know, adopt asks
            // the table, so the first ready message both takes the room over and is then handled
            // as an ordinary one.
            isOurs = isOurs || shared->adopt(asked.roomid());
        }
        if (isOurs)
            shared->onReady(request);
        else if (shared->readyBefore)
            shared->readyBefore(self, request);
    });
    service.OnTick([shared](std::chrono::steady_clock::time_point at) { shared->tick(at); });
    return std::make_unique<RoomRace>(std::move(shared));
}

// Stops the races by removing the tick hook. The handlers stay registered with their share of the
// state. The service is used here, so it must still exist.
RoomRace::~RoomRace() { state->service.OnTick({}); }

std::string RoomRace::Open(Kind kind, std::vector<Human> humans, std::vector<RoomBot> bots) {
    std::lock_guard lock(state->mutex);
    return state->open(kind, std::move(humans), std::move(bots));
}

// Counts for entries from now on; rooms already open keep their bots. An empty list gives "0401"
// back to the earlier handler.
void RoomRace::SetChampionBots(std::vector<RoomBot> bots) {
    std::lock_guard lock(state->mutex);
    state->championBots = std::move(bots);
}

// In the order of the room and not of the places; empty for an unknown room.
std::vector<RoomRace::Standing> RoomRace::Standings(const std::string& roomId) const {
    std::lock_guard lock(state->mutex);
    std::vector<Standing> standings;
    if (Room* room = state->find(roomId))
        for (const Rider& rider : room->riders)
            standings.push_back({rider.roleId, rider.rankNo, rider.isOver, rider.distance, rider.costTime});
    return standings;
}

std::string RoomRace::LastSample(const std::string& roomId, std::int64_t roleId) const {
    std::lock_guard lock(state->mutex);
    if (Room* room = state->find(roomId))
        for (const Rider& rider : room->riders)
            if (rider.roleId == roleId)
                return rider.lastSample;
    return {};
}

// Stays true after the race is over.
bool RoomRace::IsStarted(const std::string& roomId) const {
    std::lock_guard lock(state->mutex);
    Room* room = state->find(roomId);
    return room && room->startMs > 0;
}

bool RoomRace::IsOver(const std::string& roomId) const {
    std::lock_guard lock(state->mutex);
    Room* room = state->find(roomId);
    return room && room->isOver;
}

// The first opened of the rooms that hold the role, bots included, whether or not its race is
// over; empty when there is none.
std::string RoomRace::RoomOf(std::int64_t roleId) const {
    std::lock_guard lock(state->mutex);
    for (Room& room : state->rooms)
        if (room.find(roleId))
            return room.id;
    return {};
}

std::int64_t RoomRace::Now() const {
    std::lock_guard lock(state->mutex);
    return state->nowMs;
}

// 0 for an unknown room as well as for an id not sent yet.
int RoomRace::Sent(const std::string& roomId, const std::string& id) const {
    std::lock_guard lock(state->mutex);
    Room* room = state->find(roomId);
    if (!room)
        return 0;
    auto found = room->sent.find(id);
    return found == room->sent.end() ? 0 : found->second;
}

} // namespace standin
