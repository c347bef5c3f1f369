/*
 * Keeps the state of the one race room the rider is in: its members, wind, clock, deadline and
 * status. Server messages move the status from matching through ready and playing to finished, and
 * the handlers turn away those that do not fit the held room or its present status. Answers to the
 * rider's own requests count only while the matching asked flag is raised, and they use it up.
 * Race times come from server timestamps, and team averages are computed here when the server
 * sends none.
 */
#include "rooms/ChampionData.h"

#include <algorithm>
#include <utility>

#include "platform/core/Clocks.h"
#include "platform/log/Log.h"
#include "rooms/DataExtension.h"
#include "rooms/TeamRoomData.h"

std::vector<Messages::SimpleRoomRoleInfo> ChampionData::Roles() const {
    std::vector<Messages::SimpleRoomRoleInfo> members;
    members.reserve(roles.size());
    for (const auto& entry : roles)
        members.push_back(entry.second);
    return members;
}

const Messages::SimpleRoomRoleInfo* ChampionData::FindRole(std::int64_t roleId) const {
    for (const auto& entry : roles)
        if (entry.first == roleId)
            return &entry.second;
    return nullptr;
}

// Replaces a known member in place, which works in a full room too and keeps the list order. Only
// a new member is held to the limit, and that limit depends on gameType, so handlers that change
// the type must set it before they add members.
void ChampionData::SetRole(const Messages::SimpleRoomRoleInfo& role) {
    for (auto& entry : roles)
        if (entry.first == role.roleid()) {
            entry.second = role;
            return;
        }
    if (roles.size() >= static_cast<std::size_t>(MaxMembers(gameType))) {
        leaveOut("member", "the room is full");
        return;
    }
    roles.emplace_back(role.roleid(), role);
}

int ChampionData::MaxMembers(::GameType type) {
    switch (type) {
    case ::GameType::TeamPK: return MAX_MEMBERS;
    case ::GameType::FriendPK: return MAX_FRIEND_MEMBERS;
    default: return MAX_CHAMPION_MEMBERS;
    }
}

// Logs once for each id, not for each reason: after a "0401" is refused because no entry was asked
// for, an overfull "0401" is refused without a log line. The caller does the refusing; this only
// reports it.
void ChampionData::leaveOut(const char* id, const char* why) {
    if (std::find(leftOut.begin(), leftOut.end(), id) != leftOut.end())
        return;
    leftOut.emplace_back(id);
    // Room ids and member lists come from the server: only what was refused reaches the log.
    Log::Warn("ChampionData: a {} was left out: {} (logged once)", id, why);
}

// Takes the type as a parameter because a message may bring in a room of another type than the one
// held. Handlers call it before they change the room, so a list that is too long is refused whole
// instead of being cut.
template<typename List> bool ChampionData::isOverfull(const List& members, const char* id, ::GameType type) {
    if (static_cast<std::size_t>(members.size()) <= static_cast<std::size_t>(MaxMembers(type)))
        return false;
    leaveOut(id, "it lists more members than the room holds");
    return true;
}

void ChampionData::Drop() {
    ShortReset();
    roles.clear();
    avgRedTime = 0;
    avgBlueTime = 0;
}

// Forgets the room but keeps the members and the team averages, which stay readable afterwards;
// Drop clears those too.
void ChampionData::ShortReset() {
    startTime = 0;
    gameTime = 0;
    mapId = 0;
    gameType = ::GameType::Unknown;
    status = GameStatus::None;
    roomId.clear();
    isEntryAsked = false;
    isInviteAsked = false;
    isReadyAsked = false;
    isAskedFor = false;
    // A deadline of now makes Expire report no time left.
    matchingExpireTime = Clocks::UtcNowTicks();
    isGameOver = 0;
    wind = 0;
    windLevel = 0;
}

namespace {

// One source for the whole process, built on first use; it stays empty until SetRaceTimeLimits is
// called.
std::function<double(std::int64_t)>& RaceTimeLimits() {
    static std::function<double(std::int64_t)> source;
    return source;
}

std::int64_t SecondsFromNow(double seconds) {
    return Clocks::UtcNowTicks() + static_cast<std::int64_t>(seconds * Clocks::TICKS_PER_SECOND);
}

std::int64_t MillisecondsFromNow(std::int64_t milliseconds) {
    return Clocks::UtcNowTicks() + milliseconds * (Clocks::TICKS_PER_SECOND / 1000);
}

// The rank and the flags of a member, from a run record or a result alike.
template<typename Source> void CopyStanding(const Source& from, Messages::SimpleRoomRoleInfo& member) {
    member.set_rankno(from.rankno());
    member.set_isover(from.isover());
    member.set_isstart(from.isstart());
    member.set_isoffline(from.isoffline());
}

} // namespace

