/*
 * Fills the configuration store straight from table texts, without a server, and checks its
 * look-ups, derived values and picture handling. The fixture gives the store a TestAssets before
 * any table is stored, because storing a table asks for its pictures. Those answers arrive in a
 * later frame, so tests step the engine before they look at a picture. The shared record in assets
 * lets a test name pictures that are to fail and read what was requested or released. Calls such
 * as Filtrate, ApplyChannel and CalcBodyObstacle then change the stored records in place.
 */
#include <chrono>

#include <gtest/gtest.h>

#include "base/RestartNotice.h"
#include "server/ConfigManager.h"
#include "server/ConfigTestSupport.h"
#include "server/DataHandler.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"

using namespace Configs;

namespace {

class ConfigStoreLookupTest : public EngineTest {
protected:
    // The store takes ownership of the TestAssets object, so the test keeps its own shared pointer
    // to the record behind it.
    ConfigStoreLookupTest() : assets(std::make_shared<TestAssets::Shared>()), store(ConfigManager::Initialize()) {
        store.SetAssets(std::make_unique<TestAssets>(assets));
    }
    // The restart notice and the step after it run while assets is still alive, since members are
    // destroyed only after this body.
    ~ConfigStoreLookupTest() override {
        RestartNotice().Raise();
        Step();
    }

    void LoadFixtures() {
        StoreFixtureTables(store);
        Step(2); // every picture answers in the next frame
    }

    std::shared_ptr<TestAssets::Shared> assets;
    // Refers to the store that Initialize returned; the fixture does not own it.
    ConfigManager& store;
};

// Keeps the order of the units, so comparing the result checks order as well as content.
std::vector<std::int64_t> UnitIds(const std::vector<UnitConfig*>& units) {
    std::vector<std::int64_t> ids;
    for (const UnitConfig* unit : units)
        ids.push_back(unit->ID());
    return ids;
}

// The text is built from the total time: 930 seconds are 15 minutes and 30 seconds, while 540
// seconds are exactly 9 minutes and the seconds part is left out. An empty colour gives white.
TEST_F(ConfigStoreLookupTest, CoursesTakeTheirTimesFromTheirStepScripts) {
    LoadFixtures();
    struct Case {
        std::int64_t courseId;
        float time;
        float totalTime;
        float distance;
        std::string text;
    };
    const Case CASES[] = {
        {1001, 240, 540, 2100, "<color=#FFFFFF>9</color>分"},
        {1002, 810, 930, 4600, "<color=#FFFFFF>15</color>分<color=#FFFFFF>30</color>秒"},
        {1003, 1200, 1200, 8000, "<color=#FFFFFF>20</color>分"},
        {1004, 2100, 2400, 12000, "<color=#FFFFFF>40</color>分"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.courseId);
        const CourseConfig* course = store.getCourse(c.courseId);
        ASSERT_NE(course, nullptr);
        EXPECT_EQ(course->Time(), c.time);
        EXPECT_EQ(course->TotalTime(), c.totalTime);
        EXPECT_EQ(course->Distance(), c.distance);
        EXPECT_EQ(course->TotalTimeString(""), c.text);
    }
    EXPECT_EQ(store.getCourse(1002)->TotalTimeString("33ECC2"),
              "<color=#33ECC2>15</color>分<color=#33ECC2>30</color>秒");
}

TEST_F(ConfigStoreLookupTest, StepScriptsDropTheRestStepAndFollowTheCoolDown) {
    LoadFixtures();
    const CourseDataConfig* forest = store.getCourseData("Route_Forest");
    ASSERT_NE(forest, nullptr);
    std::vector<int> numbers;
    for (const CourseStepConfig& step : forest->Steps())
        numbers.push_back(step.Step());
    // Step 3 is missing from the list and the others keep their numbers, so a step's number is not
    // its index. The cool-down, step 6, is reached through CoolStep and is not in the list either.
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 4, 5}));
    ASSERT_NE(forest->CoolStep(), nullptr);
    EXPECT_EQ(forest->CoolStep()->Step(), 6);
    EXPECT_EQ(forest->CoolStep()->LiveTime(), 930.0f);
    EXPECT_EQ(forest->Steps().back().LiveObstacle(), 5);
    // The route points to the same script record that the look-up by name returns, not to a copy.
    EXPECT_EQ(store.getPath(102)->Step(), forest);
    // A script without a cool-down answers null, so callers have to check.
    EXPECT_EQ(store.getCourseData("Route_Coast")->CoolStep(), nullptr);
}

