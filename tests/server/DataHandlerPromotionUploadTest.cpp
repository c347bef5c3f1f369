#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "server/DataHubTest.h"
#include "standin/PromotionRoutes.h"

namespace {

// Rows add a small offset to this stamp to make a race distinct; the row that repeats +3 is the
// same race sent twice.
constexpr std::int64_t RACE_END_TICKS = 638'600'000'000'000'000;
constexpr std::int64_t GRADE_ROUTE = 106;
constexpr float RACE_METRES = 1900;

// Promotion results uploaded through the hub to the stand-in, which judges them against its grade
// map (level 2, places 1 to 4 promote) and the shipped ladder of levels 1 to 6.
class DataHandlerPromotionUploadTest : public DataHubTest {
protected:
    DataHandlerPromotionUploadTest() {
        const standin::Outcome<standin::Done> served =
            standin::PromotionRoutes::Register(*server, Standin::ShippedFixtures("config"));
        EXPECT_TRUE(served) << (served ? "" : served.Error());
    }

    // isAnswered is kept apart from record because the success callback may run with a null
    // pointer, which leaves record empty although the upload was answered.
    struct Answer {
        bool isAnswered = false;
        std::optional<::NotifiedData> record;
        std::optional<std::string> error;
    };

    Answer Upload(float degree, int rank, std::int64_t ticks, DataHandler::Refusal refusal) {
        Answer answer;
        hub->SetCourseRating(
            GRADE_ROUTE, 1, "", 30, 240, RACE_METRES * degree, 80, 19, degree, 0, {}, GameType::Grade, rank, "", ticks,
            [&](const ::NotifiedData* record) {
                // The record is copied out, so Answer stays valid once the callback has returned.
                if (record)
                    answer.record = *record;
                answer.isAnswered = true;
            },
            [&](const std::string& text) { answer.error = text; }, refusal);
        // Either callback ends the wait; waiting for success alone would sit out the whole bound
        // on a refusal.
        EXPECT_TRUE(PumpUntil([&] { return answer.isAnswered || answer.error; }, WAIT_BOUND));
        return answer;
    }
};

TEST_F(DataHandlerPromotionUploadTest, ACompletedRaceWithinThePlacesLiftsTheLevelOnceAndEveryOtherRaceKeepsIt) {
    struct Case {
        const char* what;
        float degree;
        int rank;
        std::int64_t ticks;
        int replyLevel;       // the new level the reply announces, 0 for none
        std::int64_t current; // the grade map's level afterwards
    };
    const Case CASES[] = {
        {"left half-way", 0.5f, 0, RACE_END_TICKS, 0, 2},
        {"completed one place below the promoting ones", 1, 5, RACE_END_TICKS + 1, 0, 2},
        {"first place short of the finish", 0.99f, 1, RACE_END_TICKS + 2, 0, 2},
        {"completed at the last promoting place", 1, 4, RACE_END_TICKS + 3, 3, 3},
        {"the same race sent again", 1, 4, RACE_END_TICKS + 3, 3, 3},
        {"the next race won", 1, 1, RACE_END_TICKS + 4, 4, 4},
    };
    // Row order matters: level 2 holds through three failing races, becomes 3 at place 4, stays 3
    // on the repeat and becomes 4 with the next win.
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        const Answer answer = Upload(c.degree, c.rank, c.ticks, DataHandler::Refusal::Failure);
        ASSERT_FALSE(answer.error) << *answer.error;
        ASSERT_TRUE(answer.record);
        EXPECT_EQ(answer.record->level, c.replyLevel);
        ASSERT_NE(hub->GradeMatch(), nullptr) << "the grade map is fetched again after the upload";
        EXPECT_EQ(hub->GradeMatch()->LevelID(), c.current);
        const standin::Outcome<std::int64_t> best = standin::PromotionRoutes::BestLevel(*server, ROLE_ID);
        // Until a promotion is stored there may be no best level, and the starting level 2 stands
        // in for it.
        EXPECT_EQ(best ? *best : 2, c.current);
    }
}

TEST_F(DataHandlerPromotionUploadTest, ARefusalIsAFailureForThePromotionRaceAndForTheCourses) {
    ServeFailure("POST", "/datas/courseDataSettlement");
    struct Case {
        const char* what;
        DataHandler::Refusal refusal;
        bool isFailure;
    };
    const Case CASES[] = {
        {"the promotion race", DataHandler::Refusal::Failure, true},
        {"the courses", DataHandler::COURSE_REFUSAL, true},
    };
    std::int64_t ticks = RACE_END_TICKS;
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // The stamp rises before use, so the two uploads count as different races and neither is a
        // repeat.
        const Answer answer = Upload(1, 1, ++ticks, c.refusal);
        EXPECT_EQ(answer.error.has_value(), c.isFailure);
        EXPECT_EQ(answer.isAnswered, !c.isFailure);
        EXPECT_FALSE(answer.record) << "a refusal carries no record";
    }
}

} // namespace