// The swap leaves the previous source in the parameter, so the caller gets it back and can restore
// it later.
std::function<double(std::int64_t)> ChampionData::SetRaceTimeLimits(std::function<double(std::int64_t)> source) {
    std::swap(RaceTimeLimits(), source);
    return source;
}

Messages::SimpleRoomRoleInfo* ChampionData::findRole(std::int64_t roleId) {
    for (auto& entry : roles)
        if (entry.first == roleId)
            return &entry.second;
    return nullptr;
}

// The wind arrives with the members' entries, so after a list the values of its last entry stand.
// Handlers that zero the wind first end up with none when the list is empty.
void ChampionData::setRoleTakingWind(const Messages::SimpleRoomRoleInfo& role) {
    SetRole(role);
    wind = static_cast<float>(role.wdirection());
    windLevel = role.wlevel();
}

// Relies on the order of the GameStatus enumerators: a status placed between Matching and Played
// counts as being in the room.
bool ChampionData::isInRoom() const { return status >= GameStatus::Matching && status <= GameStatus::Played; }

std::int64_t ChampionData::Expire() const {
    // Whole seconds, cut towards zero: 2.9 seconds left gives 2, and a deadline passed by more
    // than a second gives a negative number.
    return (matchingExpireTime - Clocks::UtcNowTicks()) / Clocks::TICKS_PER_SECOND;
}

std::vector<Messages::SimpleRoomRoleInfo> ChampionData::teamOf(Team side) const {
    std::vector<Messages::SimpleRoomRoleInfo> members;
    for (const auto& entry : roles)
        if (DataExtension::Team(entry.second) == side)
            members.push_back(entry.second);
    return members;
}

std::vector<Messages::SimpleRoomRoleInfo> ChampionData::RedTeam() const { return teamOf(Team::Red); }

std::vector<Messages::SimpleRoomRoleInfo> ChampionData::BlueTeam() const { return teamOf(Team::Blue); }

// The owner's role id, or 0 when no member is marked as owner.
std::int64_t ChampionData::Creator() const {
    for (const auto& entry : roles)
        if (DataExtension::IsOwner(entry.second))
            return entry.first;
    return 0;
}

std::string ChampionData::RoomName() const {
    for (const auto& entry : roles)
        if (DataExtension::IsOwner(entry.second))
            return entry.second.rolename();
    return {};
}

std::string ChampionData::RoomNameEllipsis() const { return EllipsisAfter(RoomName(), 6); }

bool ChampionData::IsGameOver() const {
    if (isGameOver == 1)
        return true;
    // Without the server's flag the race is over once no member is riding; this also holds for an
    // empty member list.
    return std::none_of(roles.begin(), roles.end(),
                        [](const auto& entry) { return DataExtension::IsRiding(entry.second); });
}

// A rider who has finished is no longer playing, even while the room's race goes on.
bool ChampionData::IsPlaying(std::int64_t ownRoleId) const {
    if (gameType == ::GameType::Unknown || !isInRoom())
        return false;
    const Messages::SimpleRoomRoleInfo* own = FindRole(ownRoleId);
    return own && own->isover() == 0;
}

// 1 while the race runs, -1 once it is over, and 0 for every other status.
std::int32_t ChampionData::IsStart() const {
    if (status == GameStatus::Playing)
        return 1;
    if (status == GameStatus::Played || status == GameStatus::Finish)
        return -1;
    return 0;
}

double ChampionData::MaxTime() const {
    const auto& source = RaceTimeLimits();
    return source ? source(mapId) : 0.0;
}

// The mean race time of a team, in which a member who did not finish counts with the map's time
// limit: with a limit of 600, times of 500 and 520 and one unfinished rider give 540. The result
// is 0 for an empty team, and while a member still rides in a race not flagged as over.
double ChampionData::AvgCostTime(const std::vector<Messages::SimpleRoomRoleInfo>& members) const {
    if (members.empty())
        return 0;
    const bool isRiding = std::any_of(members.begin(), members.end(), DataExtension::IsRiding);
    if (isRiding && isGameOver == 0)
        return 0;
    const double limit = MaxTime();
    double sum = 0;
    for (const auto& member : members)
        sum += member.isover() == 1 ? member.costtime() : limit;
    return sum / static_cast<double>(members.size());
}