TEST_F(ConfigStoreLookupTest, StepsNameTheirCoachHints) {
    LoadFixtures();
    const CourseDataConfig* lake = store.getCourseData("Route_Lake");
    ASSERT_NE(lake, nullptr);
    const CourseStepConfig& third = lake->Steps()[2];
    EXPECT_EQ(third.Step(), 3);
    EXPECT_EQ(third.hints, (std::vector<std::int32_t>{3, 5, 6}));
    // A step can name several hints; HintID and Hint stand for the first one, here 3 out of 3, 5
    // and 6.
    EXPECT_EQ(third.HintID(), 3);
    ASSERT_NE(third.Hint(), nullptr);
    EXPECT_EQ(third.Hint()->Desc(), "注意呼吸节奏");
    EXPECT_EQ(store.getCourseData("Route_City")->Steps()[1].Hint(), nullptr) << "no hint text, no hint";
}

// A game's pilots come as one text that is split into ids. A game that lists nobody accepts
// nobody, as the grade and the champion show.
TEST_F(ConfigStoreLookupTest, PilotsAreValidOnlyWhereTheirGameListsThem) {
    LoadFixtures();
    const CourseConfig* course = store.getCourse(1001);
    EXPECT_EQ(course->Pilots(), (std::vector<std::string>{"3001", "3002"}));
    EXPECT_TRUE(course->ValidPilot(3002));
    // 300 is the beginning of 3001, so a plain text search would accept it; ids have to match as a
    // whole.
    EXPECT_FALSE(course->ValidPilot(300));
    EXPECT_FALSE(course->ValidPilot(3003));
    EXPECT_TRUE(store.getCourse(1004)->ValidPilot(3004)) << "space-separated";
    EXPECT_TRUE(store.getCourse(1005)->Pilots().empty());
    EXPECT_TRUE(store.getTraining(2002)->ValidPilot(3003));
    EXPECT_FALSE(store.getGrade(1)->ValidPilot(3001));
    EXPECT_FALSE(store.getChampion(5001)->ValidPilot(3001));
}

// Several types share one table: FTP looks among the trainings, DiyCourse among the courses, and
// FriendPK and TeamPK among the champions. An unknown type, a number outside the enumeration and
// an unknown id all answer null.
TEST_F(ConfigStoreLookupTest, GamesAreFoundByTheirType) {
    LoadFixtures();
    struct Case {
        GameType type;
        std::int64_t id;
        bool isFound;
        std::int64_t pathId; // 0: getPath gives none
    };
    const Case CASES[] = {
        {GameType::FTP, 2005, true, 0},      {GameType::Training, 2001, true, 102},
        {GameType::Course, 1001, true, 101}, {GameType::DiyCourse, 1003, true, 103},
        {GameType::Grade, 2, true, 106},     {GameType::Champion, 5001, true, 0},
        {GameType::FriendPK, 5002, true, 0}, {GameType::TeamPK, 5003, true, 0},
        {GameType::Unknown, 1001, false, 0}, {static_cast<GameType>(42), 1001, false, 0},
        {GameType::Course, 9999, false, 0},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(static_cast<int>(c.type));
        const GameConfig* game = store.getGame(c.type, c.id);
        EXPECT_EQ(game != nullptr, c.isFound);
        if (game) {
            EXPECT_EQ(game->ID(), c.id);
        }
        const PathConfig* path = store.getPath(c.type, c.id);
        // A null route is turned into 0 so that it can be compared with the table above.
        EXPECT_EQ(path ? path->ID() : 0, c.pathId);
    }
    EXPECT_EQ(store.getGame(GameType::Course, 1001)->GameType(), GameType::Course);
    // The record reports the type of its own table and not the type it was asked for by, so code
    // that needs the asked type has to remember it.
    EXPECT_EQ(store.getGame(GameType::FTP, 2005)->GameType(), GameType::Training);
    EXPECT_EQ(store.getGame(GameType::TeamPK, 5003)->GameType(), GameType::Champion);
}

