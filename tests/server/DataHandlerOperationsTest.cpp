/*
 * Exercises single hub operations and the state they leave behind: cached records, events, bus
 * messages and queued tasks. Two rules recur: a fetch updates the cached object in place, and a
 * failed one keeps the cached record and still calls back with it. Tests about a failure or a
 * repeat therefore fetch once to fill the cache, attach their recorder afterwards, and then run
 * the call under test. Names and item categories come from configuration tables, which the tests
 * that need them store before fetching.
 */
#include <gtest/gtest.h>

#include "base/HomeTask.h"
#include "base/IMessageHandler.h"
#include "base/Message.h"
#include "base/MessageManager.h"
#include "rooms/UDPClient.h"
#include "server/ConfigManager.h"
#include "server/ConfigTestSupport.h"
#include "server/DataHubTest.h"
#include "standin/Envelopes.h"
#include "support/LogCapture.h"

namespace {

// Counts the bus messages of one key while it lives.
class MessageCounter final : public IMessageHandler {
public:
    // Registers this very object by reference, so it has to stay at its address until the
    // destructor takes it off the bus. The key is copied into a string, so the watched text need
    // not outlive the call.
    explicit MessageCounter(const char* watched) : key(watched) {
        MessageManager::Instance()->AddMessageHandler(key, *this);
    }
    ~MessageCounter() override {
        // The instance can be null when the bus is gone before the counter; there is nothing to
        // deregister from then.
        if (MessageManager* messages = MessageManager::Instance())
            messages->RemoveMessageHandler(key, *this);
    }
    void HandleMessage(const std::string&, const std::any&) override { ++count; }