void ChampionData::OnEnterRoom(const Messages::M0401_RoomEnterResp& message) {
    // Only the answer to the rider's own request enters a room: a stray, repeated or replayed
    // entry reply would take the rider out of the room it rides in.
    if (!isEntryAsked) {
        leaveOut("0401", "no entry was asked for");
        return;
    }
    // Lowered before the other checks, so one request admits one reply, even if that reply is a
    // refusal.
    isEntryAsked = false;
    if (message.roomid().empty())
        return; // refused by the server
    if (isOverfull(message.role(), "0401", ::GameType::Champion))
        return;
    isAskedFor = true;
    if (message.roomid() != roomId)
        roles.clear(); // the members of a room left before are not this room's
    roomId = message.roomid();
    matchingExpireTime = SecondsFromNow(static_cast<double>(message.rolematchtime()));
    gameTime = 0;
    isGameOver = 0;
    startTime = 0;
    // Set before the members are added below, because SetRole takes its limit from the type.
    gameType = ::GameType::Champion;
    status = GameStatus::Matching;
    wind = 0;
    windLevel = 0;
    for (const auto& member : message.role())
        setRoleTakingWind(member);
}

// Moves a matched room to the ready stage: the listed members replace the held ones and a new
// deadline runs three seconds from now.
void ChampionData::OnRoomOK(const Messages::M0407_RoomOkResp& message) {
    if (!hasRoom(message.roomid()) || isOverfull(message.role(), "0407", gameType))
        return;
    // A copy that comes once the riders are loading or racing would send the room back.
    if (status != GameStatus::Matching && status != GameStatus::NoReady)
        return;
    startTime = 0;
    gameTime = 0;
    isGameOver = 0;
    matchingExpireTime = SecondsFromNow(3);
    roles.clear();
    for (const auto& member : message.role())
        setRoleTakingWind(member);
    status = GameStatus::NoReady;
}

void ChampionData::OnRoleReady(const Messages::M0408_RoleReadyResp&) {
    // The reply names no room: it only counts as the answer to this rider's own ready, while the
    // room waits for this rider's ride.
    if (!isReadyAsked) {
        leaveOut("0408", "no ready was sent");
        return;
    }
    isReadyAsked = false;
    if (status == GameStatus::NoReady)
        status = GameStatus::Ready;
}

void ChampionData::OnRoomStart(const Messages::M0403_RoomStartResp& message) {
    if (!hasRoom(message.roomid()))
        return;
    // A repeated start must not restart the race clock or bring a finished race back.
    if (status == GameStatus::Playing || status == GameStatus::Played || status == GameStatus::Finish)
        return;
    gameTime = 0;
    avgRedTime = 0;
    avgBlueTime = 0;
    status = GameStatus::Playing;
    startTime = message.timestamp();
    isGameOver = 0;
}

// Takes over each listed rider's live figures; riders who are not members are skipped, so this
// message cannot add anyone.
void ChampionData::OnRoomCadence(const Messages::M0400_RoomCadenceResp& message) {
    if (!hasRoom(message.roomid()))
        return;
    for (const auto& run : message.info()) {
        Messages::SimpleRoomRoleInfo* member = findRole(run.roleid());
        if (!member)
            continue;
        member->set_speed(run.speed());
        member->set_distance(run.distance());
        CopyStanding(run, *member);
        if (startTime <= 0)
            continue;
        // Timestamps are in milliseconds. With a start at 1,000,000, a run stamped 1,065,000 gives
        // 65 seconds elapsed and, with the five seconds taken off below, a cost time of 60.
        const float elapsed = static_cast<float>(run.timestamp() - startTime) * 0.001f;
        // Runs can arrive out of order; the maximum keeps the race clock from going backwards.
        gameTime = std::max(elapsed, gameTime);
        member->set_costtime(static_cast<double>(elapsed - 5.0f));
    }
}

// Stores the finisher's time only; the rank and the over flag come with the cadence and room-over
// messages.
void ChampionData::OnRoleOver(const Messages::M0417_RoleOverResp& message) {
    // Its room id is not read: a server may leave it empty. Without a room there is no member.
    if (roomId.empty())
        return;
    if (Messages::SimpleRoomRoleInfo* member = findRole(message.roleid()))
        member->set_costtime(message.costtime());
    // A late notice after the race is over must not reopen it.
    if (status == GameStatus::NoReady || status == GameStatus::Ready)
        status = GameStatus::Playing;
}

