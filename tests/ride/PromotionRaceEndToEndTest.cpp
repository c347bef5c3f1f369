#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "PromotionRaceTest.h"
#include "server/DataHandler.h"
#include "standin/CourseRoutes.h"
#include "standin/Envelopes.h"

namespace {

using namespace std::chrono_literals;

TEST_F(PromotionRaceTest, RanksTheUserAgainstTwoReplayingRecordedRidersAndUploadsThePlaceOnce) {
    RaceToTheStart();
    GradeGame& race = Race();
    ASSERT_EQ(race.Type(), GameType::Grade);
    // The user has a fixed lane, and the recorded riders take the following checks' lanes in list
    // order, counted up from FIRST_RECORDED_LANE.
    EXPECT_EQ(Controller().User()->laneID, GradeGame::USER_LANE);
    const std::vector<GradeNPC*> drivers = Drivers();
    ASSERT_EQ(drivers.size(), 2u) << "the shipped route's two recorded riders";
    EXPECT_EQ(race.RecordedCount(), 2);
    for (std::size_t i = 0; i < drivers.size(); ++i)
        EXPECT_EQ(drivers[i]->Role()->laneID, GradeGame::FIRST_RECORDED_LANE + static_cast<int>(i));

    // Each replays its one-a-second samples on the ride clock (9 m/s and 7 m/s throughout).
    GameController& controller = Controller();
    ASSERT_TRUE(StepUntil([&] { return controller.GameTime() >= 10; }, 20s));
    for (GradeNPC* driver : drivers) {
        SCOPED_TRACE(driver->Data().userName);
        const float speed = driver->Data().datas.front().speed;
        EXPECT_FLOAT_EQ(static_cast<float>(driver->Role()->speed), speed);
        // At 10 s the 9 m/s rider should be at 90 m. The allowance of 0.05 m is less than 6 ms of
        // riding at that speed.
        EXPECT_NEAR(driver->Role()->realDistance, speed * controller.GameTime(), 0.05);
    }

    // The 9 m/s rider finishes first, the user (8 m/s) second, before the 7 m/s rider.
    ASSERT_TRUE(RaceEnds());
    // Over 300 m the speeds of 9, 8 and 7 m/s give about 33, 38 and 43 s, so the last rider is
    // still on the way when the user's race ends.
    EXPECT_EQ(drivers[0]->Role()->rankNo, 1);
    EXPECT_NE(drivers[0]->Role()->isOver, 0);
    EXPECT_NE(drivers[1]->Role()->rankNo, 1) << "still riding when the user finished";
    EXPECT_GE(controller.Progress(), 1);
    EXPECT_EQ(race.Rank(), 2);
    EXPECT_TRUE(race.IsPromoted());

    std::vector<nlohmann::ordered_json> stored = RaceUploads();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["rank"], 2);
    EXPECT_EQ(stored[0]["path"], GRADE_ROUTE);
    EXPECT_NEAR(stored[0]["distance"].get<double>(), RACE_METRES, 5);
    EXPECT_EQ(BestLevel(), LEVEL + 1) << "a completed race within the promotion places lifts the level";
    // The race goes on being stepped after the user's result, because the slower rider gets its
    // place when it arrives.
    ASSERT_TRUE(StepUntil([&] { return drivers[1]->Role()->isOver != 0; }, 30s));
    EXPECT_EQ(drivers[1]->Role()->rankNo, 3) << "ranked after the user";
    ASSERT_NE(DataHandler::Instance()->GradeMatch(), nullptr);
    EXPECT_EQ(DataHandler::Instance()->GradeMatch()->LevelID(), LEVEL + 1) << "the grade map was fetched again";

    // The same race sent again (a retry's values) is stored and judged once; a later race outside
    // the places keeps the level reached.
    const std::int64_t ticks = stored[0]["ticks"].get<std::int64_t>();
    struct Case {
        const char* what;
        int rank;
        std::int64_t ticks;
        std::size_t stored;
    };
    // The ticks tell races apart. Sending the same value leaves one stored result, while ticks + 1
    // counts as a new race and makes two. Place 5 lies outside the promoting places 1 to 4, so the
    // level stays where the first race put it.
    for (const Case& c :
         {Case{"the same race again", 2, ticks, 1}, Case{"a race outside the places", 5, ticks + 1, 2}}) {
        SCOPED_TRACE(c.what);
        race.UploadResult(c.rank, c.ticks);
        ASSERT_TRUE(StepUntil([&] { return !race.IsUploading(); }, 30s));
        EXPECT_EQ(RaceUploads().size(), c.stored);
        EXPECT_EQ(BestLevel(), LEVEL + 1);
    }
}