TEST_F(ConfigStoreLookupTest, RecordsAnswerTheirDerivedValues) {
    LoadFixtures();
    EXPECT_EQ(store.getGrade(1)->Distance(), 1900.0f);
    EXPECT_EQ(store.getGrade(1)->Condition(), 3);
    EXPECT_EQ(store.getTraining(2003)->Distance(), 6500.0f);
    EXPECT_TRUE(store.getTraining(2001)->Avalible());
    EXPECT_FALSE(store.getTraining(2002)->Avalible());
    EXPECT_TRUE(store.getTraining(2004)->Avalible());
    // The look-up returns the stored record itself, so the change is visible to the next look-up.
    store.getTraining(2002)->SetAvalible(true);
    EXPECT_TRUE(store.getTraining(2002)->Avalible());
    EXPECT_EQ(store.getCourse(1002)->RequireID(), 1001);
    // Require gives the stored record of the course that must come first, or null where none is
    // named.
    EXPECT_EQ(store.getCourse(1002)->Require(), store.getCourse(1001));
    EXPECT_EQ(store.getCourse(1001)->Require(), nullptr);
    EXPECT_TRUE(store.getCourse(1002)->VideoGame());
    EXPECT_EQ(store.getPath(105)->Scene(), "Bicycle") << "a route without a scene";
    EXPECT_EQ(store.getPath(102)->Scene(), "Bicycle_Forest");
    EXPECT_EQ(store.getChampion(5001)->Time(), 1800.0f);

    EXPECT_EQ(store.getCareer(3)->Reward(), store.getRewardType(2));
    EXPECT_EQ(store.getCareer(3)->RewardID(), 1501);
    EXPECT_EQ(store.getEquipConfig("1503")->Type()->Name(), "男装");
    EXPECT_EQ(store.getEquipConfig("1503")->Combine(), (std::vector<std::string>{"1501", "1502"}));
    // An item that combines nothing answers nullopt, which is not the same as an empty list.
    EXPECT_EQ(store.getEquipConfig("1501")->Combine(), std::nullopt);
    EXPECT_FALSE(store.getEquipConfig("1104")->Active());

    const PilotConfig* lin = store.GetPilot(3001);
    EXPECT_TRUE(lin->IsMale());
    EXPECT_EQ(lin->ClothID(), 1501);
    EXPECT_EQ(lin->BikeID(), 1103);
    // The cloth is the first entry of this text and the bike the second. With fewer entries, as
    // for pilot 3004 below, both ids read as 0.
    EXPECT_EQ(lin->Equipments(), "1501,1103,男");
    EXPECT_FALSE(store.GetPilot(3002)->IsMale());
    EXPECT_TRUE(store.GetPilot(3003)->IsMale()) << "sex 0";
    EXPECT_EQ(store.GetPilot(3004)->ClothID(), 0) << "only one entry";
    EXPECT_EQ(store.GetPilot(3004)->BikeID(), 0);

    EXPECT_EQ(store.GetDynamic(1)->Template(), "完成了课程《{0}》，用时{1}");
    EXPECT_EQ(store.getItemConfig("BOX_GOLD")->Level(), 10);
    EXPECT_EQ(store.getCityConfig(310000)->Name(), "上海");
    EXPECT_EQ(store.getHint(7)->Audio(), "voice_07");
}

