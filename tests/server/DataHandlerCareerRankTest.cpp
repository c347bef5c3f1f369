/*
 * Tests career rewards, the grade map, rankings, head pictures and title badges through the data
 * hub and its row types. The hub tests typically start a request, wait in Answered until the
 * callback calls done, then compare the hub's cache or the body that was sent. Career data and
 * equipment must be fetched before a claim, because the checks read the hub's cached copies. The
 * picture test uses a second server of its own, and the badge test fills the global configuration
 * store.
 */
#include <gtest/gtest.h>

#include "server/ConfigManager.h"
#include "server/ConfigTestSupport.h"
#include "server/DataHubTest.h"
#include "standin/Envelopes.h"

namespace {

class DataHandlerCareerRankTest : public DataHubTest {
protected:
    // Starts the claim and waits for its callback. The result is stored before done() ends the
    // wait, so the value returned is the server's verdict.
    bool Claim(std::int32_t level, const std::string& item) {
        bool answer = false;
        Answered([&](auto done) {
            hub->UpdateCareerData(level, item,
                                  [&, done](bool success, const std::string&) {
                                      answer = success;
                                      done();
                                  },
                                  {});
        });
        return answer;
    }
    // Points into the hub's cached list, so look the rung up again after a claim or refresh
    // instead of keeping the pointer. The career data must be loaded first, and an unknown level
    // gives null.
    const ::CareerData* Step(std::int32_t level) {
        for (const ::CareerData& step : *hub->CareerData())
            if (step.rewardlevel == level)
                return &step;
        return nullptr;
    }
};

TEST_F(DataHandlerCareerRankTest, AGradeMapOfAFailedReplyDoesNotReplaceTheOneHeld) {
    // Loads a good map first, so that there is one to lose when the refused reply arrives.
    Answered([this](auto done) { hub->RefresGradeMap([done](const ::GradeMatch*) { done(); }, {}); });
    ASSERT_NE(hub->GradeMatch(), nullptr);
    server->GameApi().Add("GET", "/game/getQualifyingMap", [](const standin::ApiRequest&) {
        standin::MotionData refused = standin::MotionData::Fail(standin::MotionCode::REQUEST_ERROR, "closed");
        // The refused reply carries a well-formed map with level 9, so only its failure code can
        // keep it out of the cache.
        refused.data = {{"levelId", 9}, {"riseTerm", 1}};
        return refused;
    });
    // Created after the first load, so the count of 0 below speaks for the refused reply alone.
    EventRecorder<const ::GradeMatch&> grades{DataHandler::onGradeMatch};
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
    EXPECT_EQ(seen->LevelID(), 2) << "the map held before";
    EXPECT_EQ(grades.Count(), 0u);
}

TEST_F(DataHandlerCareerRankTest, ARungIsClaimedOnceEvenWhenAskedTwice) {
    // Both caches are filled before the claim: the career list shows the rung as drawn, the
    // equipment shows the item as new.
    Answered([this](auto done) { hub->RefreshCareerData(done, {}); });
    Answered([this](auto done) { hub->GetEquip([done](bool) { done(); }, {}); });
    ASSERT_FALSE(Step(10)->isdraw);

    EXPECT_TRUE(Claim(10, "1502"));
    const nlohmann::ordered_json body = LastBody("/career/save");
    EXPECT_EQ(body["roleGrade"], "10") << "the level goes as a text";
    EXPECT_EQ(body["roleId"], ROLE_ID);
    EXPECT_TRUE(Step(10)->isdraw);
    EXPECT_TRUE(hub->Equip()->IsNew("1502"));

    EXPECT_FALSE(Claim(10, "1502")) << "the server refuses a second claim";
    // The first claim added the item to the cached list, and the refused second one must not add
    // it again.
    const std::vector<std::string>& owned = hub->Equip()->Equipments();
    EXPECT_EQ(std::count(owned.begin(), owned.end(), "1502"), 1);
    // Fetches the equipment again, so the next count looks at what the server has stored and not
    // at the hub's own update.
    Answered([this](auto done) { hub->GetEquip([done](bool) { done(); }, {}); });
    const std::vector<std::string>& stored = hub->Equip()->Equipments();
    EXPECT_EQ(std::count(stored.begin(), stored.end(), "1502"), 1) << "owned once on the server";
}

TEST_F(DataHandlerCareerRankTest, AClaimTheServerRefusesChangesNothing) {
    struct Case {
        const char* what;
        std::int32_t level;
    };
    Answered([this](auto done) { hub->RefreshCareerData(done, {}); });
    Answered([this](auto done) { hub->GetEquip([done](bool) { done(); }, {}); });
    // A copy is needed: a reference would compare the hub's list with itself and pass whatever
    // happened.
    const std::vector<std::string> ownedBefore = hub->Equip()->Equipments();
    for (const Case c : {Case{"claimed before", 1}, Case{"no such rung", 99}}) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Claim(c.level, "1999"));
        EXPECT_EQ(hub->Equip()->Equipments(), ownedBefore);
        // Rung 10 is still open, so this also shows that a refusal does not mark some other rung
        // as drawn.
        EXPECT_FALSE(Step(10)->isdraw);
    }
}