TEST_F(PromotionRaceTest, ARefusedUploadOffersTheRetryWhichSendsTheSamePlaceAndTicksOnce) {
    RaceToTheStart();
    StepFor(3s);
    std::mutex refusedLock; // the stand-in's handler threads fill refused
    std::vector<nlohmann::ordered_json> refused;
    // Takes over the upload's path for now: each request is kept for comparison and answered with
    // an error, so nothing is stored.
    server->GameApi().Add("POST", "/datas/courseDataSettlement", [&](const standin::ApiRequest& request) {
        const std::lock_guard<std::mutex> hold(refusedLock);
        refused.push_back(nlohmann::ordered_json::parse(request.body));
        return standin::MotionData::Fail(standin::MotionCode::EXEC_ERROR, "refused by the test");
    });
    Controller().Quit(); // a race left half-way is uploaded with place 0
    // RaceEnds is no use here. It waits for a place other than LEFT_RANK, which a race left
    // half-way does not get.
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr && !Race().IsUploading(); }, 30s));
    EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), TrainingGame::UPLOAD_FAILED);
    EXPECT_EQ(TextOf("ConfirmUI", "panel/btn_right"), TrainingGame::RETRY);
    EXPECT_EQ(Screen("LoadPanel"), nullptr) << "the busy panel closed";
    {
        // The lock is held just for the count, since the handler needs it whenever a request comes
        // in during the steps.
        const std::lock_guard<std::mutex> hold(refusedLock);
        ASSERT_EQ(refused.size(), 1u);
    }
    EXPECT_TRUE(RaceUploads().empty());

    // The routes are whole again; the retry sends what the refused upload sent.
    ASSERT_TRUE(standin::CourseRoutes::Register(server.Server(), Standin::ShippedFixtures("data")));
    ASSERT_TRUE(standin::PromotionRoutes::Register(server.Server(), Standin::ShippedFixtures("config")));
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
    ASSERT_TRUE(StepUntil([&] { return RaceUploads().size() == 1 && !Race().IsUploading(); }, 30s));
    const nlohmann::ordered_json sent = RaceUploads().front();
    EXPECT_EQ(sent["rank"], GradeGame::LEFT_RANK);
    // Equal ticks matter because the server recognises a repeated race by them; new ones would
    // make the retry a second race.
    EXPECT_EQ(sent["ticks"], refused[0]["ticks"]);
    EXPECT_EQ(sent["distance"], refused[0]["distance"]);
    if (Screen("ConfirmUI")) { // the transport's own notice of the refusal may still be up
        EXPECT_NE(TextOf("ConfirmUI", "panel/content/txt_message"), TrainingGame::UPLOAD_FAILED);
    }
    EXPECT_FALSE(Race().IsPromoted());
    EXPECT_EQ(BestLevel(), 0) << "a left race promotes nobody";
}

TEST_F(PromotionRaceTest, ARiderListThatAnswersAfterTheStartPutsEachRiderWhereItsRecordHasItByThen) {
    // The list is held on the servers' clock until the test lets it go.
    server->Faults().Set(standin::StandinServer::GamePath("/datas/getShowData"), standin::Fault::Stall(60s),
                         standin::FaultRepeat::Once());
    // These are the steps of RaceToTheStart without its last wait, which would run out while the
    // list is held back.
    ASSERT_TRUE(BikeRolls());
    EnterHome();
    Screen("HomeUI")->GetComponent<UIView>()->Close();
    ASSERT_TRUE(Ride(GameType::Grade, LEVEL, 0));
    GameController& controller = Controller();
    ASSERT_TRUE(StepUntil([&] { return controller.GameTime() >= 5; }, 20s));
    EXPECT_FALSE(Race().IsRecordedJoined());
    EXPECT_TRUE(Drivers().empty());

    // The hold lasts 60 s on the servers' clock, so 61 s releases it. The ride's own clock is not
    // moved by this.
    server.Clock().Advance(61s);
    ASSERT_TRUE(StepUntil([&] { return Race().IsRecordedJoined(); }, 20s));
    const std::vector<GradeNPC*> drivers = Drivers();
    ASSERT_EQ(drivers.size(), 2u);
    for (GradeNPC* driver : drivers) {
        SCOPED_TRACE(driver->Data().userName);
        const GameRole& rider = *driver->Role();
        const float speed = driver->Data().datas.front().speed;
        // A rider joining at 6 s with 9 m/s must appear at 54 m and not at the start.
        EXPECT_NEAR(rider.realDistance, speed * controller.GameTime(), 0.05);
        EXPECT_NEAR(rider.costTime, controller.User()->costTime, 1e-6) << "ranked on the same ride time";
    }
    ASSERT_TRUE(RaceEnds());
    EXPECT_EQ(Race().Rank(), 2) << "the late list ranks as an early one";
}

} // namespace
