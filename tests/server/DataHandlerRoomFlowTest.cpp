/*
 * Plays whole room races between the hub's rider and peers that speak the room protocol
 * themselves, from creation or invitation through readiness to play, and on to cancelling, lapsing
 * and resuming. The hub's side acts through hub calls and client messages, the other side through
 * RoomPeer messages or Post requests, and ReachesStatus or Until pumps until the hub has heard of
 * the change. A race must first form (NoReady), and then needs a ready message from each rider
 * with a client before it plays. Time windows are crossed by pumping to moments reckoned from the
 * room's own creation time.
 */
#include <gtest/gtest.h>

#include "base/HomeTask.h"
#include "server/RoomHubTest.h"
#include "standin/FriendInvites.h"
#include "standin/RoomBots.h"

namespace {

class DataHandlerRoomFlowTest : public RoomHubTest {
protected:
    // The friend race the hub's rider opened, with the friend's notice of it.
    std::string InviteFriend(RoomPeer& peer) {
        // The hub must reach Matching before its room id is read below, since the notice is
        // compared with the id the hub holds.
        hub->CreateRoom1V1(peer.Role(), RACE_ID);
        EXPECT_TRUE(ReachesStatus(GameStatus::Matching));
        std::optional<messages::M0415_NoticePkResp> notice = peer.Next<messages::M0415_NoticePkResp>("0415");
        EXPECT_TRUE(notice);
        // Fatal assertions need a void function, so a missing notice is recorded as a failure and
        // an empty id returned. Callers check for it before they use the room.
        if (!notice)
            return {};
        EXPECT_EQ(notice->roomid(), hub->ChampionData().RoomID());
        EXPECT_EQ(notice->roleid(), ROLE_ID);
        EXPECT_EQ(notice->rolename(), "rider-one");
        EXPECT_EQ(notice->gametype(), static_cast<int>(GameType::FriendPK));
        return notice->roomid();
    }
    // The inviter goes into roleid and the answering rider into pkroleid, whichever side the hub
    // is on. A friend accepting the hub's invitation sends Answer(room, ROLE_ID, FRIEND_ID, 1);
    // the hub accepting a friend's passes the two the other way round.
    static messages::M0411_AnswerPkReq Answer(const std::string& roomId, std::int64_t inviter, std::int64_t invited,
                                              int isAccept) {
        messages::M0411_AnswerPkReq answer;
        answer.set_roomid(roomId);
        answer.set_roleid(inviter);
        answer.set_pkroleid(invited);
        answer.set_pkrolename("晨风");
        answer.set_isaccept(isAccept);
        return answer;
    }
    void Ready(RoomPeer& peer, const std::string& roomId) {
        messages::M0408_RoleReadyReq ready;
        ready.set_roomid(roomId);
        ready.set_roleid(peer.Role());
        peer.Send("0408", ready);
    }
    // A friend race invited, accepted and started.
    std::string RaceAFriend(RoomPeer& peer) {
        const std::string roomId = InviteFriend(peer);
        // The friend's acceptance is what forms the room, so the ready messages wait until NoReady
        // shows that the hub knows of it.
        peer.Send("0411", Answer(roomId, ROLE_ID, peer.Role(), 1));
        EXPECT_TRUE(ReachesStatus(GameStatus::NoReady));
        HubReady();
        Ready(peer, roomId);
        EXPECT_TRUE(ReachesStatus(GameStatus::Playing));
        return roomId;
    }
    // The owner's start of its team room; whether the server took it.
    bool StartTeamRoom() {
        // Starts as false, so a start that never gets its answer reads as a failure.
        bool isStarted = false;
        Answered([&](auto done) {
            hub->StartGame4v4([&, done](bool success) {
                isStarted = success;
                done();
            });
        });
        return isStarted;
    }
    // Takes the room id from the hub's own state, so the hub must already be in the formed room
    // when this is called.
    void HubReady() {
        messages::M0408_RoleReadyReq ready;
        ready.set_roomid(hub->ChampionData().RoomID());
        ready.set_roleid(ROLE_ID);
        hub->ChampionData().AskReady(); // as the room race's ride does
        client->Send("0408", ready);
    }
};

TEST_F(DataHandlerRoomFlowTest, AChampionEntryMatchesFormsAndStartsWithAnotherRider) {
    // Two riders are enough to form the race with this size, so the hub's rider and one rival
    // complete it. It has to be set before either enters.
    server.Rooms().SetChampionSize(2);
    ASSERT_TRUE(Online());
    RoomPeer rival(FRIEND_ID, server.RoomPort());

    hub->CreateRoomChampion();
    EXPECT_EQ(beforeCreates.Count(), 1u);
    ASSERT_TRUE(ReachesStatus(GameStatus::Matching));
    EXPECT_EQ(hub->ChampionData().GameType(), GameType::Champion);
    const std::string roomId = hub->ChampionData().RoomID();

    // The rival names no room and gives only its role; matching on the server must place it in the
    // room the hub already waits in.
    messages::M0401_RoomEnterReq enter;
    enter.set_roleid(rival.Role());
    rival.Send("0401", enter);
    ASSERT_TRUE(ReachesStatus(GameStatus::NoReady));
    EXPECT_EQ(hub->ChampionData().RoleCount(), 2u);

    HubReady();
    // With one of two riders ready the hub's status is Ready and not yet Playing. Sending both
    // ready messages together could let this middle state pass unseen.
    ASSERT_TRUE(ReachesStatus(GameStatus::Ready));
    Ready(rival, roomId);
    ASSERT_TRUE(ReachesStatus(GameStatus::Playing));
    EXPECT_EQ(hub->ChampionData().RoomID(), roomId);
}

// The rows share one hub and one friend connection. The first two must end with no room, so that
// the next invitation can open its own; the accepted row comes last because its room stays.
TEST_F(DataHandlerRoomFlowTest, AFriendRaceEndsAsTheFriendAnswersOrTheInviterWithdraws) {
    struct Case {
        const char* what;
        int isAccept; // -1: no answer
        bool isWithdrawn;
        GameStatus status;
    };
    const Case CASES[] = {
        {"refused", 0, false, GameStatus::None},
        {"withdrawn by the inviter", -1, true, GameStatus::None},
        {"accepted", 1, false, GameStatus::NoReady},
    };
    ASSERT_TRUE(Online());
    // The friend list is loaded first, since the last check looks for the refusal in the friend's
    // entry there.
    Answered([this](auto done) { hub->GetFriendList([done](bool) { done(); }, {}); });
    RoomPeer friendPeer(FRIEND_ID, server.RoomPort());
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        const std::string roomId = InviteFriend(friendPeer);
        ASSERT_FALSE(roomId.empty());
        EXPECT_EQ(hub->ChampionData().MapID(), RACE_ID);
        // The value -1 sends no answer at all, which leaves the invitation open for the
        // withdrawal.
        if (c.isAccept >= 0)
            friendPeer.Send("0411", Answer(roomId, ROLE_ID, FRIEND_ID, c.isAccept));
        if (c.isWithdrawn) {
            messages::M0416_CancelPkReq cancel;
            cancel.set_roleid(ROLE_ID);
            cancel.set_roomid(roomId);
            client->Send("0416", cancel);
            // The invited rider's pop-up hears that the invitation is gone.
            std::optional<messages::M0411_AcceptPkTimeoutResp> gone =
                friendPeer.Next<messages::M0411_AcceptPkTimeoutResp>("0411");
            ASSERT_TRUE(gone);
            EXPECT_EQ(gone->roomid(), roomId);
        }
        ASSERT_TRUE(ReachesStatus(c.status));
        // The server must agree with the hub: a room the hub has dropped is gone from the table,
        // and a formed one is still in it.
        EXPECT_EQ(server.Rooms().Table().Find(roomId).has_value(), c.status != GameStatus::None);
    }
    // These checks follow the loop and so see the accepted race with both its riders.
    EXPECT_EQ(hub->ChampionData().RoleCount(), 2u);
    const auto refused = std::find_if(hub->FriendList().begin(), hub->FriendList().end(),
                                      [](const FriendData& entry) { return entry.RoleID() == FRIEND_ID; });
    ASSERT_NE(refused, hub->FriendList().end());
    // The mark set by the first row still stands after the withdrawn and the accepted invitations.
    EXPECT_EQ(refused->State(), "已拒绝");
}

