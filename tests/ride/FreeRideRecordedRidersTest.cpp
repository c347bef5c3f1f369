#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FreeRideTest.h"
#include "ride/TrainingNPC.h"
#include "server/DataHandler.h"
#include "standin/RecordedRiderRoutes.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestParamName.h"

namespace {

using namespace std::chrono_literals;

// Recorded riders of the free ride, fetched from the stand-in over real sockets as the ride's
// opener does, then replayed beside the user on the simulated bike.
class FreeRideRecordedRidersTest : public FreeRideTest {
protected:
    // The stand-in serves recorded riders from a "recorded.json" of that text.
    void ServeRecorded(const std::string& text) {
        // The file is written before the routes are registered on its folder, and a test calls
        // this before RideWithRecorded, which does the fetching.
        folder.Write("recorded.json", text);
        const standin::Outcome<standin::Done> served =
            standin::RecordedRiderRoutes::Register(server.Server(), folder.Path());
        ASSERT_TRUE(served) << served.Error();
    }

    // The riders of the ride that a replay drives.
    static std::vector<TrainingNPC*> Drivers() {
        std::vector<TrainingNPC*> drivers;
        // The user's own role carries no TrainingNPC and drops out here, so a ride without
        // recorded riders gives an empty list.
        for (const Ref<GameRole>& rider : Controller().Roles())
            if (rider)
                if (auto* driver = rider->gameObject().GetComponent<TrainingNPC>())
                    drivers.push_back(driver);
        return drivers;
    }

    // Metres a record's samples cover from ride time 0 to at, one sample ending at each timer.
    static double Covered(const NPCData& record, double at) {
        // Speeds 6, 6.5 and 7 with timers 1, 2 and 3 give 6 + 6.5 + 3.5 = 16 m at 2.5 s, and 19.5
        // m from 3 s on. The timers have to rise, since begin is the previous sample's timer and a
        // smaller one would subtract metres.
        double metres = 0;
        double begin = 0;
        for (const DataItem& sample : record.datas) {
            // A sample that begins at or after the asked time adds nothing; without the break,
            // min(at, timer) - begin would turn negative and take metres away.
            if (at <= begin)
                break;
            metres += (std::min<double>(at, sample.timer) - begin) * sample.speed;
            begin = sample.timer;
        }
        return metres;
    }

    // A member rather than a local of ServeRecorded, so that the folder whose path was registered
    // lasts through the ride.
    TempDir folder;
};

TEST_F(FreeRideRecordedRidersTest, RecordedRidersReplayTheirSamplesOnTheRideClockInTheirLanesThenStand) {
    RideWithRecorded();
    const std::vector<TrainingNPC*> drivers = Drivers();
    ASSERT_EQ(drivers.size(), 2u) << "both riders of the shipped route";
    const std::vector<NPCData>& listed = *DataHandler::Instance()->NPC();
    // Driver and record are paired by index, so this also holds the riders to the order of the
    // list: the first record rides in lane 1, the second in lane 2.
    for (std::size_t i = 0; i < drivers.size(); ++i) {
        SCOPED_TRACE(i);
        GameRole& rider = *drivers[i]->Role();
        EXPECT_EQ(rider.laneID, static_cast<int>(i) + 1);
        EXPECT_EQ(rider.roleName, listed[i].userName);
        EXPECT_EQ(rider.direction, listed[i].direction);
        // The record holds its start as text, a fraction of the route's length: "0.1" on the 400 m
        // fixture route is 40 m.
        EXPECT_NEAR(rider.startPoint, std::stod(listed[i].startpoint) * ROUTE_METRES, 1e-3);
    }

    // Halfway through the samples each rider is where its samples put it at this ride time.
    GameController& controller = Controller();
    ASSERT_TRUE(StepUntil([&] { return controller.GameTime() >= 12.5f; }, 30s));
    std::vector<Vector3> places;
    for (TrainingNPC* driver : drivers) {
        SCOPED_TRACE(driver->Data().userName);
        const GameRole& rider = *driver->Role();
        // The clock is read again instead of using 12.5, because the wait ends on the first step
        // at or past that time and the riders have moved on with it.
        EXPECT_NEAR(rider.realDistance, Covered(driver->Data(), controller.GameTime()), 0.01);
        EXPECT_GT(rider.speed, 0);
        places.push_back(rider.gameObject().transform.localPosition);
    }
    // One more second of riding has to move the drawn object, not just the distance counter, by
    // more than one unit from the place noted above.
    ASSERT_TRUE(StepUntil([&] { return controller.GameTime() >= 13.5f; }, 5s));
    for (std::size_t i = 0; i < drivers.size(); ++i)
        EXPECT_GT(Vector3::Distance(places[i], drivers[i]->Role()->gameObject().transform.localPosition), 1)
            << "rider " << i << " is drawn moving on the path";

    // Past its last sample a rider stands where its whole record ends.
    ASSERT_TRUE(StepUntil([&] { return controller.GameTime() >= 31; }, 60s));
    for (TrainingNPC* driver : drivers) {
        SCOPED_TRACE(driver->Data().userName);
        EXPECT_EQ(driver->Role()->speed, 0);
        EXPECT_NEAR(driver->Role()->realDistance, driver->Data().totalDistance, 0.01);
    }
}

struct MendCase {
    const char* what;
    std::string recorded; // the stand-in's "recorded.json"
    std::size_t riders;   // recorded riders in the ride
    const char* logged;   // the one line about them contains this
};

// Builds one rider's JSON; datas is inserted as raw JSON, not as a quoted string, so a case can
// pass any array. The id also goes into roleId and userName: "1" gives "31" and "r1".
std::string Record(const std::string& id, const std::string& datas) {
    return R"({"id": ")" + id + R"(", "roleId": "3)" + id +
           R"(", "path": "101", "startpoint": "0.1", "direction": 1,)" +
           R"( "equipments": "1001,2001,男", "userName": "r)" + id + R"(", "datas": )" + datas + "}";
}