// Look-ups that return a record answer null for an unknown key, while GetChannelText answers an
// empty text. Callers have to check the pointer before using it.
TEST_F(ConfigStoreLookupTest, MissingIdsAnswerNone) {
    LoadFixtures();
    EXPECT_EQ(store.getCourse(9999), nullptr);
    EXPECT_EQ(store.getPath(0), nullptr);
    EXPECT_EQ(store.getHint(0), nullptr);
    EXPECT_EQ(store.getEquipConfig(""), nullptr);
    EXPECT_EQ(store.getCourseData("Route_Nowhere"), nullptr);
    EXPECT_EQ(store.GetTitle(99), nullptr);
    EXPECT_EQ(store.GetTitle("无此称号"), nullptr);
    EXPECT_EQ(store.GetPilot(1), nullptr);
    EXPECT_EQ(store.getCareer(2), nullptr);
    EXPECT_EQ(store.GetChannelText(77), "");
    EXPECT_EQ(store.getCourseTypes(-1), nullptr);
}

TEST_F(ConfigStoreLookupTest, ListLookUpsKeepTableOrder) {
    LoadFixtures();
    // The second argument is an upper limit. The answer starts after the given route and ends with
    // the table, so five routes asked for after 106 give only 107.
    EXPECT_EQ(store.getNextPaths(102, 2), (std::vector<std::int64_t>{103, 104}));
    EXPECT_EQ(store.getNextPaths(106, 5), (std::vector<std::int64_t>{107}));
    EXPECT_TRUE(store.getNextPaths(107, 3).empty());
    // The answer for 1 holds no 11101, although that id also begins with 1; it belongs to the
    // answer for 11.
    EXPECT_EQ(store.getEquips(1), (std::vector<std::string>{"1101", "1102", "1103", "1201", "1202", "1203"}));
    EXPECT_EQ(store.getEquips(11), (std::vector<std::string>{"11101", "11102", "11103"}));
    EXPECT_TRUE(store.getEquips(4).empty());
    EXPECT_EQ(UnitIds(store.CourseUnit()), (std::vector<std::int64_t>{1, 2, 5}));
    EXPECT_EQ(UnitIds(store.TrainingUnit()), (std::vector<std::int64_t>{3, 4}));
    ASSERT_EQ(store.CourseTypes().size(), 3u);
    EXPECT_EQ(store.getCourseTypes(1)->OptionName(), "HIIT");
    EXPECT_EQ(store.getCourseTypes(3), nullptr);
    EXPECT_EQ(store.CourseDifficulties().size(), 2u) << "options of type 3 are dropped";
    // Looking up by name and by id leads to the same record, not to two equal ones.
    EXPECT_EQ(store.GetTitle("踏频达人"), store.GetTitle(2));

    // The unit stores ids, and GameList turns them into the game records in the same order.
    std::vector<std::int64_t> gameIds;
    for (const GameConfig* game : store.getUnit(3)->GameList())
        gameIds.push_back(game->ID());
    EXPECT_EQ(gameIds, (std::vector<std::int64_t>{2001, 2002}));
    EXPECT_EQ(store.getUnit(1)->GameIDList(), (std::vector<std::int32_t>{1001, 1002, 1003}));
    EXPECT_TRUE(store.getUnit(1)->IsNewUnit([](std::int64_t) { return false; }));
    // Route 103 belongs to course 1003, the last of the unit's three games. One route for which
    // the callback answers true is enough to end the unit's newness.
    EXPECT_FALSE(store.getUnit(1)->IsNewUnit([](std::int64_t pathId) { return pathId == 103; }));
}

