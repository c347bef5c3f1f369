#include <algorithm>
#include <chrono>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "FreeRideTest.h"
#include "devices/WexoSDK.h"

namespace {

using namespace std::chrono_literals;

class FreeRideEndToEndTest : public FreeRideTest {};

constexpr double LOOP_GROUND_METRES = 3200;

TEST_F(FreeRideEndToEndTest, RidesTheRouteAtTheBikesSpeedUploadsOnceAndGoesHomeWithThePendingTask) {
    std::vector<std::pair<std::string, double>> phases;
    SubscriptionSet hooks;
    for (auto [event, name] : {std::pair{&GameController::onWarm, "warm"},
                               {&GameController::onReady, "ready"},
                               {&GameController::onStart, "start"},
                               {&GameController::onFinish, "finish"}})
        hooks.Add(event->Subscribe([&phases, what = name] { phases.emplace_back(what, Time::time()); }));
    ASSERT_TRUE(BikeRolls());
    EnterHome();
    Screen("HomeUI")->GetComponent<UIView>()->Close();
    // As the bike last reported it: the device's own record has no level before the first pull.
    ASSERT_NE(WexoSDK::Instance(), nullptr);
    const int levelBeforeRide = WexoSDK::Instance()->GetLoadLevel();
    ASSERT_TRUE(Ride(GameType::Training, FREE_RIDE, 0));
    GameController& controller = Controller();
    TrainingGame& mode = Mode();
    mode.SetWind(0, 0); // no wind: the load level is the terrain's and the rider's own
    GameRole* user = controller.User();
    ASSERT_NE(user, nullptr);
    ASSERT_TRUE(controller.Path()->Valid());
    EXPECT_EQ(user->roleId, ROLE_ID);
    EXPECT_EQ(user->laneID, 0);
    EXPECT_TRUE(user->direction == 1 || user->direction == -1);
    const double startFraction = user->StartPointR();
    EXPECT_NEAR(startFraction * 10, std::round(startFraction * 10), 1e-4) << "a start at a tenth of the route";

    ASSERT_TRUE(StepUntil([&] { return controller.isPlaying(); }, 10s));
    std::vector<std::string> names;
    for (const auto& [name, at] : phases)
        names.push_back(name);
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "warm");
    EXPECT_EQ(names[names.size() - 2], "ready");
    EXPECT_EQ(names.back(), "start");
    EXPECT_NEAR(phases.back().second - phases[phases.size() - 2].second, GameController::PREPARE_COUNT_DOWN, 0.05);

    // The start arch stands at the start, raised 1.5 m over the road.
    GameObject* startArch = GameObject::Find(GameController::START_ARCH);
    ASSERT_NE(startArch, nullptr);
    EXPECT_EQ(startArch->parent(), GameObject::Find("RoleRoot"));
    bool isStartArchGone = false;
    bool isFinishShown = false;

