#include <chrono>
#include <string>

#include "ResultRideTest.h"
#include "support/TestParamName.h"

namespace {

using namespace std::chrono_literals;

// The path under which the replies below take the place of the normal settlement answer.
constexpr const char* SETTLEMENT = "/datas/courseDataSettlement";

class ResultScreensUploadTest : public ResultRideTest<FreeRideTest> {
protected:
    // The handler keeps its own copy of the reply, because it is called during the ride, long
    // after this function's argument is gone.
    void AnswerUploadsWith(standin::MotionData reply) {
        server->GameApi().Add("POST", SETTLEMENT, [reply](const standin::ApiRequest&) { return reply; });
    }
    void RestoreUploads() {
        ASSERT_TRUE(standin::CourseRoutes::Register(server.Server(), Standin::ShippedFixtures("data")));
    }
    // Answers every open dialog as a rider who gives up: the retry's cancel, any notice's button.
    void DismissDialogs() {
        // The bound turns a dialog that keeps coming back into a failed expectation below instead
        // of an endless loop.
        for (int i = 0; i < 5 && Screen("ConfirmUI"); ++i) {
            // The message decides the button: on the retry dialog the right one would send the
            // ride again, while a notice is closed with it.
            const bool isRetry = TextOf("ConfirmUI", "panel/content/txt_message") == TrainingGame::UPLOAD_FAILED;
            ASSERT_TRUE(Tap("ConfirmUI", isRetry ? "panel/btn_left" : "panel/btn_right"));
            // Frames for the tapped dialog to close and a waiting one to open, before the loop
            // looks again.
            Step();
            Step();
        }
        EXPECT_EQ(Screen("ConfirmUI"), nullptr);
        // A reply that names rewards brings their pop-up, which the rider closes.
        if (Screen("RewardUI")) {
            ASSERT_TRUE(Tap("RewardUI", "panel/btn_back"));
            ASSERT_TRUE(StepUntil([&] { return Screen("RewardUI") == nullptr; }, std::chrono::seconds(5)));
        }
    }
    // Steps until the retry dialog is on top; the refusal's own notice is closed as a rider would.
    bool RetryShows() {
        return StepUntil(
            [&] {
                if (!Screen("ConfirmUI"))
                    return false;
                // Tested before any tap, since the right button of this dialog is the retry and
                // would start the upload too early.
                if (TextOf("ConfirmUI", "panel/content/txt_message") == TrainingGame::UPLOAD_FAILED)
                    return true;
                EXPECT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
                // Not there yet: stepping goes on, and the next call looks at whichever dialog has
                // followed the notice.
                return false;
            },
            60s);
    }
};

// The free ride and the course over a server that first refuses the upload in its envelope.
class ResultRetryTest : public ResultScreensUploadTest, public testing::WithParamInterface<GameType> {};

TEST_P(ResultRetryTest, ARefusedUploadOffersTheRetryOverTheResultWhichThenStoresTheRideOnce) {
    const bool isCourse = GetParam() == GameType::Course;
    const std::string screen = isCourse ? "CourseResultUI" : "TrainingResultUI";
    if (isCourse)
        ServeRole();
    AnswerUploadsWith(standin::MotionData::Fail(standin::MotionCode::EXEC_ERROR, "refused by the test"));
    // Read before the ride, so that the comparison after the refusal shows whether the ride
    // changed the stored grade.
    const std::string gradeBefore = DataHandler::Instance()->GetCourseLatestRating(ROUTE, GameType::Course);
    StartRide(GetParam(), isCourse ? COURSE : FREE_RIDE);
    ASSERT_TRUE(StepUntilResult(screen));
    ASSERT_TRUE(RetryShows());
    EXPECT_EQ(DataHandler::Instance()->GetCourseLatestRating(ROUTE, GameType::Course), gradeBefore)
        << "a refused ride stores no grade";
    EXPECT_EQ(TextOf("ConfirmUI", "panel/btn_right"), TrainingGame::RETRY);
    EXPECT_EQ(TextOf("ConfirmUI", "panel/btn_left"), TrainingGame::CANCEL);
    EXPECT_TRUE(Uploads().empty());
    EXPECT_NE(Screen(screen), nullptr) << "the result stays under the dialog";

    // The order matters: the retry sends as soon as it is tapped, so the server must accept
    // uploads again before that.
    RestoreUploads();
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
    // The trace alone is not enough, because the loading panel must also be gone before the screen
    // below can be used.
    ASSERT_TRUE(StepUntil(
        [&] { return Traced(isCourse ? "course result uploaded" : "ride result uploaded") && !Screen("LoadPanel"); },
        60s));
    EXPECT_EQ(Uploads().size(), 1u);
    DismissDialogs(); // the refusal's own notice

    // A finished course locks its end button for a while, so the tap has to wait; an early one
    // would fail in LeaveThrough.
    ASSERT_TRUE(StepUntil([&] { return CanTap(screen, "panel/end"); }, 30s)) << "after the course's lock";
    ASSERT_TRUE(LeaveThrough(screen, "panel/end"));
    // Counted again after leaving, as the way out must not upload the ride a second time.
    EXPECT_EQ(Uploads().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(FreeRideAndCourse, ResultRetryTest, testing::Values(GameType::Training, GameType::Course),
                         [](const testing::TestParamInfo<GameType>& type) { return ToString(type.param); });

// Replies whose envelope succeeds but whose record is missing or of the wrong shape.
struct OddReply {
    const char* what;
    // Only the record inside a successful envelope; the envelope itself is added by
    // MotionData::Ok.
    nlohmann::ordered_json data;
};

class ResultOddReplyTest : public ResultScreensUploadTest, public testing::WithParamInterface<OddReply> {};

TEST_P(ResultOddReplyTest, TheResultShowsTheRideAndTheRideLeavesNormally) {
    AnswerUploadsWith(standin::MotionData::Ok(GetParam().data));
    StartRide(GameType::Training, FREE_RIDE);
    ASSERT_TRUE(StepUntilResult("TrainingResultUI"));
    // The figures are read once the upload has ended, so an odd record has had its chance to
    // disturb them.
    ASSERT_TRUE(StepUntil([&] { return !Mode().IsUploading() && !Screen("LoadPanel"); }, 30s));
    EXPECT_EQ(TextOf("TrainingResultUI", "panel/Data_2/fig_CyclingKM_1/CyclingKM_1"), "0.40 KM");
    // A record that cannot be read is no answer: the retry is offered, and the rider gives up.
    DismissDialogs();
    ASSERT_TRUE(LeaveThrough("TrainingResultUI", "panel/end"));
    EXPECT_NE(Screen("FreeCycleUI"), nullptr);
}

// The null, the text and the list are no objects at all, and the wrong types sit in an object with
// known names. The last record is readable: its title text has an empty part and an x between the
// ids 3 and 7, and it brings the reward pop-up that DismissDialogs closes.
INSTANTIATE_TEST_SUITE_P(Replies, ResultOddReplyTest,
                         testing::Values(OddReply{"no record", nullptr}, OddReply{"a text", "ok"},
                                         OddReply{"wrong types",
                                                  {{"level", "twelve"}, {"newTitleNotice", 7}, {"eventLevel", {1}}}},
                                         OddReply{"a list", nlohmann::ordered_json::array({1, 2})},
                                         OddReply{"titles and a level", {{"level", 12}, {"newTitleNotice", "3,,x,7"}}}),
                         [](const testing::TestParamInfo<OddReply>& reply) { return TestParamName(reply.param.what); });

// Leaving at once, before a metre is ridden.
TEST_F(ResultScreensUploadTest, ARideLeftAtItsStartShowsZerosAndACourseLeftEarlyHasNoLock) {
    ServeRole();
    StartRide(GameType::Training, FREE_RIDE);
    Controller().Quit();
    ASSERT_TRUE(StepUntilResult("TrainingResultUI"));
    // With no distance and no time the average speed must still read 0.0 and not the result of a
    // division by zero.
    const std::pair<const char*, const char*> ZEROS[] = {
        {"fig_CyclingKM_1/CyclingKM_1", "0.00 KM"}, {"fig_avgSpeed_1/avgSpeed_1", "0.0 KM/H"},
        {"fig_ridingPoint_1/ridingPoint_1", "0"},   {"fig_CyclingMin_1/CyclingMin_1", "00:00:00"},
        {"fig_calorie_1/calorie_1", "0 KCAL"},
    };
    for (const auto& [path, shown] : ZEROS) {
        SCOPED_TRACE(path);
        EXPECT_EQ(TextOf("TrainingResultUI", std::string("panel/Data_2/") + path), shown);
    }
    // The short ride is uploaded too, and leaving waits until that and its loading panel are over.
    ASSERT_TRUE(StepUntil([&] { return !Mode().IsUploading() && !Screen("LoadPanel"); }, 30s));
    ASSERT_TRUE(LeaveThrough("TrainingResultUI", "panel/end"));

    // Started directly, since StartRide would enter the home screen a second time.
    ASSERT_TRUE(root().StartGame(GameType::Course, COURSE, 0));
    // There is no controller between two rides, so the instance is tested before Controller() is
    // used.
    ASSERT_TRUE(StepUntil([&] { return GameController::Instance() && Controller().isPlaying(); }, 60s));
    Controller().Quit();
    ASSERT_TRUE(StepUntilResult("CourseResultUI"));
    EXPECT_FALSE(IsShown("CourseResultUI", "panel/coolStepObj")) << "a course left before its end";
    EXPECT_EQ(TextOf("CourseResultUI", "panel/end/txt_endText"), "确定");
    // Nothing was ridden, so the rate falls in the lowest grade.
    EXPECT_EQ(TextOf("CourseResultUI", "panel/grade/txt_grade"), "E");
    ASSERT_TRUE(StepUntil([&] { return !Screen("LoadPanel") && !Screen("ConfirmUI"); }, 30s));
    EXPECT_TRUE(CanTap("CourseResultUI", "panel/end")) << "no lock";
}

} // namespace