TEST_F(DataHandlerRoomFlowTest, AnUnansweredInvitationLapsesAfterItsWindowAndALateAnswerIsTold) {
    ASSERT_TRUE(Online());
    RoomPeer friendPeer(FRIEND_ID, server.RoomPort());
    const std::string roomId = InviteFriend(friendPeer);
    ASSERT_FALSE(roomId.empty());

    // The creation time is copied now, because the room is expected to be gone when the later
    // moments are reckoned from it.
    const auto invited = server.Rooms().Table().Find(roomId)->created;
    // Five seconds before the end the invitation must still stand, and one second after it must be
    // gone, which pins the lapse to a span of six seconds.
    PumpServiceTo(invited + std::chrono::seconds(standin::FriendInvites::INVITE_SECONDS - 5));
    EXPECT_TRUE(server.Rooms().Table().Find(roomId)) << "still inside the window";
    PumpServiceTo(invited + std::chrono::seconds(standin::FriendInvites::INVITE_SECONDS + 1));
    std::optional<messages::M0411_AcceptPkTimeoutResp> lapsed =
        friendPeer.Next<messages::M0411_AcceptPkTimeoutResp>("0411");
    ASSERT_TRUE(lapsed);
    EXPECT_EQ(lapsed->roomid(), roomId);
    EXPECT_FALSE(server.Rooms().Table().Find(roomId));
    // The hub's own state is cleared by this call; the lapse checked above was seen in the
    // server's table and by the friend.
    hub->ExpireRoom();
    EXPECT_EQ(hub->ChampionData().Status(), GameStatus::None);

    // The room no longer exists, so the acceptance is answered with the same timeout message as
    // the lapse, carrying the old id, and forms no race.
    friendPeer.Send("0411", Answer(roomId, ROLE_ID, FRIEND_ID, 1));
    std::optional<messages::M0411_AcceptPkTimeoutResp> late =
        friendPeer.Next<messages::M0411_AcceptPkTimeoutResp>("0411");
    ASSERT_TRUE(late);
    EXPECT_EQ(late->roomid(), roomId);
}