const std::string GOOD = R"([{"speed": 6, "timer": 1}, {"speed": 6.5, "timer": 2}, {"speed": 7, "timer": 3}])";

class FreeRideRecordedMendTest : public FreeRideRecordedRidersTest, public testing::WithParamInterface<MendCase> {};

TEST_P(FreeRideRecordedMendTest, TheRideRunsWithTheRidersThatCanBeReplayedAndSaysSoOnce) {
    const MendCase& c = GetParam();
    ServeRecorded(c.recorded);
    // Capturing starts before the ride is entered, since the list is fetched and judged on the way
    // in.
    LogCapture log;
    RideWithRecorded();
    // A rider without samples is still counted as a driver; Covered gives 0 for its empty record,
    // so below it is expected to stay at distance 0.
    EXPECT_EQ(Drivers().size(), c.riders);
    EXPECT_EQ(log.CountContaining("RecordedRiders:"), 1);
    EXPECT_EQ(log.CountContaining(c.logged), 1);

    GameController& controller = Controller();
    // Five seconds is past the last timer of GOOD, so a rider with that record is checked standing
    // at 19.5 m.
    ASSERT_TRUE(StepUntil([&] { return controller.GameTime() >= 5; }, 20s));
    EXPECT_GT(controller.User()->realDistance, 20) << "the user rides on";
    for (TrainingNPC* driver : Drivers()) {
        SCOPED_TRACE(driver->Data().userName);
        EXPECT_NEAR(driver->Role()->realDistance, Covered(driver->Data(), controller.GameTime()), 0.01);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Records, FreeRideRecordedMendTest,
    testing::Values(MendCase{"an empty list", "[]", 0, "no recorded riders"},
                    MendCase{"a list the game cannot read", R"([{"id": 5, "datas": "many"}])", 0, "no recorded riders"},
                    MendCase{"a rider without samples", "[" + Record("1", GOOD) + ", " + Record("2", "[]") + "]", 2,
                             "has no samples"},
                    MendCase{"samples out of order",
                             "[" + Record("1", GOOD) + ", " +
                                 Record("2", R"([{"speed": 6, "timer": 1}, {"speed": 6, "timer": 3},)"
                                             R"( {"speed": 6, "timer": 2}])") +
                                 "]",
                             1, "samples out of order"},
                    MendCase{"a sample of a negative speed",
                             "[" + Record("1", R"([{"speed": -6, "timer": 1}])") + ", " + Record("2", GOOD) + "]", 1,
                             "no speed"}),
    [](const testing::TestParamInfo<MendCase>& named) { return TestParamName(named.param.what); });

} // namespace
