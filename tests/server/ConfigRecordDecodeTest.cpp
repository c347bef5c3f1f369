/*
 * Decodes configuration records from JSON text and checks how they treat missing, null, unknown
 * and wrongly typed members. Only text that is no JSON makes DecodeRecord fail; other problems are
 * logged, counted by the DecodeScope in force, and leave the member at its default. The scope's
 * text names the table in each log line, so a test creates the scope before it decodes. No server
 * or store takes part.
 */
#include <limits>

#include <gtest/gtest.h>

#include "base/ConfigJson.h"
#include "devices/HardwareRecords.h"
#include "server/ConfigTestSupport.h"
#include "server/CourseDataConfig.h"
#include "server/GameConfigs.h"
#include "server/MatchConfig.h"
#include "server/SmallConfigs.h"
#include "support/LogCapture.h"

using namespace Configs;

namespace {

// Returns a value, so it can't use ASSERT_TRUE, which needs a void function. On a parse error it
// marks the test as failed and hands back a default record, so the checks that follow still have
// something to read.
template<typename T> T Decode(const char* text) {
    Result<T> record = DecodeRecord<T>(text);
    EXPECT_TRUE(record);
    return record ? std::move(*record) : T{};
}

TEST(ConfigRecordDecodeTest, MissingMembersKeepTheirDefaults) {
    const CourseConfig course = Decode<CourseConfig>(R"({"courseId": 1001})");
    EXPECT_EQ(course.courseId, 1001);
    EXPECT_EQ(course.pathId, 0);
    EXPECT_EQ(course.pilot, "");
    EXPECT_EQ(course.time, 0.0f);
    EXPECT_FALSE(course.VideoGame());
}

TEST(ConfigRecordDecodeTest, UnknownMembersAreIgnored) {
    const HintConfig hint = Decode<HintConfig>(R"({"hintId": 4, "colour": "red", "extra": {"a": [1, 2]}})");
    EXPECT_EQ(hint.hintId, 4);
    EXPECT_EQ(hint.description, "");
}

// Null in a member counts as absent: the default stays and no problem is counted. Null as a list
// entry is different, as the course data test below shows.
TEST(ConfigRecordDecodeTest, NullMembersKeepTheirDefaultsWithoutALogLine) {
    LogCapture log;
    DecodeScope scope("table 8");
    const HintConfig hint = Decode<HintConfig>(R"({"hintId": 4, "description": null, "audio": null})");
    EXPECT_EQ(hint.description, "");
    EXPECT_EQ(scope.Problems(), 0);
}

// Each text has exactly one bad member between good ones, so the test can tell that decoding goes
// on after the problem. One problem must be counted and one line logged with the table and the
// member.
TEST(ConfigRecordDecodeTest, WrongTypedMembersKeepTheirDefaultsAndAreLoggedWithTableAndMember) {
    struct Case {
        const char* what;
        const char* json;
        const char* member;
    };
    const Case CASES[] = {
        {"text for a number", R"({"pathId": 7, "pathName": "Lake", "distance": "3200"})", "distance"},
        {"number for a text", R"({"pathId": 7, "pathName": 12, "distance": 3200})", "pathName"},
        {"object for a number", R"({"pathId": 7, "pathName": "Lake", "difficulty": {"stars": 2}, "distance": 3200})",
         "difficulty"},
        {"list for a text", R"({"pathId": 7, "pathName": "Lake", "scene": ["a"], "distance": 3200})", "scene"},
        {"truth value for a number", R"({"pathId": 7, "pathName": "Lake", "distance": 3200, "difficulty": true})",
         "difficulty"},
        {"number beyond 32 bits", R"({"pathId": 7, "pathName": "Lake", "distance": 3200, "difficulty": 4294967296})",
         "difficulty"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        // A new scope for each case starts the problem count at zero again.
        DecodeScope scope("1 (routes and games)");
        const PathConfig path = Decode<PathConfig>(c.json);
        EXPECT_EQ(path.pathId, 7) << "the good members are still read";
        EXPECT_EQ(scope.Problems(), 1);
        EXPECT_TRUE(log.CountContaining(std::string("config table 1 (routes and games): PathConfig.") + c.member) == 1);
        // The expected distance comes from a fresh record, so the test holds whatever default
        // PathConfig gives it.
        const PathConfig defaults;
        const bool isDistanceBad = std::string(c.member) == "distance";
        const bool isNameBad = std::string(c.member) == "pathName";
        EXPECT_EQ(path.distance, isDistanceBad ? defaults.distance : 3200.0f);
        EXPECT_EQ(path.pathName, isNameBad ? std::string() : std::string("Lake"));
        // Holds in every case: the difficulty is either absent or the bad member itself.
        EXPECT_EQ(path.difficulty, 0);
    }
}

// A whole number may be written as 101.0. The value 9007199254740993 is 2 to the power 53 plus 1,
// which a double can't hold, so reading it exactly shows that integers don't pass through floating
// point. The largest unsigned 64-bit number and 1e300 lie outside the signed range; each keeps id
// 0 and counts one problem.
TEST(ConfigRecordDecodeTest, WholeNumbersWrittenWithAFractionAreReadAndOutOfRangeOnesAreNot) {
    struct Case {
        const char* json;
        std::int64_t pathId;
        int problems;
    };
    const Case CASES[] = {
        {R"({"pathId": 101.0})", 101, 0}, {R"({"pathId": 9007199254740993})", 9007199254740993, 0},
        {R"({"pathId": -5})", -5, 0},     {R"({"pathId": 18446744073709551615})", 0, 1},
        {R"({"pathId": 1e300})", 0, 1},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.json);
        DecodeScope scope("table 1");
        EXPECT_EQ(Decode<PathConfig>(c.json).pathId, c.pathId);
        EXPECT_EQ(scope.Problems(), c.problems);
    }
}

// A bad entry is dropped, but a record with a bad member stays with that member at its default. Of
// five entries, the two objects remain and move together in the list.
TEST(ConfigRecordDecodeTest, ListEntriesThatAreNoRecordsAreLeftOutAndTheRestKept) {
    LogCapture log;
    DecodeScope scope("7 (course data)");
    const CourseDataConfig data = Decode<CourseDataConfig>(
        R"({"courseId": "Route_Lake", "courseDataVos": [{"courseStep": 1, "cadencePRM": 80}, 5, "x",
            {"courseStep": 2, "cadencePRM": "fast"}, null]})");
    ASSERT_EQ(data.courseDataVos.size(), 2u);
    EXPECT_EQ(data.courseDataVos[0].courseStep, 1);
    EXPECT_EQ(data.courseDataVos[1].courseStep, 2);
    EXPECT_EQ(data.courseDataVos[1].cadencePRM, 0);
    EXPECT_EQ(scope.Problems(), 4); // 5, "x", null, and the cadence text
    // The index in the log line is the place in the list as sent: entry 1 is the number 5,
    // although the kept record at index 1 is step 2.
    EXPECT_TRUE(log.CountContaining("config table 7 (course data): CourseDataConfig.courseDataVos[1]") == 1);
    EXPECT_TRUE(log.CountContaining("config table 7 (course data): CourseStepConfig.cadencePRM") == 1);
}