TEST_F(DataHandlerRoomFlowTest, AnInvitedRiderWhoAcceptsIsInTheFormedFriendRace) {
    ASSERT_TRUE(Online());
    RoomPeer inviter(FRIEND_ID, server.RoomPort());
    // The recorder listens before the invitation is sent, so the notice cannot arrive unheard.
    EventRecorder<const Messages::M0415_NoticePkResp&> notices{UDPClient::onNoticePk};
    messages::M0410_PkReq invite;
    invite.set_roleid(inviter.Role());
    invite.set_rolename("晨风");
    invite.set_pkroleid(ROLE_ID);
    invite.set_mapid(RACE_ID);
    inviter.Send("0410", invite);
    ASSERT_TRUE(Until([&] { return notices.Count() == 1; }));
    const Messages::M0415_NoticePkResp notice = notices.Last();

    // The hub takes on the room as Matching within this call, before any frame is pumped. The
    // acceptance itself is a separate message, sent next, and the race does not form without it.
    hub->AcceptRoom1v1(notice.roomid(), notice.mapid());
    EXPECT_EQ(hub->ChampionData().Status(), GameStatus::Matching);
    // The notice's roleid is the inviter, so it fills the first role and the hub's rider the
    // second.
    client->Send("0411", Answer(notice.roomid(), notice.roleid(), ROLE_ID, 1));
    ASSERT_TRUE(ReachesStatus(GameStatus::NoReady));
    EXPECT_EQ(hub->ChampionData().GameType(), GameType::FriendPK);
    EXPECT_EQ(hub->ChampionData().MapID(), RACE_ID);
    // The inviter has to be told of the formed race as well, not just the rider who accepted.
    EXPECT_TRUE(inviter.Next<messages::M0407_RoomOkResp>("0407"));
}

