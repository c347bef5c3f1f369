/*
 * Starts solo rides from the home screen and checks who rides along with the user. The coach comes
 * from the game controller, while the computer riders are told apart by the driver component on
 * their game object. They join over time, so the tests step the engine until the expected riders
 * are there and only then look at them.
 */
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "FtpRampTest.h"
#include "ride/CourseCoach.h"
#include "ride/CourseGame.h"
#include "ride/CourseNPC.h"
#include "ride/FTPCoach.h"

namespace {

using namespace std::chrono_literals;

// The riders a driver of type T moves in the ride.
template<typename T> std::vector<T*> DriversOf() {
    // Returns a snapshot in the order of the controller's roles, so riders who join later need a
    // new call. Empty role references are skipped.
    std::vector<T*> drivers;
    for (const Ref<GameRole>& rider : GameController::Instance()->Roles())
        if (rider)
            if (auto* driver = rider->gameObject().GetComponent<T>())
                drivers.push_back(driver);
    return drivers;
}

// A course and the FTP test as the rider meets them, with the pilot the rider chose: the coach
// rides beside the user and the computer riders pass near the user.
class SoloRideComputerRidersTest : public FtpRampTest {
protected:
    static constexpr std::int64_t COURSE = 1001;       // route 101, coached by 3001 or 3002
    static constexpr std::int64_t COURSE_PILOT = 3001; // "林教练", male
    static constexpr std::int64_t FTP_PILOT = 3004;    // "周教练", the pilot of training 2004

    // Returns once the ride is being played, so a test can use the controller straight away. A
    // pilotID of 0 rides without a coach.
    void RideTo(GameType type, std::int64_t gameID, std::int64_t pilotID) {
        ASSERT_TRUE(BikeRolls());
        EnterHome();
        Screen("HomeUI")->GetComponent<UIView>()->Close();
        ASSERT_TRUE(Ride(type, gameID, pilotID));
        ASSERT_TRUE(StepUntil([&] { return Controller().isPlaying(); }, 60s));
    }
};

TEST_F(SoloRideComputerRidersTest, ACourseRidesBesideItsCoachAndMeetsSixComputerRidersNearTheUser) {
    RideTo(GameType::Course, COURSE, COURSE_PILOT);
    GameController& controller = Controller();
    GameRole* coach = controller.Coach();
    ASSERT_NE(coach, nullptr);
    EXPECT_NE(coach->gameObject().GetComponent<CourseCoach>(), nullptr);
    EXPECT_EQ(coach->laneID, 2);
    EXPECT_EQ(coach->roleName, "林教练");
    EXPECT_TRUE(coach->IsMale()) << "the pilot's sex ends the coach's equipment list";
    EXPECT_TRUE(DriversOf<CourseNPC>().empty()) << "the computer riders wait for the user's first 20 m";

    // They join one every 5 s; each placement tick brings a rider out of range back near the user.
    ASSERT_TRUE(StepUntil([] { return DriversOf<CourseNPC>().size() == CourseGame::COMPUTER_RIDERS; }, 60s));
    const std::vector<CourseNPC*> computers = DriversOf<CourseNPC>();
    // Each flag stays set once its rider has been in range. The riders keep moving and may leave
    // again, so the test asks that each was near at some moment, not all at once.
    std::vector<bool> isNear(computers.size(), false);
    EXPECT_TRUE(StepUntil(
        [&] {
            for (std::size_t i = 0; i < computers.size(); ++i)
                isNear[i] = isNear[i] || !computers[i]->OutOfRange();
            return std::find(isNear.begin(), isNear.end(), false) == isNear.end();
        },
        std::chrono::duration<double>(CourseNPC::PLACE_EVERY + 1)));
    for (std::size_t i = 0; i < computers.size(); ++i) {
        SCOPED_TRACE(i);
        const GameRole& rider = *computers[i]->Role();
        // Names and ids count up together, so rider 0 is AI10000 with id -100000 and rider 1 is
        // AI10001 with id -100001. This relies on the roles being listed in the order they joined.
        EXPECT_EQ(rider.roleName, "AI" + std::to_string(10000 + i));
        EXPECT_EQ(rider.roleId, -100000 - static_cast<std::int64_t>(i));
        EXPECT_EQ(rider.mapId, 0);
        EXPECT_EQ(rider.roleLevel, 1);
        EXPECT_TRUE(rider.sex == "男" || rider.sex == "女") << "the sex of its equipment list: " << rider.sex;
        EXPECT_FALSE(rider.CanStand());
        EXPECT_GT(rider.speed, 0);
    }
    EXPECT_GT(coach->realDistance, 0) << "the coach rides the course";
}

TEST_F(SoloRideComputerRidersTest, TheFtpTestRidesBesideItsCoachAtTheUsersSpeedAndMeetsTheComputerRiders) {
    // The bike model and the power table are put in place before the ride starts.
    LoadBikeModel();
    StorePowerTable();
    RideTo(GameType::FTP, FTP_GAME, FTP_PILOT);
    GameController& controller = Controller();
    GameRole* coach = controller.Coach();
    ASSERT_NE(coach, nullptr);
    EXPECT_NE(coach->gameObject().GetComponent<FTPCoach>(), nullptr);
    EXPECT_EQ(coach->laneID, FTPGame::COACH_LANE);
    EXPECT_EQ(coach->roleName, "周教练");
    StepFor(5s);
    // Checked before the comparison, because two riders standing still would also have equal
    // speeds.
    EXPECT_GT(controller.User()->speed, 0);
    EXPECT_DOUBLE_EQ(coach->speed, controller.User()->speed);
    EXPECT_GT(coach->realDistance, 10);
    EXPECT_TRUE(StepUntil([] { return DriversOf<CourseNPC>().size() == FTPGame::COMPUTER_RIDERS; }, 60s))
        << "the course's computer riders ride the FTP test too";
}

TEST_F(SoloRideComputerRidersTest, ACourseWithoutAPilotHasNoCoachButItsComputerRiders) {
    RideTo(GameType::Course, COURSE, 0);
    // Looks both ways: the controller names no coach, and no rider carries a coach's driver.
    EXPECT_EQ(Controller().Coach(), nullptr);
    EXPECT_TRUE(DriversOf<CourseCoach>().empty());
    EXPECT_TRUE(StepUntil([] { return !DriversOf<CourseNPC>().empty(); }, 30s));
}

} // namespace
