/*
 * Keeps rooms in a map behind one mutex and builds the protobuf messages that describe them. Add
 * stores a room and returns its id, lookups hand out copies, and Change is the way to edit the
 * stored room itself, so altering a copy leaves the table as it was. The static message builders
 * take no lock: they work on the room passed in and on a caller's time point from the same steady
 * clock as the room's created time.
 */
#include "standin/RoomTable.h"

#include <algorithm>

#include "proto/simpleroom.pb.h"

namespace standin {

namespace {

constexpr int WIND_DEGREES = 90;
constexpr int WIND_LEVEL = 2;

} // namespace

const RoomTable::Member* RoomTable::Room::Find(std::int64_t roleId) const {
    auto found = std::find_if(members.begin(), members.end(),
                              [roleId](const Member& member) { return member.roleId == roleId; });
    // The pointer leads into the members vector, so seating or removing a member can invalidate
    // it.
    return found == members.end() ? nullptr : &*found;
}

RoomTable::Member* RoomTable::Room::Find(std::int64_t roleId) {
    return const_cast<Member*>(static_cast<const Room*>(this)->Find(roleId));
}

std::size_t RoomTable::Room::CountOf(int group) const {
    return static_cast<std::size_t>(
        std::count_if(members.begin(), members.end(), [group](const Member& member) { return member.group == group; }));
}

bool RoomTable::Room::Seat(Member member) {
    if (members.size() >= MAX_MEMBERS)
        return false;
    // Overwrites whatever group the caller set. With two red and one blue, 1 < 2 gives blue; at
    // two each the test fails and gives red.
    member.group = CountOf(2) < CountOf(1) ? 2 : 1;
    members.push_back(std::move(member));
    return true;
}

void RoomTable::SetBots(std::vector<RoomBot> riders) {
    std::lock_guard lock(mutex);
    bots = std::move(riders);
}

std::vector<RoomBot> RoomTable::Bots() const {
    std::lock_guard lock(mutex);
    return bots;
}

std::optional<RoomBot> RoomTable::BotOf(std::int64_t roleId) const {
    std::lock_guard lock(mutex);
    for (const RoomBot& bot : bots)
        if (bot.roleId == roleId)
            return bot;
    return std::nullopt;
}

void RoomTable::SetMatchWindow(std::chrono::milliseconds window) {
    std::lock_guard lock(mutex);
    // Rooms already stored keep their own matchWindow, and Add does not apply this value either; a
    // room's maker has to copy it in.
    matchWindow = window;
}

std::chrono::milliseconds RoomTable::MatchWindow() const {
    std::lock_guard lock(mutex);
    return matchWindow;
}

std::string RoomTable::Add(Room room) {
    std::lock_guard lock(mutex);
    // One counter serves both prefixes and never steps back, so a removed room's id is not given
    // out again.
    room.id = (room.gameType == FRIEND_RACE ? "friend-" : "team-") + std::to_string(++made);
    // Copied before the move below, which leaves room.id unspecified.
    const std::string id = room.id;
    rooms[id] = std::move(room);
    return id;
}

std::optional<RoomTable::Room> RoomTable::Find(const std::string& id) const {
    std::lock_guard lock(mutex);
    auto found = rooms.find(id);
    return found == rooms.end() ? std::nullopt : std::optional<Room>(found->second);
}

bool RoomTable::Change(const std::string& id, const std::function<void(Room&)>& change) {
    std::lock_guard lock(mutex);
    auto found = rooms.find(id);
    if (found == rooms.end())
        return false;
    // The mutex is held and not recursive, so the callback must not call this table's locking
    // methods, nor keep the reference after it returns.
    change(found->second);
    return true;
}

bool RoomTable::Remove(const std::string& id) {
    std::lock_guard lock(mutex);
    return rooms.erase(id) > 0;
}

std::vector<RoomTable::Room> RoomTable::All() const {
    std::lock_guard lock(mutex);
    std::vector<Room> all;
    // Map order is string order: "team-10" comes before "team-2".
    for (const auto& [id, room] : rooms)
        all.push_back(room);
    return all;
}

std::optional<RoomTable::Room> RoomTable::RoomOf(std::int64_t roleId) const {
    std::lock_guard lock(mutex);
    // Rooms that are over are skipped, so a role may stay listed in a finished room and still be
    // found in its current one.
    for (const auto& [id, room] : rooms)
        if (room.state != OVER && room.Find(roleId))
            return room;
    return std::nullopt;
}

std::int64_t RoomTable::Milliseconds(std::chrono::steady_clock::time_point at) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
}

messages::SimpleRoomRoleInfo RoomTable::MemberInfo(const Room& room, const Member& member) {
    messages::SimpleRoomRoleInfo info;
    info.set_roleid(member.roleId);
    info.set_rolename(member.name);
    info.set_mapid(room.mapId);
    info.set_group(room.gameType == TEAM_RACE ? member.group : 0);
    info.set_isowner(member.roleId == room.owner ? 1 : 0);
    info.set_wdirection(WIND_DEGREES);
    info.set_wlevel(WIND_LEVEL);
    return info;
}

namespace {

// A 300 s window read 100 s after creation gives 200000; past the window the negative rest is
// clamped to 0.
std::int64_t MatchLeftMs(const RoomTable::Room& room, std::chrono::steady_clock::time_point now) {
    if (room.state != RoomTable::MATCHING)
        return 0;
    const auto left = room.created + room.matchWindow - now;
    return std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(left).count());
}

std::int64_t RaceMs(const RoomTable::Room& room, std::chrono::steady_clock::time_point now) {
    // With a start of 5000, a time of 7500 gives 2500, while 4000, before a start set ahead, gives
    // 0.
    return room.startTimestamp == 0 ? 0 : std::max<std::int64_t>(0, RoomTable::Milliseconds(now) - room.startTimestamp);
}

} // namespace

messages::M0419_RoomInfoResp RoomTable::InfoOf(const Room& room, std::chrono::steady_clock::time_point now) {
    messages::M0419_RoomInfoResp info;
    info.set_roomid(room.id);
    info.set_roomtimestamp(Milliseconds(room.created));
    info.set_starttimestamp(room.startTimestamp);
    info.set_wdirection(WIND_DEGREES);
    info.set_rolecount(static_cast<std::int32_t>(room.members.size()));
    info.set_mapid(room.mapId);
    info.set_roomstate(room.state);
    info.set_rolematchtime(MatchLeftMs(room, now));
    info.set_gametime(RaceMs(room, now));
    for (const Member& member : room.members)
        *info.add_rolevos() = MemberInfo(room, member);
    return info;
}

messages::M0409_RoleAddressResp RoomTable::AddressOf(const Room& room, std::chrono::steady_clock::time_point now) {
    messages::M0409_RoleAddressResp address;
    address.set_success("1");
    address.set_roomstate(room.state);
    address.set_starttimestamp(room.startTimestamp);
    address.set_gametime(RaceMs(room, now));
    address.set_rolematchtime(MatchLeftMs(room, now));
    address.set_isready(0);
    address.set_mapid(room.mapId);
    address.set_roomid(room.id);
    for (const Member& member : room.members)
        *address.add_role() = MemberInfo(room, member);
    return address;
}

} // namespace standin