// The stand-in's own friend has no client: it accepts after its answer delay and is always ready.
TEST_F(DataHandlerRoomFlowTest, TheStandinsOwnFriendAcceptsAnInvitationAfterItsDelayAndNeedsNoReady) {
    ASSERT_TRUE(Online());
    // The bots are put in the table before the invitation, so the invited role is already known as
    // one that answers by itself.
    server.Rooms().Table().SetBots(standin::RoomBots::TableRiders());
    hub->CreateRoom1V1(standin::RoomBots::FRIEND_ROLE, RACE_ID);
    ASSERT_TRUE(ReachesStatus(GameStatus::Matching));
    const std::string roomId = hub->ChampionData().RoomID();
    const auto invited = server.Rooms().Table().Find(roomId)->created;
    // The status is checked half a second before the answer is due and again a tenth of a second
    // after it, so an answer given at once would fail the first check.
    PumpServiceTo(invited + standin::FriendInvites::BOT_ANSWER - std::chrono::milliseconds(500));
    EXPECT_EQ(hub->ChampionData().Status(), GameStatus::Matching) << "the friend has not answered yet";
    PumpServiceTo(invited + standin::FriendInvites::BOT_ANSWER + std::chrono::milliseconds(100));
    ASSERT_TRUE(ReachesStatus(GameStatus::NoReady));
    EXPECT_EQ(hub->ChampionData().RoleCount(), 2u);
    // Just the hub's rider sends ready. With a friend that had a client, the race would still wait
    // for a second message.
    HubReady();
    EXPECT_TRUE(ReachesStatus(GameStatus::Playing));
}

// A rider alone starts a team room: the stand-in's team bots take the free seats, four a side.
TEST_F(DataHandlerRoomFlowTest, ATeamRoomOfOneRiderIsFilledWithTheStandinsBotsAsItStarts) {
    ASSERT_TRUE(Online());
    server.Rooms().Table().SetBots(standin::RoomBots::TableRiders());
    const std::string roomId = HoldOwnTeamRoom();
    ASSERT_FALSE(roomId.empty());
    // The start is accepted although the other team is empty; the rider and seven bots make up the
    // eight seats counted below.
    EXPECT_TRUE(StartTeamRoom());
    ASSERT_TRUE(ReachesStatus(GameStatus::NoReady));
    EXPECT_EQ(hub->ChampionData().RedTeam().size(), 4u);
    EXPECT_EQ(hub->ChampionData().BlueTeam().size(), 4u);
    EXPECT_FALSE(server.Rooms().Table().Find(roomId)->Find(standin::RoomBots::FRIEND_ROLE))
        << "the friend without a side is no team bot";
    HubReady();
    // One ready message starts all eight, so the bots must not hold the race up.
    EXPECT_TRUE(ReachesStatus(GameStatus::Playing));
}

