/*
 * Carries a race invitation from the inviter to the invited rider and settles it by an answer, a
 * withdrawal, a bot or the deadline. The three handlers and the ticker share one list of open
 * invitations. Whichever of them takes an entry out of that list settles it, so one invitation
 * cannot be both accepted and lapsed. Rooms stay in the service's RoomTable: lookups give copies,
 * and a change has to go through Add, Change or Remove to count.
 */
#include "standin/FriendInvites.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

#include "proto/simpleroom.pb.h"
#include "standin/RoomService.h"

namespace standin {

namespace {

// The room id and the invitee together identify an open invitation. The inviter is the one who
// hears of a refusal and whose "0416" can withdraw it.
struct Invitation {
    std::string roomId;
    std::int64_t inviter = 0;
    std::int64_t invitee = 0;
    std::chrono::steady_clock::time_point due;
    std::optional<std::chrono::steady_clock::time_point> botAnswer; // when one of the stand-in's bots accepts
};

// The open invitations; the handlers run on the service thread, the ticker too, but a test
// may read the service from elsewhere, so the list keeps its own lock.
class Invitations {
public:
    // Inviting the same rider to the same room again replaces the earlier entry, so the deadline
    // starts anew and Take has at most one match to find.
    void Add(Invitation invitation) {
        std::lock_guard lock(mutex);
        std::erase_if(open, [&invitation](const Invitation& each) {
            return each.roomId == invitation.roomId && each.invitee == invitation.invitee;
        });
        open.push_back(std::move(invitation));
    }
    // Finding and erasing share one lock, so of two answers to the same invitation one gets it and
    // the other gets nothing.
    std::optional<Invitation> Take(const std::string& roomId, std::int64_t invitee) {
        std::lock_guard lock(mutex);
        auto found = std::find_if(open.begin(), open.end(), [&](const Invitation& each) {
            return each.roomId == roomId && each.invitee == invitee;
        });
        if (found == open.end())
            return std::nullopt;
        // Copied before the erase, which invalidates the iterator.
        Invitation taken = *found;
        open.erase(found);
        return taken;
    }
    // The predicate runs twice over the list, once to copy and once to erase, so it must give the
    // same verdict both times. It runs under the lock and must not call back into this object, as
    // the mutex is not recursive.
    std::vector<Invitation> TakeWhere(const std::function<bool(const Invitation&)>& isTaken) {
        std::lock_guard lock(mutex);
        std::vector<Invitation> taken;
        std::copy_if(open.begin(), open.end(), std::back_inserter(taken), isTaken);
        std::erase_if(open, isTaken);
        return taken;
    }

private:
    std::mutex mutex;
    std::vector<Invitation> open;
};

void TellLapsed(RoomService& service, const Invitation& invitation) {
    messages::M0411_AcceptPkTimeoutResp lapsed;
    lapsed.set_roomid(invitation.roomId);
    service.SendToRole(invitation.invitee, "0411", lapsed.SerializeAsString());
}

// Ends an invitation that will never be accepted; a friend race waiting for it goes with it.
void Withdraw(RoomService& service, const Invitation& invitation) {
    // A friend race is removed while it still waits for its second rider. A team room outlives an
    // unanswered invitation, and a race that is already FORMED is left alone.
    if (std::optional<RoomTable::Room> room = service.Table().Find(invitation.roomId);
        room && room->gameType == RoomTable::FRIEND_RACE && room->state == RoomTable::MATCHING)
        service.Table().Remove(invitation.roomId);
    TellLapsed(service, invitation);
}

// A refused "0410" carries a message and no room id, while the successful reply in OnInvite
// carries a room id and no message.
void Refuse(RoomService& service, const RoomService::Request& request, const std::string& why) {
    messages::M0410_PkResp answer;
    answer.set_message(why);
    service.Reply(request.from, "0410", answer.SerializeAsString());
}

void OnInvite(RoomService& service, Invitations& invitations, const RoomService::Request& request) {
    messages::M0410_PkReq asked;
    if (!asked.ParseFromString(request.data) || asked.roleid() <= 0 || asked.pkroleid() <= 0) {
        spdlog::warn("standin rooms: dropped a 0410 from {} without both riders", request.from);
        return;
    }
    RoomTable& table = service.Table();
    // A rider who already sits in the very room named by the request passes here; Accept then
    // finds them seated and reports the invitation as lapsed.
    if (std::optional<RoomTable::Room> busy = table.RoomOf(asked.pkroleid()); busy && busy->id != asked.roomid())
        return Refuse(service, request, "好友正在比赛中");
    std::string roomId = asked.roomid();
    int gameType = RoomTable::TEAM_RACE;
    if (roomId.empty()) {
        // The inviter becomes owner and first member of a new room, so they may not be seated
        // elsewhere.
        if (table.RoomOf(asked.roleid()))
            return Refuse(service, request, "您已在房间中");
        RoomTable::Room room;
        room.gameType = RoomTable::FRIEND_RACE;
        room.mapId = asked.mapid();
        room.owner = asked.roleid();
        room.members.push_back({asked.roleid(), asked.rolename(), 1, false});
        room.created = service.Now();
        // The same 60 seconds as the invitation's own deadline, so the race does not wait longer
        // than its invitation.
        room.matchWindow = std::chrono::seconds(FriendInvites::INVITE_SECONDS);
        roomId = table.Add(std::move(room));
        gameType = RoomTable::FRIEND_RACE;
    } else {
        // One refusal covers three cases: the room is gone, it has stopped matching, or the
        // inviter is not a member of it.
        std::optional<RoomTable::Room> room = table.Find(roomId);
        if (!room || room->state != RoomTable::MATCHING || !room->Find(asked.roleid()))
            return Refuse(service, request, "房间不存在");
    }
    Invitation invitation{roomId, asked.roleid(), asked.pkroleid(),
                          service.Now() + std::chrono::seconds(FriendInvites::INVITE_SECONDS), std::nullopt};
    if (table.BotOf(asked.pkroleid()))
        invitation.botAnswer = service.Now() + FriendInvites::BOT_ANSWER;
    // Stored before the notice goes out, so an answer finds it. The room id was copied into it,
    // because the notice and the reply still need it.
    invitations.Add(std::move(invitation));
    messages::M0415_NoticePkResp notice;
    notice.set_roleid(asked.roleid());
    notice.set_rolename(asked.rolename());
    notice.set_roomid(roomId);
    notice.set_mapid(asked.mapid());
    notice.set_gametype(gameType);
    // A failed send does not cancel anything: the invitation stays open until it is answered,
    // withdrawn or due.
    if (!service.SendToRole(asked.pkroleid(), "0415", notice.SerializeAsString()))
        spdlog::info("standin rooms: the invited rider {} has no session yet", asked.pkroleid());
    messages::M0410_PkResp answer;
    answer.set_roomid(roomId);
    answer.set_timestamp(RoomTable::Milliseconds(service.Now()));
    answer.set_mapid(asked.mapid());
    service.Reply(request.from, "0410", answer.SerializeAsString());
}

// Seats the invited rider; the room learns it with "0419" (team) or "0407" (friend race, complete).
void Accept(RoomService& service, const Invitation& invitation, const std::string& name, bool isBot) {
    RoomTable::Room joined;
    bool isSeated = false;
    // The room is checked and changed in one step inside Change, and the locals carry the result
    // out. Unless the lambda seats the rider, isSeated stays false and the invitation ends as
    // lapsed.
    service.Table().Change(invitation.roomId, [&](RoomTable::Room& room) {
        if (room.state != RoomTable::MATCHING || room.Find(invitation.invitee))
            return;
        isSeated = room.Seat({invitation.invitee, name, 2, isBot, isBot});
        // The second rider completes a friend race. Leaving MATCHING here also keeps Withdraw from
        // removing the room later.
        if (isSeated && room.gameType == RoomTable::FRIEND_RACE)
            room.state = RoomTable::FORMED;
        joined = room;
    });
    if (!isSeated) {
        TellLapsed(service, invitation);
        return;
    }
    if (joined.gameType == RoomTable::TEAM_RACE) {
        service.ToRoom(joined, "0419", RoomTable::InfoOf(joined, service.Now()).SerializeAsString());
        return;
    }
    messages::M0407_RoomOkResp complete;
    complete.set_roomid(joined.id);
    for (const RoomTable::Member& member : joined.members)
        *complete.add_role() = RoomTable::MemberInfo(joined, member);
    service.ToRoom(joined, "0407", complete.SerializeAsString());
}

void OnAnswer(RoomService& service, Invitations& invitations, const RoomService::Request& request) {
    messages::M0411_AnswerPkReq answer;
    if (!answer.ParseFromString(request.data) || answer.pkroleid() <= 0) {
        spdlog::warn("standin rooms: dropped a 0411 from {} without the answering rider", request.from);
        return;
    }
    // Taken before the answer is read, so acceptance and refusal both use the invitation up.
    std::optional<Invitation> invitation = invitations.Take(answer.roomid(), answer.pkroleid());
    if (!invitation) {
        messages::M0411_AcceptPkTimeoutResp lapsed;
        lapsed.set_roomid(answer.roomid());
        service.Reply(request.from, "0411", lapsed.SerializeAsString());
        return;
    }
    // Just 1 accepts; an unset field reads as 0 and counts as a refusal.
    if (answer.isaccept() != 1) {
        Withdraw(service, *invitation);
        messages::M0412_RefusePkResp refused;
        refused.set_pkroleid(answer.pkroleid());
        refused.set_pkrolename(answer.pkrolename());
        service.SendToRole(invitation->inviter, "0412", refused.SerializeAsString());
        return;
    }
    Accept(service, *invitation, answer.pkrolename(), false);
}

void OnCancel(RoomService& service, Invitations& invitations, const RoomService::Request& request) {
    messages::M0416_CancelPkReq asked;
    if (!asked.ParseFromString(request.data) || asked.roleid() <= 0) {
        spdlog::warn("standin rooms: dropped a 0416 from {} without a role", request.from);
        return;
    }
    // An inviter may have asked several riders into one team room, and each of them is told. The
    // request is confirmed even when nothing was open.
    for (const Invitation& withdrawn : invitations.TakeWhere([&asked](const Invitation& each) {
             return each.inviter == asked.roleid() && each.roomId == asked.roomid();
         }))
        Withdraw(service, withdrawn);
    messages::M0416_CancelPkResp answer;
    answer.set_message("已取消");
    service.Reply(request.from, "0416", answer.SerializeAsString());
}

} // namespace

void FriendInvites::Register(RoomService& service) {
    // Shared by the lambdas below, so the list lives as long as the last of them.
    auto invitations = std::make_shared<Invitations>();
    service.On("0410", [invitations](RoomService& self, const RoomService::Request& request) {
        OnInvite(self, *invitations, request);
    });
    service.On("0411", [invitations](RoomService& self, const RoomService::Request& request) {
        OnAnswer(self, *invitations, request);
    });
    service.On("0416", [invitations](RoomService& self, const RoomService::Request& request) {
        OnCancel(self, *invitations, request);
    });
    RoomService* owner = &service; // the ticker lives in the service and ends with it
    service.AddTicker([invitations, owner] {
        // One reading of the clock serves both passes. Bots come first, so an invitation whose bot
        // answer and deadline have both passed by this tick is accepted.
        const auto now = owner->Now();
        for (const Invitation& answered :
             invitations->TakeWhere([now](const Invitation& each) { return each.botAnswer && *each.botAnswer <= now; }))
            if (std::optional<RoomBot> bot = owner->Table().BotOf(answered.invitee))
                Accept(*owner, answered, bot->roleName, true);
        for (const Invitation& lapsed :
             invitations->TakeWhere([now](const Invitation& each) { return each.due <= now; }))
            Withdraw(*owner, lapsed);
    });
}

} // namespace standin
