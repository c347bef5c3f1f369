#pragma once

#include <chrono>

namespace standin {

class RoomService;

// Friend-race invitations on the room service. "0410" with an empty room id opens a friend race
// in the room table and tells the friend with "0415"; with a team room's id it invites the friend
// into that room. The invited rider answers with "0411" within INVITE_SECONDS: a refusal reaches
// the inviter as "0412", an acceptance completes the friend race ("0407" to both) or seats the
// rider in the team room ("0419" to its members). "0416" withdraws the inviter's invitations. An
// invitation that lapses, or an answer to one that is gone, is told to the invited rider with
// "0411" {roomId}, and a friend race that lapsed is removed from the table. One of the table's
// bots (RoomTable::SetBots) that is invited accepts after BOT_ANSWER, as a friend would.
class FriendInvites {
public:
    static constexpr int INVITE_SECONDS = 60;
    static constexpr std::chrono::milliseconds BOT_ANSWER{3000};

    static void Register(RoomService& service);
};

} // namespace standin