TEST_F(DataHandlerRoomFlowTest, ATeamRoomIsCreatedJoinedSwappedAndStarted) {
    ASSERT_TRUE(Online());
    RoomPeer member(FRIEND_ID, server.RoomPort());
    std::string roomId;
    std::string message = "unset";
    // The callback gives an id on success and a text otherwise, so the text is printed if the id
    // is still empty.
    Answered([&](auto done) {
        hub->CreateRoom4v4(RACE_ID, [&, done](const std::string& id, const std::string& text) {
            roomId = id;
            message = text;
            done();
        });
    });
    ASSERT_FALSE(roomId.empty()) << message;
    EXPECT_EQ(beforeCreates.Count(), 1u);
    ASSERT_TRUE(ReachesStatus(GameStatus::Matching));
    EXPECT_EQ(hub->ChampionData().GameType(), GameType::TeamPK);
    EXPECT_EQ(hub->ChampionData().Creator(), ROLE_ID);
    // The last room update has to name the new room, while the list stays untouched because it
    // holds other riders' rooms.
    EXPECT_EQ(roomUpdates.Last(), roomId);
    EXPECT_TRUE(hub->RoomList().empty()) << "the rider's own room never enters the list";
    EXPECT_EQ(listUpdates.Count(), 0u);

    // The friend sees the room in its list and joins it.
    nlohmann::json listed = Post(FRIEND_ID, "/gameFour/friendEventRoom", {{"roleId", FRIEND_ID}});
    ASSERT_EQ(listed["data"].size(), 1u) << listed.dump();
    EXPECT_EQ(listed["data"][0]["roomId"], roomId);
    EXPECT_EQ(listed["data"][0]["ownerId"], ROLE_ID);
    EXPECT_EQ(Post(FRIEND_ID, "/gameFour/joinRoom", {{"roomId", roomId}, {"roleId", FRIEND_ID}})["success"], true);
    // The join was not the hub's own request, so its state changes only when the server's word
    // arrives, and the test has to wait for it.
    ASSERT_TRUE(Until([&] { return hub->ChampionData().RoleCount() == 2; }));
    // The owner holds the red side, so the first to join lands on blue. This is the starting point
    // that the swap below has to change.
    ASSERT_EQ(hub->ChampionData().BlueTeam().size(), 1u);
    EXPECT_EQ(hub->ChampionData().BlueTeam()[0].roleid(), FRIEND_ID);

    bool isSwapped = false;
    Answered([&](auto done) {
        // The argument is the other rider in the swap: the friend moves from blue to red. The
        // failure test passes 0 here and names no rider.
        hub->SwapPosition4v4(FRIEND_ID, [&, done](bool success) {
            isSwapped = success;
            done();
        });
    });
    EXPECT_TRUE(isSwapped);
    // The call's success and the new seating are awaited separately, since the answer to the
    // request need not bring the teams with it. The emptiness check guards the index in frames
    // where red has no one.
    ASSERT_TRUE(Until([&] {
        return !hub->ChampionData().RedTeam().empty() && hub->ChampionData().RedTeam()[0].roleid() == FRIEND_ID;
    }));

    EXPECT_TRUE(StartTeamRoom());
    ASSERT_TRUE(ReachesStatus(GameStatus::NoReady));
    // Both riders have clients here, so both must send ready; the owner's start only forms the
    // race.
    HubReady();
    Ready(member, roomId);
    ASSERT_TRUE(ReachesStatus(GameStatus::Playing));
    EXPECT_TRUE(member.Next<messages::M0403_RoomStartResp>("0403"));
}

TEST_F(DataHandlerRoomFlowTest, AFriendsRoomIsListedJoinedAndLeavesTheListWhenItsOwnerCancelsIt) {
    ASSERT_TRUE(Online());
    RoomPeer owner(FRIEND_ID, server.RoomPort());
    // The room is opened in the friend's name and its id is the answer's data, so the hub knows
    // nothing of it until it fetches the list.
    nlohmann::json created =
        Post(FRIEND_ID, "/gameFour/createRoom", {{"mapId", RACE_ID}, {"roleId", FRIEND_ID}, {"sn", ""}});
    const std::string roomId = created["data"].get<std::string>();

    bool isFetched = false;
    Answered([&](auto done) {
        hub->GetRoomList4v4([&, done](bool success) {
            isFetched = success;
            done();
        });
    });
    EXPECT_TRUE(isFetched);
    ASSERT_EQ(hub->RoomList().size(), 1u);
    EXPECT_EQ(hub->RoomList()[0].RoomID(), roomId);
    EXPECT_EQ(hub->RoomList()[0].OwnerID(), FRIEND_ID);
    EXPECT_EQ(hub->RoomList()[0].RoomStatus(), GameStatus::Matching);
    // A successful fetch stamps the list.
    EXPECT_GT(hub->RoomListTicks(), 0);

    std::optional<bool> joined;
    // The two checks after the join call sit inside the lambda so that they run before any answer
    // is waited for. They show that the hub takes status and map at once from the room it has
    // listed.
    Answered([&](auto done) {
        hub->JoinRoom4v4(roomId, [&, done](bool success, const std::string&) {
            joined = success;
            done();
        });
        EXPECT_EQ(hub->ChampionData().Status(), GameStatus::Matching) << "before the request is answered";
        EXPECT_EQ(hub->ChampionData().MapID(), RACE_ID) << "from the listed room";
    });
    EXPECT_EQ(joined, true);
    // Once the room snapshot has raised the count to 2, the listed entry must show the same number
    // without another fetch.
    ASSERT_TRUE(Until([&] { return hub->ChampionData().RoleCount() == 2; }));
    EXPECT_EQ(hub->RoomList()[0].RoleCount(), 2) << "the snapshot updates the listed room in place";

    // Cleared here so that the count below can come only from the cancellation.
    listUpdates.Clear();
    EXPECT_EQ(Post(FRIEND_ID, "/gameFour/cancelRoom", {{"roomId", roomId}, {"roleId", FRIEND_ID}})["success"], true);
    // The owner's cancellation reaches the hub from the server; the hub asks for nothing itself,
    // and both its room state and its list entry must go.
    ASSERT_TRUE(ReachesStatus(GameStatus::None));
    EXPECT_TRUE(hub->RoomList().empty());
    EXPECT_GE(listUpdates.Count(), 1u);
}