TEST_F(ConfigStoreLookupTest, TitlesAndRoutesLoadTheirAssetsByName) {
    LoadFixtures();
    // The number is padded to two digits: title 7 gives Title_07 and title 12 gives Title_12. The
    // asset's file name depends on it.
    EXPECT_EQ(store.GetTitle(7)->BadgeName(), "Title_07");
    EXPECT_EQ(store.GetTitle(12)->BadgeName(), "Title_12");
    ASSERT_NE(store.GetTitle(7)->Sprite(), nullptr);
    EXPECT_EQ(store.GetTitle(7)->Sprite()->name, "Title_07");
    const std::vector<std::string>& asked = assets->requests;
    // Each request is recorded as kind and name. A route asks for a second tracker with _R at its
    // end, and city_0 is requested as the fallback even though no city picture fails here.
    for (const char* request :
         {"Title:Title_07", "Minimap:Route_Lake", "MinimapEx:Route_Lake", "Clip:Route_Lake", "Tracker:Route_Lake",
          "Tracker:Route_Lake_R", "Icon:kecheng_3", "Equip:1503", "City:city_110000", "City:city_0"}) {
        SCOPED_TRACE(request);
        EXPECT_NE(std::find(asked.begin(), asked.end(), request), asked.end());
    }
    const PathConfig* lake = store.getPath(101);
    ASSERT_NE(lake->MiniMap(), nullptr);
    EXPECT_EQ(lake->MiniMapEx()->name, "Route_Lake");
    EXPECT_NE(lake->TrackerR(), nullptr);
    EXPECT_EQ(store.getUnit(3)->MiniMap()->name, "kecheng_3");
}

TEST_F(ConfigStoreLookupTest, AMissingCityPictureFallsBackAndAFailedHeadPictureUsesTheBuiltInOne) {
    // Set before the tables are stored, because the pictures are requested during storing.
    assets->missing = {"city_310000", "http://127.0.0.1:9/config-images/missing.png"};
    LoadFixtures();
    EXPECT_EQ(store.getCityConfig(110000)->Sprite()->name, "city_110000");
    // The city's own picture failed, so the common fallback city_0 takes its place; city 110000
    // keeps its own.
    EXPECT_EQ(store.getCityConfig(310000)->Sprite()->name, "city_0");
    EXPECT_EQ(store.GetPilot(3001)->Sprite()->name, "http://127.0.0.1:9/config-images/pilot_3001.png");
    // The built-in head depends on the pilot's sex, where 0 counts as male. A failed download and
    // an empty address both lead to it.
    EXPECT_EQ(store.GetPilot(3003)->Sprite()->name, "manhead") << "sex 0, failed download";
    EXPECT_EQ(store.GetPilot(3004)->Sprite()->name, "womanhead") << "no address at all";
}

