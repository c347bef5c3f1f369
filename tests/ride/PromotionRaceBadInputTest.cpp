/*
 * Runs a whole promotion race for each of several recorded-rider lists that are empty, unreadable
 * or partly unusable. Every case serves its list, rides to the finish and compares the number of
 * riders, the user's place and the one stored upload with the case's values. The list has to be
 * served before the race is entered, because entering fetches it.
 */
#include <chrono>
#include <string>
#include <vector>

#include "PromotionRaceTest.h"
#include "standin/RecordedRiderRoutes.h"
#include "support/TempDir.h"
#include "support/TestParamName.h"

namespace {

using namespace std::chrono_literals;

struct BadListCase {
    const char* what;
    std::string recorded; // the stand-in's "recorded.json"
    int riders;           // recorded riders in the race
    int rank;             // the user's place
};

// A recorded rider of the race's route with those samples.
std::string Record(const std::string& id, const std::string& datas) {
    // The samples go in unquoted, so datas must itself be JSON text. Id "1" gives role "41" and
    // name "g1".
    return R"({"id": ")" + id + R"(", "roleId": "4)" + id + R"(", "path": "106", "startpoint": "0", "direction": 1,)" +
           R"( "equipments": "1001,2001,男", "userName": "g)" + id + R"(", "datas": )" + datas + "}";
}

// 12 m/s for 20 s: past the 100 m finish well before the user at 8 m/s.
std::string Fast() {
    // At 12 m/s the 100 m are done after about 8.3 s, against 12.5 s for the user.
    std::string datas = "[";
    for (int second = 1; second <= 20; ++second)
        datas += (second > 1 ? ", " : "") + std::string(R"({"speed": 12, "timer": )") + std::to_string(second) + "}";
    return datas + "]";
}

// A short race (100 m) over recorded-rider lists the race cannot wholly use.
class PromotionRaceBadInputTest : public PromotionRaceTest, public testing::WithParamInterface<BadListCase> {
protected:
    // A route of 200 m leaves a race of 100 m, so the base's RACE_METRES does not hold here.
    PromotionRaceBadInputTest() : PromotionRaceTest(200) {}

    void ServeRecorded(const std::string& text) {
        folder.Write("recorded.json", text);
        const standin::Outcome<standin::Done> served =
            standin::RecordedRiderRoutes::Register(server.Server(), folder.Path());
        // A failed ASSERT here leaves this helper, while the calling test goes on.
        ASSERT_TRUE(served) << served.Error();
    }

    TempDir folder;
};

TEST_P(PromotionRaceBadInputTest, TheRaceRunsWithTheRidersItCanReplayAndUploadsTheRightPlaceOnce) {
    const BadListCase& c = GetParam();
    ServeRecorded(c.recorded);
    RaceToTheStart();
    EXPECT_EQ(Race().RecordedCount(), c.riders);
    EXPECT_EQ(static_cast<int>(Drivers().size()), c.riders);
    ASSERT_TRUE(RaceEnds());
    EXPECT_EQ(Race().Rank(), c.rank);
    const std::vector<nlohmann::ordered_json> stored = RaceUploads();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["rank"], c.rank);
    EXPECT_NEAR(stored[0]["distance"].get<double>(), 100, 5);
    for (GradeNPC* driver : Drivers()) {
        if (driver->Data().datas.empty()) {
            EXPECT_EQ(driver->Role()->realDistance, 0) << "a rider without samples stands at its start";
        }
    }
}

// A rider with no samples still counts as a rider, but stays at the start and so ends behind the
// user: two riders, place 2. A record whose timers run 2, 1 is dropped, which leaves the fast
// rider alone ahead of the user.
INSTANTIATE_TEST_SUITE_P(
    Lists, PromotionRaceBadInputTest,
    testing::Values(BadListCase{"an empty list", "[]", 0, 1},
                    BadListCase{"a list the game cannot read", R"([{"id": 5, "datas": "many"}])", 0, 1},
                    BadListCase{"a rider without samples", "[" + Record("1", Fast()) + ", " + Record("2", "[]") + "]",
                                2, 2},
                    BadListCase{"samples out of order",
                                "[" + Record("1", R"([{"speed": 12, "timer": 2}, {"speed": 12, "timer": 1}])") + ", " +
                                    Record("2", Fast()) + "]",
                                1, 2}),
    [](const testing::TestParamInfo<BadListCase>& named) { return TestParamName(named.param.what); });

} // namespace
