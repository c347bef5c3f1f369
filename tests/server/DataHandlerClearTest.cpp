/*
 * Checks what the hub forgets on Clear, and that replies which arrive afterwards are thrown away.
 * Each test starts fetches, clears the hub either after the load has reported or while requests
 * are still queued, then inspects caches and callbacks. Whether the pumping comes before or after
 * Clear is what separates the cases.
 */
#include <gtest/gtest.h>

#include "server/DataHubTest.h"
#include "standin/DataRoutes.h"
#include "standin/Envelopes.h"

namespace {

class DataHandlerClearTest : public DataHubTest {
protected:
    void ExpectAccountDataEmpty() {
        EXPECT_EQ(hub->CourseData(), nullptr);
        EXPECT_EQ(hub->GradeMatch(), nullptr);
        EXPECT_EQ(hub->ChampionMatch(), nullptr);
        EXPECT_TRUE(hub->ChampionData().roomId.empty());
        EXPECT_EQ(hub->Equip(), nullptr);
        EXPECT_EQ(hub->UserStatistics(), nullptr);
        EXPECT_EQ(hub->CareerData(), nullptr);
        EXPECT_TRUE(hub->FriendList().empty());
        EXPECT_TRUE(hub->FriendApplyList().empty());
        EXPECT_FALSE(hub->FriendMoment());
        EXPECT_FALSE(hub->MyMoment());
        EXPECT_EQ(hub->CourseGroupData(), nullptr);
        EXPECT_EQ(hub->CourseReportData(), nullptr);
    }
};

TEST_F(DataHandlerClearTest, ForgetsTheAccountsDataAndKeepsTheRest) {
    Load();
    ASSERT_TRUE(PumpUntilReported());
    ASSERT_EQ(loaded, 1);
    // Set by hand so that the check for an empty roomId after Clear has a value to see removed.
    hub->ChampionData().roomId = "room-7";
    const std::int64_t clock = hub->SeverTime();

    hub->Clear();
    ExpectAccountDataEmpty();
    ASSERT_NE(hub->FriendMatch(), nullptr) << "the friend match is not the account's";
    EXPECT_EQ(hub->FriendMatch()->GameID(), 5002);
    EXPECT_EQ(hub->SeverTime(), clock) << "the server clock stays";
    EXPECT_TRUE(hub->IsRefreshing()) << "Clear does not stop the refresh";
}

TEST_F(DataHandlerClearTest, DropsRepliesThatArriveAfterTheAccountWasCleared) {
    EventRecorder<> friendUpdates{DataHandler::onFriendListUpdated};
    Load();
    hub->Clear(); // every fetch is still queued
    ASSERT_TRUE(PumpUntil([this] { return SentTo("/config/getDate") == 1; }, WAIT_BOUND));
    // Late replies get time to arrive here, so the zero counts below are not read too early.
    PumpFor(std::chrono::seconds(3));

    EXPECT_EQ(Reports(), 0) << "the cleared account's load ends without a report";
    ExpectAccountDataEmpty();
    EXPECT_EQ(friendUpdates.Count(), 0u);
    EXPECT_EQ(hub->FriendMatch(), nullptr) << "dropped too, although Clear keeps it";

    // The next account's load fills the caches from its own replies only.
    ASSERT_TRUE(standin::DataRoutes::AddSession(*server, "second-token", ROLE_ID));
    SignIn(ROLE_ID, "second-token");
    Load();
    ASSERT_TRUE(PumpUntilReported());
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(hub->FriendList().size(), 3u);
    // The recorder has listened since before the first load, so a count of 1 shows that the
    // dropped replies raised no event and the new load raised one.
    EXPECT_EQ(friendUpdates.Count(), 1u);
    EXPECT_NE(hub->Equip(), nullptr);
}

TEST_F(DataHandlerClearTest, AReplyAfterClearDoesNotReachItsCaller) {
    int answers = 0;
    // Both callbacks raise the same counter, so zero means that neither success nor failure was
    // reported, though the request itself still went out.
    hub->GetStatistic([&](bool) { ++answers; }, [&](const std::string&) { ++answers; });
    hub->Clear();
    ASSERT_TRUE(PumpUntil([this] { return SentTo("/datas/index/10001") == 1; }, WAIT_BOUND));
    PumpFor(std::chrono::seconds(2));
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(hub->UserStatistics(), nullptr);
}

} // namespace