TEST_F(ConfigStoreLookupTest, TheEditionFilterRemovesItsUnitsOnly) {
    LoadFixtures();
    // The filter is a step of its own: units stay complete after storing until this call. Unit 5
    // is then gone from the lists and from the look-up by id.
    store.Filtrate();
    EXPECT_EQ(UnitIds(store.CourseUnit()), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(UnitIds(store.TrainingUnit()), (std::vector<std::int64_t>{3, 4})) << "another edition's filter";
    EXPECT_EQ(store.getUnit(5), nullptr);
}

// The list holds a letter, an empty entry, a number too large for 64 bits and an id without a
// unit. Each is passed over, and units 3 and 4 around them are still removed. Unit 1 stays, since
// it is named by another edition's filter.
TEST_F(ConfigStoreLookupTest, AFilterWithBadEntriesStillRemovesTheGoodOnes) {
    store.StoreTable(1, Envelope(ReadConfigFixture("match.json")));
    store.StoreTable(14, Envelope(R"([{"filterId": 2, "name": "zumiro", "units": "1"},
                                      {"filterId": 9, "name": "wexo", "units": "3,x,,99999999999999999999,4,404"}])"));
    store.Filtrate();
    EXPECT_TRUE(store.TrainingUnit().empty());
    EXPECT_EQ(UnitIds(store.CourseUnit()), (std::vector<std::int64_t>{1, 2, 5}));
}

TEST_F(ConfigStoreLookupTest, ChannelTextsNameTheEquipmentWhoseNamesAreNumbers) {
    LoadFixtures();
    // Replaces names that are whole numbers with the channel text of that number. A number without
    // a text leaves an empty name, while A12 is no number and stays as it is.
    store.ApplyChannel();
    EXPECT_EQ(store.getEquipConfig("1102")->Name(), "极光公路车");
    EXPECT_EQ(store.getEquipConfig("1502")->Name(), "星空骑行服（男）");
    EXPECT_EQ(store.getEquipConfig("11102")->Name(), "") << "no channel text 99";
    EXPECT_EQ(store.getEquipConfig("11103")->Name(), "A12");
    EXPECT_EQ(store.getEquipConfig("1101")->Name(), "城市通勤车");
}

// The store listens to the static grade event, so no call on the store is needed. Raising it
// changes just the grade named in the message.
TEST_F(ConfigStoreLookupTest, TheGradeMapSetsPromotionPlaces) {
    LoadFixtures();
    DataHandler::onGradeMatch.Raise(GradeMatch{2, 5}); // as the hub raises it with each grade map
    EXPECT_EQ(store.getGrade(2)->Condition(), 5);
    // No grade has the id 77, so this message must change nothing: grade 2 keeps 5 and the others
    // keep 3.
    DataHandler::onGradeMatch.Raise(GradeMatch{77, 1});
    for (const GradeConfig& grade : store.DictGrade())
        EXPECT_EQ(grade.Condition(), grade.ID() == 2 ? 5 : 3);
}

// The first record with an id wins and the later one is logged and left out, so three entries give
// two hints.
TEST_F(ConfigStoreLookupTest, DuplicateIdsKeepTheFirstRecordAndSayWhichTable) {
    LogCapture log;
    store.StoreTable(8, Envelope(R"([{"hintId": 1, "description": "first"}, {"hintId": 1, "description": "second"},
                                     {"hintId": 2, "description": "other"}])"));
    EXPECT_EQ(store.DictHint().Size(), 2u);
    EXPECT_EQ(store.getHint(1)->Desc(), "first");
    EXPECT_TRUE(log.CountContaining("config table 8 (hints): a second HintConfig with the id 1 is left out") == 1);
}

TEST_F(ConfigStoreLookupTest, TablesKeepTheServersOrder) {
    LoadFixtures();
    std::vector<std::int64_t> order;
    for (auto row = store.DictCity().begin(); row != store.DictCity().end(); ++row)
        order.push_back(row.key());
    // The ids are not in ascending order, 440300 coming before 330100, so a container that sorts
    // by key would fail here.
    EXPECT_EQ(order, (std::vector<std::int64_t>{110000, 310000, 440100, 440300, 330100, 510100}));
}

TEST_F(ConfigStoreLookupTest, RidesReleaseAndReloadThePictures) {
    LoadFixtures();
    // Loading may release pictures too, so only the difference from this point on is compared.
    const int releasedBefore = assets->released;
    store.UnloadResource();
    EXPECT_EQ(store.getPath(101)->MiniMap(), nullptr);
    EXPECT_NE(store.getPath(101)->Clip(), nullptr) << "the clip stays";
    EXPECT_EQ(store.getCityConfig(110000)->Sprite(), nullptr);
    EXPECT_EQ(store.getUnit(1)->MiniMap(), nullptr);
    EXPECT_EQ(store.getEquipConfig("1101")->Sprite(), nullptr);
    EXPECT_NE(store.GetTitle(1)->Sprite(), nullptr) << "titles stay";
    // 6 cities x 2, 15 items, 7 routes x 2 minimaps, 5 units.
    EXPECT_EQ(assets->released - releasedBefore, 12 + 15 + 14 + 5);
    // Unused assets are cleared once for the whole unload and not once for each picture.
    EXPECT_EQ(assets->releasedUnused, 1);

    std::vector<std::pair<int, int>> reports;
    // The total comes first and the count second here, the other way round from the progress
    // callback of LoadData.
    store.ReloadResource([&](int total, int count) { reports.emplace_back(total, count); });
    ASSERT_EQ(reports.size(), 1u) << "one report right after starting";
    // A route counts once although two of its minimaps were released, which is why 46 releases are
    // followed by a total of 39.
    EXPECT_EQ(reports[0], std::make_pair(12 + 15 + 7 + 5, 0));
    Step(2);
    EXPECT_EQ(reports.back(), std::make_pair(39, 39));
    EXPECT_EQ(store.getPath(101)->MiniMap()->name, "Route_Lake");
    EXPECT_EQ(store.getCityConfig(110000)->Sprite()->name, "city_110000");
}

// Only two tables are stored, so the sum is plain: 2 cities with 2 pictures each plus 1 route make
// 5. The first report and one for each completion give six reports.
TEST_F(ConfigStoreLookupTest, ReloadingTwoCitiesAndOneRouteWaitsForFiveCompletions) {
    store.StoreTable(1, Envelope(R"({"pathLines": [{"pathId": 1, "pathData": "Route_Lake"}]})"));
    store.StoreTable(4, Envelope(R"([{"cityId": 1, "name": "A"}, {"cityId": 2, "name": "B"}])"));
    Step(2);
    store.UnloadResource();
    std::vector<std::pair<int, int>> reports;
    store.ReloadResource([&](int total, int count) { reports.emplace_back(total, count); });
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{5, 0}}));
    Step(2);
    ASSERT_EQ(reports.size(), 6u);
    EXPECT_EQ(reports.back(), std::make_pair(5, 5));
}