// Comes during the race as well as at its end, so the status changes only when the race is really
// over. The server's averages are taken first and replaced below where they are not positive.
void ChampionData::OnRoomOver(const Messages::M0404_RoomOverResp& message) {
    if (!hasRoom(message.roomid()) || isOverfull(message.role(), "0404", gameType))
        return;
    avgRedTime = message.avgredtime();
    avgBlueTime = message.avgbluetime();
    isGameOver = message.isgameover();
    for (const auto& listed : message.role()) {
        Messages::SimpleRoomRoleInfo* member = findRole(listed.roleid());
        if (!member)
            continue;
        member->set_costtime(listed.costtime());
        CopyStanding(listed, *member);
    }
    // Must follow the member loop: AvgCostTime reads the cost times and over flags that were just
    // copied.
    if (message.avgredtime() <= 0)
        avgRedTime = AvgCostTime(RedTeam());
    if (message.avgbluetime() <= 0)
        avgBlueTime = AvgCostTime(BlueTeam());
    if (IsGameOver() || message.isgameover() == 1)
        status = GameStatus::Finish;
}

// The room closes even if the winner is not among its members. The loser's entry needs no change,
// because isGameOver alone makes IsGameOver true.
void ChampionData::OnPkOver(const Messages::M0413_PkOverResp& message) {
    if (!hasRoom(message.roomid()))
        return;
    if (Messages::SimpleRoomRoleInfo* winner = findRole(message.winnerid())) {
        winner->set_rankno(1);
        winner->set_isover(1);
    }
    isGameOver = 1;
    status = GameStatus::Finish;
}

// Translates the server's room state into the status. The caller chooses what a formed room means:
// OnRoleAddress picks Ready or NoReady from the message, OnRoomInfo passes NoReady. Both clear
// isGameOver before the call, since state -1 sets it here; clearing it afterwards would lose the
// finish.
void ChampionData::applyRoomState(std::int32_t roomState, GameStatus formed, const char* id) {
    switch (roomState) {
    case 0: status = GameStatus::Matching; break;
    case 1:
    case 2: status = formed; break;
    case 3: status = GameStatus::Playing; break;
    case -1:
        status = GameStatus::Finish;
        isGameOver = 1;
        break;
    default: Log::Warn("ChampionData: a {} with the unknown room state {} keeps the status", id, roomState); break;
    }
}

void ChampionData::OnRoleAddress(const Messages::M0409_RoleAddressResp& message) {
    if (!hasRoom(message.roomid()) || isOverfull(message.role(), "0409", gameType))
        return;
    // The rider is coming back to a room whose race has ended meanwhile, so the room is forgotten
    // instead of being shown as finished.
    if (message.roomstate() == -1 && status == GameStatus::Lost) {
        ShortReset();
        return;
    }
    // A race that is over stays over: a late or replayed snapshot would start it again.
    if (status == GameStatus::Finish) {
        leaveOut("0409", "the race is over");
        return;
    }
    matchingExpireTime = MillisecondsFromNow(message.rolematchtime());
    startTime = message.starttimestamp();
    isGameOver = 0;
    wind = 0;
    windLevel = 0;
    gameTime = static_cast<float>(message.gametime()) * 0.001f;
    // Each member is copied so that the cost time of those still riding can be derived from the
    // room clock: a gametime of 65,000 gives 65 seconds and a cost time of 60, and one of 3,000
    // gives 0 instead of -2. Finished riders keep the time the server sent.
    for (Messages::SimpleRoomRoleInfo member : message.role()) {
        if (member.isover() == 0)
            member.set_costtime(std::max(0.0f, gameTime - 5.0f));
        setRoleTakingWind(member);
    }
    applyRoomState(message.roomstate(), message.isready() == 1 ? GameStatus::Ready : GameStatus::NoReady, "0409");
    mapId = message.mapid();
}