TEST_F(DataHandlerCareerRankTest, RankingsAskTheFirstPageAndPassTheRowsThrough) {
    // The second row has no userName, and it must still come through instead of spoiling the list.
    server->GameApi().Add("POST", "/rank", [](const standin::ApiRequest&) {
        return standin::MotionData::Ok(nlohmann::ordered_json::array(
            {{{"roleId", 7}, {"userName", "晨风"}, {"ranking", 1}}, {{"roleId", 8}, {"ranking", 2}}}));
    });
    std::vector<RankData> rows;
    Answered([&](auto done) {
        hub->GetRankData(1, 3,
                         [&, done](const std::vector<RankData>* list) {
                             // A null list leaves rows empty, and the size check below then
                             // reports it.
                             if (list)
                                 rows = *list;
                             done();
                         },
                         {});
    });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].userName, "晨风");
    nlohmann::ordered_json body = LastBody("/rank");
    // The caller's 1 and 3 become monthOrTotal and rankType, while the hub adds page 1 and a page
    // size of 100 itself.
    EXPECT_EQ(body,
              (nlohmann::ordered_json{{"monthOrTotal", 1}, {"rankType", 3}, {"currentPage", 1}, {"pageSize", 100}}));

    bool isAnswered = false;
    Answered([&](auto done) {
        // Only the arrival of an answer is checked here, not the ranking in it. The body shows
        // that CHAMPION_TODAY goes out as 1 and that the hub adds the role id.
        hub->GetChampionRank(RankType::CHAMPION_TODAY, 107,
                             [&, done](const ChampionRank*) {
                                 isAnswered = true;
                                 done();
                             },
                             {});
    });
    EXPECT_TRUE(isAnswered);
    body = LastBody("/game/winRank");
    EXPECT_EQ(body["rankType"], 1);
    EXPECT_EQ(body["roleId"], ROLE_ID);
    EXPECT_EQ(body["mapId"], 107);
}

TEST_F(DataHandlerCareerRankTest, ARankingThatFailsInTransportReachesOnlyTheErrorCallback) {
    // The fault stays on for every request, so trying again could not turn the failure into an
    // answer.
    server->Faults().Set(GamePath("/game/winRank"), standin::Fault::Status(500), standin::FaultRepeat::Always());
    bool isCalledBack = false;
    std::vector<std::string> errors;
    hub->GetChampionRank(
        RankType::CHAMPION_TOTAL, 107, [&](const ChampionRank*) { isCalledBack = true; },
        [&](const std::string& text) { errors.push_back(text); });
    // Once the error has arrived, the ordinary callback must still be silent: a caller gets one of
    // the two, not both.
    ASSERT_TRUE(PumpUntil([&] { return !errors.empty(); }, WAIT_BOUND));
    EXPECT_FALSE(isCalledBack);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(DataHandlerCareerRankTest, ARankingRowsHeadPictureIsDownloadedOnceAndTriedAgainAfterAFailure) {
    Standin pictures{{.configRoutes = Standin::ShippedFixtures("config")}};
    struct Case {
        const char* what;
        const char* picture;
        bool isReady;
    };
    for (const Case c : {Case{"a picture the server has", "ad_01.png", true},
                         Case{"a picture the server lacks", "missing.png", false}}) {
        SCOPED_TRACE(c.what);
        Champion row;
        row.roleSex = "1";
        row.icon = pictures->ResourceRoot() + "/config-images/" + c.picture;
        // Loads the same row twice. The picture found is asked for once and kept, while the
        // missing one is asked for again by the second call, so its count is above 1.
        for (int call = 1; call <= 2; ++call) {
            bool isCalledBack = false;
            row.LoadResource([&] { isCalledBack = true; });
            ASSERT_TRUE(PumpUntil([&] { return isCalledBack; }, WAIT_BOUND));
            EXPECT_EQ(row.FileReady(), c.isReady);
            EXPECT_EQ(row.Sprite() != nullptr, c.isReady) << "no built-in head without the bundles";
        }
        const std::size_t asked = pictures->Requests().CountForPath(std::string("/config-images/") + c.picture);
        EXPECT_EQ(asked > 1, !c.isReady) << "a downloaded picture is not fetched again, a failed one is";
        // Releasing takes back the ready state of a downloaded picture, and a row that never got
        // one stays not ready.
        row.ReleaseResource();
        EXPECT_FALSE(row.FileReady());
    }
}

TEST_F(DataHandlerCareerRankTest, RowsAndMomentsShowTheBadgeOfTheirTitleOrNone) {
    ConfigManager& store = ConfigManager::Initialize();
    // The asset source goes in before the table is stored, since the badges of the titles are
    // loaded through it.
    store.SetAssets(std::make_unique<TestAssets>(std::make_shared<TestAssets::Shared>()));
    store.StoreTable(10, Envelope(ReadConfigFixture("titles.json")));
    // The asset source posts its answers to the main thread, so the badge appears only after
    // pumping. The title is tested first because it may not exist yet.
    ASSERT_TRUE(PumpUntil([&] { return store.GetTitle(2) && store.GetTitle(2)->Sprite(); }, WAIT_BOUND));
    struct Case {
        const char* what;
        std::int32_t title;
        bool hasBadge;
    };
    for (const Case c : {Case{"a known title", 2, true}, Case{"no such title", 999, false}}) {
        SCOPED_TRACE(c.what);
        Champion row;
        row.title = c.title;
        FriendMomentData moment;
        moment.titleId = c.title;
        // Shared pointers compare by address, so row and moment must return the very sprite the
        // store holds, not an equal one. For title 999 the expected value is null and the store is
        // not asked.
        const std::shared_ptr<const Sprite> expected = c.hasBadge ? store.GetTitle(c.title)->Sprite() : nullptr;
        EXPECT_EQ(row.TitleSprite(), expected);
        EXPECT_EQ(moment.TitleSprite(), expected);
        EXPECT_EQ(row.TitleSprite() != nullptr, c.hasBadge);
    }
}

} // namespace