    // Riding: the user moves at the bike's speed, along the clip, and the bike follows the terrain.
    // The first push came with the start; every later change is a level the terrain asked for.
    // The ask is pushed every PUSH_EVERY seconds and read back every PULL_EVERY from the host's
    // last status, sent once a second: a pull just before the status that follows a push reads
    // the level of the push before, asked a whole push period and a status earlier. Whether it
    // does depends on where the host's second falls among the ride's frames, and that on how long
    // start-up waited on the servers. The first status of the ride may still carry the level the
    // bike had before the start's push.
    constexpr double HOST_STATUS_EVERY = 1;
    constexpr auto READ_BACK_FRAMES = static_cast<std::size_t>(
        (AbstractGame::PUSH_EVERY + HOST_STATUS_EVERY + AbstractGame::PULL_EVERY) * 30);
    std::deque<int> asked{levelBeforeRide};
    int lastLevel = FitnessDevice::Instance()->LoadLevel();
    std::set<int> levels{lastLevel};
    Vector3 lastPlace = user->gameObject().transform.localPosition;
    double placeMoved = 0;
    bool isFinished = false;
    hooks.Add(GameController::onFinish.Subscribe([&] { isFinished = true; }));
    for (int frame = 0; frame < 30 * 120 && !isFinished; ++frame) {
        Step();
        asked.push_back(std::max(1, controller.Obstacle()));
        if (asked.size() > READ_BACK_FRAMES)
            asked.pop_front();
        const int level = FitnessDevice::Instance()->LoadLevel();
        if (level != lastLevel) {
            EXPECT_NE(std::find(asked.begin(), asked.end(), level), asked.end())
                << "level " << level << " at " << user->realDistance << " m was not asked within a push period and a status";
            levels.insert(level);
            lastLevel = level;
        }
        const Vector3 place = user->gameObject().transform.localPosition;
        placeMoved += Vector3::Distance(place, lastPlace);
        lastPlace = place;
        if (user->realDistance > GameController::START_ARCH_GONE_AFTER + 5 && !isStartArchGone) {
            EXPECT_EQ(GameObject::Find(GameController::START_ARCH), nullptr);
            isStartArchGone = true;
        }
        if (ROUTE_METRES - user->realDistance < GameController::FINISH_ARCH_BEFORE - 5 && !isFinishShown) {
            GameObject* arch = GameObject::Find(GameController::FINISH_ARCH);
            GameObject* banner = GameObject::Find(GameController::FINISH_BANNER);
            ASSERT_NE(arch, nullptr);
            ASSERT_NE(banner, nullptr);
            EXPECT_NEAR(banner->transform.localPosition.y - arch->transform.localPosition.y, 7, 1e-3);
            isFinishShown = true;
        }
        if (frame == 30 * 10) {
            EXPECT_NEAR(user->speed, FitnessDevice::Instance()->Speed(), 1e-4);
            EXPECT_NEAR(user->speed, CADENCE * 0.1, 0.5);
        }
    }
    ASSERT_TRUE(isFinished) << "no finish at the route's distance";
    EXPECT_TRUE(isStartArchGone && isFinishShown);
    EXPECT_GE(user->realDistance, ROUTE_METRES);
    EXPECT_LT(user->realDistance, ROUTE_METRES + CADENCE * 0.1 / 30 + 0.01) << "finished at the first frame";
    EXPECT_GE(levels.size(), 2u) << "the climb and the flat give different levels";
    // The route's whole length is one lap of the closed clip, whose ground is 3.2 km: from any start
    // point and in either direction the drawn rider goes once round it, through the wrap.
    EXPECT_NEAR(placeMoved, LOOP_GROUND_METRES, LOOP_GROUND_METRES * 0.05);

    // One sample a second of ride time, the device's own readings in it.
    const std::vector<PointData>& points = mode.Points();
    ASSERT_FALSE(points.empty());
    EXPECT_NEAR(static_cast<double>(points.size()), controller.GameTime(), 1.5);
    for (std::size_t i = 1; i < points.size(); ++i)
        EXPECT_NEAR(points[i].timer - points[i - 1].timer, 1.0, 0.05);
    EXPECT_NEAR(points.front().timer, 0.95, 0.05);
    EXPECT_EQ(points.back().rate, CADENCE);