TEST_F(DataHandlerRoomFlowTest, TheOwnerClosesItsTeamRoomAndTheMembersHearOfIt) {
    ASSERT_TRUE(Online());
    RoomPeer member(FRIEND_ID, server.RoomPort());
    const std::string roomId = HoldOwnTeamRoom();
    ASSERT_FALSE(roomId.empty());
    // The friend joins first, so that there is a member to be told when the owner closes the room.
    EXPECT_EQ(Post(FRIEND_ID, "/gameFour/joinRoom", {{"roomId", roomId}, {"roleId", FRIEND_ID}})["success"], true);

    hub->CloseRoom4v4(roomId);
    // Closing reports through the exit event. Its first value is true here, and the hub must have
    // dropped its room by then.
    ASSERT_TRUE(Until([&] { return exits.Count() == 1; }));
    EXPECT_TRUE(std::get<0>(exits.Last()));
    EXPECT_EQ(hub->ChampionData().Status(), GameStatus::None);
    std::optional<messages::M0418_RoomCancelResp> cancelled = member.Next<messages::M0418_RoomCancelResp>("0418");
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->roomid(), roomId);
    EXPECT_FALSE(server.Rooms().Table().Find(roomId));
}

TEST_F(DataHandlerRoomFlowTest, ATeamRoomStartsByItselfWhenItsWindowEndsWithBothTeamsAndClosesOtherwise) {
    struct Case {
        const char* what;
        bool isJoined; // a friend takes the other team
        GameStatus status;
    };
    const Case CASES[] = {
        {"the owner alone", false, GameStatus::None},
        {"both teams", true, GameStatus::NoReady},
    };
    // A window of 20 seconds keeps the pumping short, and it is set before either room is created
    // so that both are measured by it.
    constexpr std::chrono::seconds WINDOW{20};
    server.Rooms().Table().SetMatchWindow(WINDOW);
    ASSERT_TRUE(Online());
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        const std::string roomId = HoldOwnTeamRoom();
        ASSERT_FALSE(roomId.empty());
        if (c.isJoined) {
            EXPECT_EQ(Post(FRIEND_ID, "/gameFour/joinRoom", {{"roomId", roomId}, {"roleId", FRIEND_ID}})["success"],
                      true);
            ASSERT_TRUE(Until([&] { return hub->ChampionData().RoleCount() == 2; }));
        }
        const auto created = server.Rooms().Table().Find(roomId)->created;
        // The pump stops 18 seconds after creation, where the room must still be matching. The
        // last two seconds pass inside ReachesStatus.
        PumpServiceTo(created + WINDOW - std::chrono::seconds(2));
        EXPECT_EQ(hub->ChampionData().Status(), GameStatus::Matching) << "inside the window";
        ASSERT_TRUE(ReachesStatus(c.status));
        // A room that started by itself stays in the table, while the one with the owner alone is
        // removed, matching the hub's None.
        EXPECT_EQ(server.Rooms().Table().Find(roomId).has_value(), c.isJoined);
        // Just the formed room still holds the rider, so this one has to be left explicitly; the
        // other has already closed.
        if (c.isJoined)
            Answered([&](auto done) { hub->ExitNetGame([done](bool) { done(); }); });
    }
}