    int count = 0;

private:
    std::string key;
};

class DataHandlerOperationsTest : public DataHubTest {
protected:
    // Runs one operation to its answer.
    template<typename Start> void Answered(Start start) {
        // start receives a function that the operation's callback must call when it is finished.
        // On a timeout the ASSERT leaves only this helper and not the test, so callers check a
        // pointer before they use it.
        bool isDone = false;
        start([&isDone] { isDone = true; });
        ASSERT_TRUE(PumpUntil([&] { return isDone; }, WAIT_BOUND));
    }
    void FetchFriends() {
        Answered([this](auto done) { hub->GetFriendList([done](bool) { done(); }, {}); });
    }
    // likeNum is taken from the last digit of the id, so 10003 gets 3 and neighbouring ids get
    // different counts.
    static nlohmann::ordered_json Friend(std::int64_t id, const std::string& name, const std::string& state = "空闲") {
        return {{"id", id},   {"userId", id},   {"userName", name}, {"likeNum", id % 10},
                {"isNew", 0}, {"state", state}, {"expire", 0}};
    }
    // The configuration store with the shipped equipment and channel tables.
    void StoreConfigurations() {
        ConfigManager& store = ConfigManager::Initialize();
        store.SetAssets(std::make_unique<TestAssets>(std::make_shared<TestAssets::Shared>()));
        store.StoreTable(3, Envelope(ReadConfigFixture("equipment.json")));
        store.StoreTable(16, Envelope(ReadConfigFixture("channels.json")));
    }
};

// The cache holds 1, 2 and 3, and the second reply lists 2 and 4. Merging drops 1 and 3, updates 2
// from its row and appends 4, which leaves 2 and 4 in the same vector object.
TEST_F(DataHandlerOperationsTest, AFetchedFriendListMergesIntoTheCachedListInPlace) {
    Serve("GET", "/friend/list", nlohmann::ordered_json::array({Friend(1, "A"), Friend(2, "B"), Friend(3, "C")}));
    FetchFriends();
    std::vector<FriendData>& cached = hub->FriendList();
    const std::vector<FriendData>* identity = &cached;
    ASSERT_EQ(cached.size(), 3u);

    // Attached after the first fetch, so the single update expected below belongs to the second.
    EventRecorder<> updates{DataHandler::onFriendListUpdated};
    Serve("GET", "/friend/list", nlohmann::ordered_json::array({Friend(2, "B2", "比赛中"), Friend(4, "D")}));
    FetchFriends();
    EXPECT_EQ(&hub->FriendList(), identity);
    ASSERT_EQ(cached.size(), 2u);
    EXPECT_EQ(cached[0].RoleID(), 2);
    EXPECT_EQ(cached[0].userName, "B2") << "updated from its row";
    EXPECT_EQ(cached[0].State(), "比赛中");
    EXPECT_EQ(cached[1].RoleID(), 4);
    EXPECT_EQ(updates.Count(), 1u);
}

TEST_F(DataHandlerOperationsTest, AFriendWhoRefusedARaceIsMarkedFromTheRoomMessage) {
    FetchFriends();
    // Searches the list anew at each call, so no iterator is held across a message that may change
    // the list.
    const auto friendOf = [this](std::int64_t roleId) {
        return std::find_if(hub->FriendList().begin(), hub->FriendList().end(),
                            [roleId](const FriendData& entry) { return entry.RoleID() == roleId; });
    };
    const auto refuse = [](std::int64_t roleId) {
        Messages::M0412_RefusePkResp refusal;
        refusal.set_pkroleid(roleId);
        // Raises the room client's event directly, so the hub's handler runs without a room
        // connection.
        UDPClient::onRefusePk.Raise(refusal);
    };
    // A peer's refusal for a friend the rider never invited is no answer to the rider.
    ASSERT_NE(friendOf(10002), hub->FriendList().end());
    const std::string before = friendOf(10002)->State();
    refuse(10002);
    EXPECT_EQ(friendOf(10002)->State(), before);

    // The invitation is what makes the next refusal count. The same message for 10002, who was not
    // invited, has just left that friend's state alone.
    hub->InvitePK(10003, 501, "");
    refuse(10003);
    const auto found = friendOf(10003);
    ASSERT_NE(found, hub->FriendList().end());
    EXPECT_EQ(found->State(), FriendData::STATE_REFUSED);
    // The remaining time is allowed to be one second short, for time that passes between the
    // refusal and the check.
    EXPECT_GE(found->ExpireS(), FriendData::REFUSE_BLOCK_SECONDS - 1);
    EXPECT_LE(found->ExpireS(), FriendData::REFUSE_BLOCK_SECONDS);
}

TEST_F(DataHandlerOperationsTest, AnUnfinishedRoomBecomesTheRoomStateAndQueuesTheGameTask) {
    Serve("POST", "/game/ifGameStart", {{"roomId", "room-42"}, {"gameType", 6}, {"mapId", 103}});
    bool answer = false;
    Answered([&](auto done) {
        hub->GetGameRoom(
            [&, done](bool success) {
                answer = success;
                done();
            },
            {});
    });
    EXPECT_TRUE(answer);
    EXPECT_EQ(hub->ChampionData().roomId, "room-42");
    EXPECT_EQ(hub->ChampionData().gameType, GameType::FriendPK);
    // The whole task list is compared, so the room must queue the game task exactly once and
    // nothing else.
    EXPECT_EQ(HomeTask::Instance()->Tasks(), std::vector<HomeTask::Task>{HomeTask::Task::Game});
}

TEST_F(DataHandlerOperationsTest, SavingTheGenderUpdatesTheCacheTheServerAndAnnouncesTheChange) {
    // Created before the first fetch, whose own announcement is the first of the two counted in
    // this test.
    MessageCounter changes(Message::EQUIPMENT_CHANGE);
    Answered([this](auto done) { hub->GetEquip([done](bool) { done(); }, {}); });
    EXPECT_EQ(changes.count, 1) << "the fetch announces too";

    std::pair<bool, std::string> saved;
    Answered([&](auto done) {
        hub->SaveEquip("1502,1102", "0",
                       [&, done](bool success, const std::string& message) {
                           saved = {success, message};
                           done();
                       },
                       {});
    });
    EXPECT_TRUE(saved.first);
    EXPECT_EQ(hub->ClothID(), 1502);
    EXPECT_EQ(changes.count, 1) << "SaveEquip does not announce";

    // Saves items and gender together. Unlike SaveEquip it announces the change, which takes the
    // count from 1 to 2.
    Answered([&](auto done) { hub->SaveGender("11101,1102", "1", [done](bool, const std::string&) { done(); }, {}); });
    EXPECT_EQ(changes.count, 2);
    EXPECT_FALSE(hub->Equip()->IsMale());
    // Both saves use the same path, so the last recorded request is the one from SaveGender.
    const nlohmann::json body =
        nlohmann::json::parse(server->Requests().ForPath(GamePath("/equipment/save")).back().body);
    EXPECT_EQ(body["equipments"], "11101,1102");
    EXPECT_EQ(body["roleId"], ROLE_ID);
    EXPECT_EQ(body["sex"], "1");

    // Fetches again so that the cached items come from the server's reply and no longer from the
    // local update.
    Answered([this](auto done) { hub->GetEquip([done](bool) { done(); }, {}); });
    EXPECT_EQ(hub->Equip()->equipments, "11101,1102") << "stored by the stand-in";
}

TEST_F(DataHandlerOperationsTest, AGradeMapWithoutARecordKeepsTheCachedOneAndRaisesNothing) {
    Answered([this](auto done) { hub->RefresGradeMap([done](const ::GradeMatch*) { done(); }, {}); });
    // Attached after the filling fetch, so a count of 0 means that the failed refresh raised
    // nothing.
    EventRecorder<const ::GradeMatch&> grades{DataHandler::onGradeMatch};
    ServeFailure("GET", "/game/getQualifyingMap");
    const ::GradeMatch* seen = nullptr;
    Answered([&](auto done) {
        hub->RefresGradeMap(
            [&, done](const ::GradeMatch* grade) {
                seen = grade;
                done();
            },
            {});
    });
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->LevelID(), 2);
    EXPECT_EQ(grades.Count(), 0u);
}