    ASSERT_TRUE(StepUntil([&] { return !Mode().IsUploading() && Uploads().size() == 1; }, 20s));
    const nlohmann::ordered_json upload = Uploads().front();
    EXPECT_EQ(upload["model"], 2);
    EXPECT_EQ(upload["path"], ROUTE);
    EXPECT_EQ(upload["roleId"], ROLE_ID);
    EXPECT_EQ(upload["datas"].size(), points.size());
    EXPECT_EQ(upload["comment"], "");
    EXPECT_GT(upload["ticks"].get<std::int64_t>(), 638'000'000'000'000'000) << "UTC ticks since year 1";
    EXPECT_NEAR(upload["distance"].get<double>(), ROUTE_METRES, 10);
    EXPECT_EQ(upload.begin().key(), "burning");
    EXPECT_TRUE(Traced("ride result uploaded"));

    ASSERT_TRUE(root().EndGame(HomeTask::Task::Game));
    ASSERT_TRUE(StepUntilSettled());
    EXPECT_NE(Screen("HomeUI"), nullptr);
    const std::vector<HomeTask::Task>& pending = HomeTask::Instance()->Tasks();
    EXPECT_NE(std::find(pending.begin(), pending.end(), HomeTask::Task::Game), pending.end());
    EXPECT_EQ(Uploads().size(), 1u);
}

class FreeRideUploadTest : public FreeRideTest {
protected:
    bool DialogShows() {
        return StepUntil([&] { return Screen("ConfirmUI") != nullptr && !Mode().IsUploading(); }, 30s);
    }
};

TEST_F(FreeRideUploadTest, AFailureReplyOrAFailedTransferOffersTheRetryWhichSendsTheSameRideOnce) {
    RideToTheStart();
    StepFor(3s);
    const std::string path = standin::StandinServer::GamePath("/datas/courseDataSettlement");
    struct Case {
        const char* what;
        std::function<void()> breakIt;
    };
    const Case CASES[] = {
        {"a failure envelope",
         [&] {
             server->GameApi().Add("POST", "/datas/courseDataSettlement", [](const standin::ApiRequest&) {
                 return standin::MotionData::Fail(standin::MotionCode::EXEC_ERROR, "refused by the test");
             });
         }},
        {"a server error",
         [&] { server->Faults().Set(path, standin::Fault::Status(500), standin::FaultRepeat::Always()); }},
        {"a dropped connection",
         [&] { server->Faults().Set(path, standin::Fault::Drop(), standin::FaultRepeat::Always()); }},
    };
    Controller().Quit(); // leaving uploads what was ridden
    bool isFirst = true;
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        c.breakIt();
        if (!isFirst) {
            ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right")); // "重试" with the failure in place
        }
        isFirst = false;
        ASSERT_TRUE(DialogShows());
        EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), TrainingGame::UPLOAD_FAILED);
        EXPECT_EQ(TextOf("ConfirmUI", "panel/btn_right"), TrainingGame::RETRY);
        EXPECT_EQ(TextOf("ConfirmUI", "panel/btn_left"), TrainingGame::CANCEL);
        EXPECT_TRUE(Uploads().empty());
        EXPECT_FALSE(Traced("ride result uploaded"));
        server->Faults().ClearAll();
        ASSERT_TRUE(standin::CourseRoutes::Register(server.Server(), Standin::ShippedFixtures("data")));
    }
    const std::size_t sent = server->Requests().CountForPath(path);
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
    ASSERT_TRUE(StepUntil([&] { return Traced("ride result uploaded"); }, 30s));
    ASSERT_EQ(Uploads().size(), 1u);
    EXPECT_GT(server->Requests().CountForPath(path), sent);

    // The same ride sent again (a client retry of a POST that did arrive) is kept once.
    Mode().UploadResult(Uploads().front()["ticks"].get<std::int64_t>());
    ASSERT_TRUE(StepUntil([&] { return !Mode().IsUploading(); }, 30s));
    EXPECT_EQ(Uploads().size(), 1u);
}

TEST_F(FreeRideUploadTest, TheAutomaticLoadLevelSwitchesOffForTheRidersOwnLevelAndOnAgain) {
    RideToTheStart();
    TrainingGame& mode = Mode();
    mode.SetWind(0, 0);
    FitnessDevice& bike = *FitnessDevice::Instance();
    constexpr int BY_HAND = 12; // above any level the terrain gives
    // The level is pushed at intervals while the terrain changes every frame, so the two agree
    // from a push until the slope moves on.
    EXPECT_TRUE(StepUntil([&] { return bike.LoadLevel() == std::max(1, Controller().Obstacle()); }, 10s));

    mode.SetAutoLoadLevel(!mode.AutoLoadLevel()); // the HUD's switch
    ASSERT_FALSE(mode.AutoLoadLevel());
    bike.SetLoadLevel(BY_HAND, true);
    for (int second = 0; second < 10; ++second) {
        StepFor(1s);
        EXPECT_EQ(bike.LoadLevel(), BY_HAND) << "neither pushed nor pulled while switched off";
    }
    mode.SetAutoLoadLevel(!mode.AutoLoadLevel());
    ASSERT_TRUE(mode.AutoLoadLevel());
    EXPECT_TRUE(StepUntil([&] { return bike.LoadLevel() == std::max(1, Controller().Obstacle()); }, 10s))
        << "pushed again once switched back on";
}

TEST_F(FreeRideUploadTest, AFailedUploadIsOfferedAgainAfterTheRideSceneHasGone) {
    RideToTheStart();
    StepFor(5s);
    server->GameApi().Add("POST", "/datas/courseDataSettlement", [](const standin::ApiRequest&) {
        return standin::MotionData::Fail(standin::MotionCode::EXEC_ERROR, "refused by the test");
    });
    Controller().Quit();
    const std::size_t ridden = Mode().Points().size();
    ASSERT_GT(ridden, 3u);
    ASSERT_TRUE(root().EndGame(HomeTask::Task::None)); // the rider leaves at once
    ASSERT_TRUE(StepUntilSettled());
    ASSERT_EQ(GameController::Instance(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, 30s));
    EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), TrainingGame::UPLOAD_FAILED);

    ASSERT_TRUE(standin::CourseRoutes::Register(server.Server(), Standin::ShippedFixtures("data")));
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
    ASSERT_TRUE(StepUntil([&] { return Uploads().size() == 1; }, 30s));
    EXPECT_EQ(Uploads().front()["datas"].size(), ridden) << "the ride as it was ridden";
}

} // namespace