// Accepts the held room, or another one if the list shows this rider as its owner; the rider's own
// room can therefore replace the one held before.
void ChampionData::OnRoomInfo(const Messages::M0419_RoomInfoResp& message, std::int64_t ownRoleId) {
    const bool isOwnRoom = std::any_of(message.rolevos().begin(), message.rolevos().end(), [ownRoleId](const auto& m) {
        return m.roleid() == ownRoleId && DataExtension::IsOwner(m);
    });
    if (!isOwnRoom && !hasRoom(message.roomid()))
        return;
    if (isOverfull(message.rolevos(), "0419", ::GameType::TeamPK))
        return;
    // An empty list dissolves the room. Only the held room can get here this way, since an own
    // room has at least its owner listed.
    if (message.rolevos().empty()) {
        Drop();
        return;
    }
    gameType = ::GameType::TeamPK;
    roomId = message.roomid();
    isAskedFor = isAskedFor || isOwnRoom;
    matchingExpireTime = MillisecondsFromNow(message.rolematchtime());
    startTime = message.starttimestamp();
    gameTime = std::max(0.0f, static_cast<float>(message.gametime()) * 0.001f);
    mapId = message.mapid();
    isGameOver = 0;
    applyRoomState(message.roomstate(), GameStatus::NoReady, "0419");
    wind = 0;
    windLevel = 0;
    // The list is complete, so it replaces the members; anyone not in it has left.
    roles.clear();
    for (const auto& member : message.rolevos())
        setRoleTakingWind(member);
}

void ChampionData::OnPk(const Messages::M0410_PkResp& message) {
    // A stray or repeated answer would put a rider who invited nobody into a friend race.
    if (!isInviteAsked) {
        leaveOut("0410", "no invitation was asked for");
        return;
    }
    // Used up by a refusal too, so the next invitation has to raise it again.
    isInviteAsked = false;
    if (message.roomid().empty()) {
        mapId = 0; // refused
        return;
    }
    if (gameType != ::GameType::Unknown)
        return; // a friend invited into the room already held
    startTime = 0;
    gameTime = 0;
    matchingExpireTime = SecondsFromNow(MATCH_TIME_PK);
    gameType = ::GameType::FriendPK;
    status = GameStatus::Matching;
    isGameOver = 0;
    wind = 0;
    windLevel = 0;
    roomId = message.roomid();
    isAskedFor = true;
}

// Ends only an invitation that is still pending; a friend race already past matching is left
// alone.
void ChampionData::OnRefusePK(const Messages::M0412_RefusePkResp&) {
    if (gameType == ::GameType::FriendPK && status == GameStatus::Matching)
        ShortReset();
}

void ChampionData::OnCancelPk(const Messages::M0416_CancelPkResp&) {
    // It names no room: only a pending invitation can be the one withdrawn, never a race.
    if (gameType == ::GameType::FriendPK && status == GameStatus::Matching)
        ShortReset();
}

// Drops the members along with the room, whereas OnRoomCancel keeps the list.
void ChampionData::OnAcceptPkTimeout(const Messages::M0411_AcceptPkTimeoutResp& message) {
    if (hasRoom(message.roomid()))
        Drop();
}

void ChampionData::OnRoomCancel(const Messages::M0418_RoomCancelResp& message) {
    if (hasRoom(message.roomid()))
        ShortReset();
}

// A failed exit changes nothing, so the rider still holds the room.
void ChampionData::OnGameExit(bool success, const std::string&) {
    if (success)
        ShortReset();
}

void ChampionData::OnInviteExpired() { ShortReset(); }

void ChampionData::OnAcceptRoomOK(const std::string& room, std::int64_t raceId) {
    roomId = room;
    isAskedFor = true;
    mapId = raceId;
    gameType = ::GameType::FriendPK;
    status = GameStatus::Matching;
}

// Starts matching for a team room with clock, wind and members cleared, so nothing of an earlier
// room carries over.
void ChampionData::StartGame4v4(const std::string& room) {
    roomId = room;
    isAskedFor = true;
    mapId = 0;
    startTime = 0;
    gameTime = 0;
    gameType = ::GameType::TeamPK;
    status = GameStatus::Matching;
    matchingExpireTime = SecondsFromNow(static_cast<double>(MATCH_TIME_4V4));
    isGameOver = 0;
    wind = 0;
    windLevel = 0;
    roles.clear();
}

void ChampionData::StartGame4v4(const TeamRoomData& room) {
    // Has to run first: it sets the map, deadline and wind to defaults, which would overwrite the
    // room's own values assigned below.
    StartGame4v4(room.roomId);
    mapId = room.gameId;
    matchingExpireTime = MillisecondsFromNow(room.roleMatchTime);
    wind = room.wdirection;
    windLevel = room.wlevel;
}

// Marks the room as lost until OnRoleAddress brings a snapshot, which either restores the race
// state or, if the room is over, resets it.
void ChampionData::Return(const std::string& room, ::GameType type) {
    roomId = room;
    isAskedFor = true;
    gameType = type;
    status = GameStatus::Lost;
}