// A wrong type in place of one list costs only that list. The two bad ones end up empty with a log
// line each, and the courses between them are read.
TEST(ConfigRecordDecodeTest, AListThatIsNoListGivesAnEmptyOneAndTheOtherListsStay) {
    LogCapture log;
    DecodeScope scope("1 (routes and games)");
    const MatchConfig match =
        Decode<MatchConfig>(R"({"pathLines": {"pathId": 1}, "configCourses": [{"courseId": 1001}], "units": "none"})");
    EXPECT_TRUE(match.pathLines.empty());
    EXPECT_TRUE(match.units.empty());
    ASSERT_EQ(match.configCourses.size(), 1u);
    EXPECT_EQ(match.configCourses[0].courseId, 1001);
    EXPECT_TRUE(log.CountContaining("MatchConfig.pathLines is object where a list belongs") == 1);
    EXPECT_TRUE(log.CountContaining("MatchConfig.units is string where a list belongs") == 1);
}

TEST(ConfigRecordDecodeTest, TextThatIsNoJsonIsAnErrorAndAValueThatIsNoObjectKeepsEveryDefault) {
    EXPECT_FALSE(DecodeRecord<HintConfig>("{\"hintId\": 4"));
    EXPECT_FALSE(DecodeRecord<HintConfig>(""));
    DecodeScope scope("table 8");
    // This is valid JSON of the wrong shape, so it gives a default record and one counted problem,
    // where the two broken texts above give an error.
    Result<HintConfig> hint = DecodeRecord<HintConfig>("[1, 2]");
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->hintId, 0);
    EXPECT_EQ(scope.Problems(), 1);
}

// These members are worked out by the store after decoding. If a reply could set them, a liveTime
// of 999 would stand in for the value derived from the step script.
TEST(ConfigRecordDecodeTest, StoreFieldsAreNeverTakenFromTheServer) {
    const CourseStepConfig step = Decode<CourseStepConfig>(
        R"({"courseStep": 1, "stepTime": 60, "liveTime": 999, "liveObstacle": 9, "bodyObstacle": 9,
            "liveDistance": 9, "hints": [1, 2], "hint": "3"})");
    EXPECT_EQ(step.liveTime, 0.0f);
    EXPECT_EQ(step.liveObstacle, 0);
    EXPECT_EQ(step.bodyObstacle, 0);
    EXPECT_EQ(step.liveDistance, 0.0f);
    EXPECT_TRUE(step.hints.empty());
    const CourseConfig course = Decode<CourseConfig>(R"({"courseId": 1, "pilots": ["7"]})");
    EXPECT_TRUE(course.pilots.empty());
}

TEST(ConfigRecordDecodeTest, WritingARecordGivesItsServerMembersBack) {
    const DynamicConfig moment = Decode<DynamicConfig>(
        R"({"dynamicType": 1, "dynamicName": "完成课程", "template": "完成了课程《{0}》，用时{1}"})");
    EXPECT_EQ(moment.Template(), "完成了课程《{0}》，用时{1}");
    // Written with an equals sign on purpose of form: brace initialization of nlohmann::json can
    // wrap the value in a list.
    const nlohmann::json written = moment;
    EXPECT_EQ(written.at("template"), "完成了课程《{0}》，用时{1}");
    const Result<DynamicConfig> again = DecodeRecord<DynamicConfig>(written.dump());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->dynamicName, "完成课程");
}

// Reads the shipped hardware fixture. A category without devices must come out as an empty list.
TEST(ConfigRecordDecodeTest, TheHardwareCatalogueReadsEveryCategory) {
    const HardwareTable table = Decode<HardwareTable>(ReadConfigFixture("hardwares.json").c_str());
    ASSERT_EQ(table.allDevice.size(), 4u);
    EXPECT_EQ(table.allDevice[0].type, Hardware::EXERCISE_BIKE);
    EXPECT_EQ(table.allDevice[1].serial_no, "WX-S2 Pro");
    ASSERT_EQ(table.treadmill.size(), 1u);
    EXPECT_EQ(table.treadmill[0].serial_no, "WX-T1");
    EXPECT_TRUE(table.jumpRope.empty());
}

} // namespace