// With a match in the cache, the callback of a failed refresh receives that match rather than
// null, so a caller can go on showing it.
TEST_F(DataHandlerOperationsTest, AFailedMatchFetchKeepsTheCachedMatchAndStillCallsBack) {
    Answered([this](auto done) { hub->RefreshChampionMatch([done](const ::ChampionMatch*) { done(); }, {}); });
    ServeFailure("POST", "/game/getWinMap");
    const ::ChampionMatch* seen = nullptr;
    Answered([&](auto done) {
        hub->RefreshChampionMatch(
            [&, done](const ::ChampionMatch* match) {
                seen = match;
                done();
            },
            {});
    });
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->GameID(), 5001);
}

TEST_F(DataHandlerOperationsTest, CareerStepsNamedByANumberTakeTheChannelText) {
    // The tables are stored before the fetch, so the texts for numbered steps are available when
    // the names are read.
    StoreConfigurations();
    Answered([this](auto done) { hub->RefreshCareerData(done, {}); });
    ASSERT_NE(hub->CareerData(), nullptr);
    ASSERT_EQ(hub->CareerData()->size(), 7u);
    EXPECT_EQ((*hub->CareerData())[4].Name(), "星空骑行服（男）");
    EXPECT_EQ((*hub->CareerData())[5].Name(), "碳纤维竞速车");
    // The number itself is kept as the reward id; only the displayed name is taken from the table.
    EXPECT_EQ((*hub->CareerData())[4].RewardID(), 1502);
}

TEST_F(DataHandlerOperationsTest, NewItemMarksFollowTheCategoriesOfTheConfiguration) {
    StoreConfigurations();
    Answered([this](auto done) { hub->GetEquip([done](bool) { done(); }, {}); });
    EquipData& equip = *hub->Equip();
    // Items that came with the fetch are not new. Only those added afterwards through AddEquipment
    // carry the mark, until Visit takes it off.
    EXPECT_FALSE(equip.HasNew({"1101", "1102"}));
    equip.AddEquipment("11102"); // female cloth
    EXPECT_FALSE(equip.HasNewMaleCloth());
    EXPECT_TRUE(equip.HasNewFemaleCloth());
    // The argument selects the gender, true for male: 11102 is female cloth, so it is found with
    // false and not with true.
    EXPECT_TRUE(equip.HasNewCloth(false));
    EXPECT_FALSE(equip.HasNewCloth(true));
    equip.AddEquipment("1104"); // bike
    EXPECT_TRUE(equip.HasNewBike({"1103", "1104"}));
    EXPECT_FALSE(equip.HasNewBike({"1101"}));
    // Visiting clears the mark of this one item; 1104, added above, stays new.
    equip.Visit("11102");
    EXPECT_TRUE(equip.HasNew({"1104"}));
    EXPECT_FALSE(equip.HasNew({"1101"}));
}

TEST_F(DataHandlerOperationsTest, PreloadsEachItemOnceWithTheRidersOwnFirst) {
    Answered([this](auto done) { hub->GetEquip([done](bool) { done(); }, {}); });
    // The two other riders wear the rider's own cloth, 1501, and have the bikes 1102 and 1103. The
    // team list therefore names 1501 once, then the rider's bike 1201, then the two other bikes.
    for (std::int64_t roleId : {2, 3}) {
        Messages::SimpleRoomRoleInfo role;
        role.set_roleid(roleId);
        role.set_clothid(1501); // the rider's own cloth
        role.set_bikeid(1100 + roleId);
        hub->ChampionData().SetRole(role);
    }
    EXPECT_EQ(hub->AllPlayerEquips(GameType::TeamPK), (std::vector<std::string>{"1501", "1201", "1102", "1103"}));
    // A course is ridden alone, so the other roles are left out although they are still in the
    // room data.
    EXPECT_EQ(hub->AllPlayerEquips(GameType::Course), (std::vector<std::string>{"1501", "1201"}));
    hub->Clear();
    // Without equipment, cloth and bike are both 0, and dropping the repeat leaves a single entry.
    EXPECT_EQ(hub->AllPlayerEquips(GameType::Course), (std::vector<std::string>{"0"})) << "0 for cloth and bike";
}

TEST_F(DataHandlerOperationsTest, VoiceCredentialsReachTheCallerButNeverTheLog) {
    LogCapture log;
    std::string token;
    Answered([&](auto done) {
        hub->GetALiRTCSDKToken("channel-9", "rider", [&, done](bool success, const AliRTCAuthData* auth) {
            EXPECT_TRUE(success);
            if (auth)
                token = auth->token;
            done();
        });
    });
    // Has to stop the test when the token is empty: searching for an empty text succeeds in any
    // line, so the check of the log would say nothing about the token.
    ASSERT_FALSE(token.empty());
    EXPECT_TRUE(log.Contains("rtcsdk GetToken channel = channel-9, userName = rider"));
    EXPECT_TRUE(log.Contains("rtcsdk GetToken success"));
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find(token), std::string::npos) << line;
}

} // namespace