// With no tables stored there is nothing to wait for, but the one report of 0 of 0 still comes, so
// a caller that waits for count to equal total can go on.
TEST_F(ConfigStoreLookupTest, ReloadingNothingReportsZeroOfZero) {
    std::vector<std::pair<int, int>> reports;
    store.ReloadResource([&](int total, int count) { reports.emplace_back(total, count); });
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{0, 0}}));
}

TEST_F(ConfigStoreLookupTest, BodyLevelsFollowTheRidersFtpOnAKnownBike) {
    LoadFixtures();
    ASSERT_TRUE(store.StoreFtpTable("WX-S1", ReadConfigFixture("ftp/WX-S1.json")));
    // A reference into the stored script, so it shows each recalculation below without a new
    // look-up.
    const CourseStepConfig& first = store.getCourseData("Route_Lake")->Steps()[0]; // 80 rpm, 55 %
    EXPECT_EQ(first.LiveObstacle(), 3);
    store.CalcBodyObstacle("WX-S1", 200.0f);
    // 55 percent of an FTP of 200 is 110, and the level is looked up for that power at 80 rpm.
    EXPECT_EQ(first.BodyObstacle(), store.GetLoadLevel("WX-S1", 80, 110.0f, 3));
    // The step's own level is 3, so this shows that the power table was used and not the fallback.
    EXPECT_NE(first.BodyObstacle(), 3);
    // Without an FTP, or on a bike without a table, the body level returns to the step's own level
    // 3. The earlier result must not stay behind.
    store.CalcBodyObstacle("WX-S1", 0.0f);
    EXPECT_EQ(first.BodyObstacle(), 3);
    store.CalcBodyObstacle("NO-SUCH-BIKE", 200.0f);
    EXPECT_EQ(first.BodyObstacle(), 3);
    // Without a fourth argument the look-up for an unknown bike answers 1.
    EXPECT_EQ(store.GetLoadLevel("NO-SUCH-BIKE", 80, 110.0f), 1);
}

// A row lists the power of each level, starting from level 1: at 60 rpm, a power of 30 is the
// third entry of 10, 20, 30 and gives 3. The broken text is refused before it touches the stored
// table, so the answer stays 3. After the new table, 30 is the first entry and gives 1.
TEST_F(ConfigStoreLookupTest, ABadPowerTableKeepsTheOneStoredBefore) {
    ASSERT_TRUE(store.StoreFtpTable("M", R"({"60": [10, 20, 30]})"));
    EXPECT_FALSE(store.StoreFtpTable("M", R"({"60": [100, 200)"));
    EXPECT_EQ(store.GetLoadLevel("M", 60, 30.0f), 3);
    ASSERT_TRUE(store.StoreFtpTable("M", R"({"60": [30, 20, 10]})"));
    EXPECT_EQ(store.GetLoadLevel("M", 60, 30.0f), 1) << "a whole new table replaces the old";
    EXPECT_EQ(store.DictFtp().Size(), 1u);
}

} // namespace