TEST_F(DataHandlerRoomFlowTest, ARiderWhoRestartsMidRaceIsAskedToResumeAndRejoinsTheRace) {
    ASSERT_TRUE(Online());
    RoomPeer friendPeer(FRIEND_ID, server.RoomPort());
    const std::string roomId = RaceAFriend(friendPeer);
    ASSERT_EQ(hub->ChampionData().Status(), GameStatus::Playing);

    Restart();
    // The count is taken after the restart and used as a baseline, so the later check holds
    // whatever has been sent before.
    const int rejoinsBefore = RoomMessagesSent("0409");
    bool isAsked = false;
    Answered([&](auto done) {
        hub->GetGameRoom(
            [&, done](bool success) {
                isAsked = success;
                done();
            },
            [](const std::string& text) { ADD_FAILURE() << text; });
    });
    EXPECT_TRUE(isAsked);
    // The room found on the server is held as Lost and not as Playing: the race goes on, but the
    // rider has not yet chosen to return.
    EXPECT_EQ(hub->ChampionData().Status(), GameStatus::Lost);
    EXPECT_EQ(hub->ChampionData().RoomID(), roomId);
    EXPECT_EQ(hub->ChampionData().GameType(), GameType::FriendPK);
    // The single task is how the question reaches the home screen; a second one would ask the
    // rider twice.
    ASSERT_EQ(HomeTask::Instance()->Tasks().size(), 1u);
    EXPECT_EQ(HomeTask::Instance()->Tasks()[0], HomeTask::Task::Game);

    ASSERT_TRUE(Online());
    // The socket is open again, so an automatic rejoin would go out in this second. It happens for
    // a room in play, as the next test shows, and must not for a lost one.
    PumpFor(std::chrono::seconds(1));
    EXPECT_EQ(RoomMessagesSent("0409"), rejoinsBefore) << "a lost room waits for the rider's answer";

    // The home screen's resume.
    messages::M0409_RoleAddressReq resume;
    // This message puts the rider back in the race, and the wait for Playing with both riders and
    // the map shows that the room state has been restored in full.
    resume.set_roleid(ROLE_ID);
    resume.set_roomid(hub->ChampionData().RoomID());
    client->Send("0409", resume);
    ASSERT_TRUE(ReachesStatus(GameStatus::Playing));
    EXPECT_EQ(hub->ChampionData().RoleCount(), 2u);
    EXPECT_EQ(hub->ChampionData().MapID(), RACE_ID);
}

TEST_F(DataHandlerRoomFlowTest, EachOpeningOfTheSocketRejoinsARoomInPlayOnce) {
    ASSERT_TRUE(Online());
    RoomPeer friendPeer(FRIEND_ID, server.RoomPort());
    const std::string roomId = RaceAFriend(friendPeer);
    ASSERT_EQ(hub->ChampionData().Status(), GameStatus::Playing);
    // The first opening of the socket came before there was a room, so the counts below start from
    // zero.
    EXPECT_EQ(RoomMessagesSent("0409"), 0);

    // Two rounds of closing and opening show that rejoining is not spent after the first. The
    // count runs on, so it must be 1 after the first opening and 2 after the second.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        client->CloseSocket();
        // UdpReady is 1 as soon as the socket closes and 3 once it is open again and the rejoin
        // has gone out.
        EXPECT_EQ(hub->UdpReady(), 1);
        ASSERT_TRUE(Online());
        ASSERT_TRUE(Until([&] { return RoomMessagesSent("0409") == opening; }));
        EXPECT_EQ(hub->UdpReady(), 3);
        ASSERT_TRUE(ReachesStatus(GameStatus::Playing));
    }
    // The waits above end when the count is reached, so a further second is pumped to catch a
    // rejoin sent twice for one opening.
    PumpFor(std::chrono::seconds(1));
    EXPECT_EQ(RoomMessagesSent("0409"), 2);
}

} // namespace
