#include <chrono>
#include <string>

#include "ResultRideTest.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/ride/GradeResultUI.h"
#include "screens/ride/ResultRankItem.h"
#include "server/GameConfigs.h"
#include "standin/Envelopes.h"

namespace {

using namespace std::chrono_literals;

// The promotion race's result, read from the ride controller as the race leaves it: the user
// and two recorded riders (one finished, one still riding), on grade 1 moved to the fixture
// route.
class GradeResultScreenTest : public ResultRideTest<FreeRideTest> {
protected:
    static constexpr std::int64_t GRADE = 1;
    static constexpr std::int32_t CITY = 310000; // "上海"

    GradeResultScreenTest() {
        // Set before StartRace, so that the ride is already on the fixture route when it starts.
        ConfigManager::Instance()->getGrade(GRADE)->pathId = ROUTE;
        RoleInfo& role = *AccountManager::Instance()->current;
        role.eventLevel = std::to_string(GRADE);
        role.regionCity = CITY;
        role.userName = "骑手";
        // The race's own recorded riders stay away: the test places two of its own.
        server->GameApi().Add("POST", "/datas/getShowData", [](const standin::ApiRequest&) {
            // An empty list is a valid answer, so the race starts normally and the result has
            // exactly three rows: the user and the two riders added in StartRace.
            return standin::MotionData::Ok(nlohmann::json::array());
        });
    }

    void StartRace() {
        bool isFetched = false;
        // Both callbacks set the flag, so a failed fetch ends the wait too; the null check after
        // it tells the two apart.
        DataHandler::Instance()->RefresGradeMap([&](const ::GradeMatch*) { isFetched = true; },
                                                [&](const std::string&) { isFetched = true; });
        ASSERT_TRUE(StepUntil([&] { return isFetched; }, 30s));
        ASSERT_NE(DataHandler::Instance()->GradeMatch(), nullptr);
        StartRide(GameType::Grade, GRADE);
        // One rider is over after the full route in 90 s, the other is still riding at 150 m. The
        // ranking and the row marks in the tests rest on these figures.
        AddRider(20001, "领先者", 1, 90, ROUTE_METRES);
        AddRider(20002, "追赶者", 0, 0, 150);
    }
    void AddRider(std::int64_t id, const char* name, int isOver, double seconds, double metres) {
        GameRole& rider = Controller().createRole();
        rider.roleId = id;
        rider.roleName = name;
        rider.isOver = isOver;
        rider.costTime = seconds;
        rider.realDistance = metres;
        // Handed to the controller only once its fields are filled in.
        Controller().AddRecorded(rider);
    }
    // This fixture serves no role, so the race's refresh after its upload fails and the retry
    // is offered over the result; the rider gives up, as the screen is what is under test here.
    void GiveUpTheUpload() {
        // The dialogs are looked for only when the load panel is gone, as the upload may still be
        // running until then.
        ASSERT_TRUE(StepUntil([&] { return Screen("LoadPanel") == nullptr; }, 30s)) << "the race's upload ends";
        // The transport's own notice first, then the retry, which the rider cancels.
        for (int i = 0; i < 5 && Screen("ConfirmUI"); ++i) {
            // The two dialogs are told apart by their message: the retry is cancelled with the
            // left button, the other notice is closed with the right one.
            const bool isRetry = TextOf("ConfirmUI", "panel/content/txt_message") == TrainingGame::UPLOAD_FAILED;
            ASSERT_TRUE(Tap("ConfirmUI", isRetry ? "panel/btn_left" : "panel/btn_right"));
            // Time for the closed dialog to go and the next one to open before the loop looks
            // again. The loop is limited to five rounds, so a dialog that keeps coming back fails
            // the check below instead of hanging the test.
            StepFor(1s);
        }
        ASSERT_EQ(Screen("ConfirmUI"), nullptr);
    }
    struct Row {
        std::string name;
        std::string place;
        std::string time;
        std::string mark;
    };
    std::vector<Row> Rows() {
        std::vector<Row> rows;
        GameObject* content = UiHarness::Find(*Screen("GradeResultUI"), "panel/resultUi/ranking/content");
        // Without a content object the list stays empty, and the size check in the test reports
        // it.
        for (std::size_t i = 0; content && i < content->ChildCount(); ++i) {
            GameObject& row = content->GetChild(i);
            ResultRankItem& item = *row.GetComponent<ResultRankItem>();
            const bool hasMedal = item.rankingImage->gameObject().activeSelf();
            const std::shared_ptr<const Sprite>& mark = item.promoteImage->sprite();
            // A place is shown either as a medal picture or as text; "medal" stands for the
            // picture, so that a row can be compared as text. A row without a mark gets an empty
            // one.
            rows.push_back({item.nametex->text(), hasMedal ? "medal" : item.rankingText->text(), item.timertex->text(),
                            mark ? mark->name : ""});
        }
        return rows;
    }
};

TEST_F(GradeResultScreenTest, ARaceLeftBeforeTheFinishRanksTheRidersAndLeavesAtOnceWithoutPoints) {
    StartRace();
    StepFor(2s);
    Controller().Quit();
    ASSERT_TRUE(StepUntilResult("GradeResultUI"));
    const std::string screen = "GradeResultUI";
    EXPECT_EQ(TextOf(screen, "panel/resultUi/head/gradeName"), "E");
    EXPECT_EQ(UiHarness::Find(*Screen(screen), "panel/resultUi/head/grade")->GetComponent<Image>()->sprite()->name,
              "grade_5")
        << "a grade name of no known family";
    // The finished rider first; then the others by distance: the user still near the start is last.
    const std::vector<Row> rows = Rows();
    // Asserted before the rows are indexed, as the lines below read all three.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "领先者");
    EXPECT_EQ(rows[0].place, "medal");
    // The 90 s given to the rider in StartRace, as minutes and seconds.
    EXPECT_EQ(rows[0].time, "01:30");
    EXPECT_EQ(rows[0].mark, "result_mark_upgrade") << "place 1 of 3 promoting places";
    EXPECT_EQ(rows[1].name, "追赶者");
    EXPECT_EQ(rows[1].time, ResultRankItem::NO_TIME);
    EXPECT_EQ(rows[1].mark, "result_mark_running");
    EXPECT_EQ(rows[1].place, "-");
    EXPECT_EQ(rows[2].name, "骑手");
    EXPECT_EQ(rows[2].mark, "result_mark_quit") << "the user left the race";
    EXPECT_EQ(rows[2].time, ResultRankItem::NO_TIME);
    // City and points belong to a finished race; the user left this one.
    EXPECT_FALSE(IsShown(screen, "panel/resultUi/head/txt_city"));
    EXPECT_FALSE(IsShown(screen, "panel/resultUi/head/txt_point"));
    ExpectSnapshot("grade-result.svg", {">晋级赛结果<", ">领先者<", ">追赶者<", ">01:30<", ">--:--<"});

    GiveUpTheUpload();
    ASSERT_TRUE(LeaveThrough(screen, "panel/resultUi/end"));
    EXPECT_NE(Screen("MatchUI"), nullptr) << "the match hub the race is started from";
}

TEST_F(GradeResultScreenTest, APromotingFinishShowsTheCityAndPointsAndTheBannerBeforeLeaving) {
    StartRace();
    GameRole& user = *Controller().User();
    StepFor(2s);
    // Writes the finished state by hand, the full distance in 60 s, so that the race need not be
    // ridden. It must be in place before Finish, from which the result is made.
    user.realDistance = Controller().game()->Distance();
    user.costTime = 60;
    user.isOver = 1;
    Controller().Finish();
    ASSERT_TRUE(StepUntilResult("GradeResultUI"));
    const std::string screen = "GradeResultUI";
    const std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "骑手") << "the shorter finishing time first";
    EXPECT_EQ(rows[0].time, "01:00");
    EXPECT_EQ(rows[1].name, "领先者");
    EXPECT_EQ(TextOf(screen, "panel/resultUi/head/txt_city"), "上海");
    EXPECT_EQ(TextOf(screen, "panel/resultUi/head/txt_point"), "+3积分");
    // The user is first, so one promoting place is enough for the banner expected below.
    ASSERT_GE(DataHandler::Instance()->GradeMatch()->riseTerm, 1);

    GiveUpTheUpload();
    // A plain tap, as this button does not leave at once here: it swaps the result for the banner.
    ASSERT_TRUE(Tap(screen, "panel/resultUi/end"));
    StepFor(1s);
    EXPECT_TRUE(IsShown(screen, "panel/promotedUi"));
    EXPECT_FALSE(IsShown(screen, "panel/resultUi"));
    // One second after the tap the ride still exists, so the screen has not been left yet.
    EXPECT_NE(GameController::Instance(), nullptr) << "the banner stays 3 s";
    // Waits for the controller to go and for loading to end; the match hub is looked for only
    // after both.
    ASSERT_TRUE(StepUntil([] { return !GameController::Instance() && !UIViewRoot::Instance()->loading(); }, 60s));
    EXPECT_NE(Screen("MatchUI"), nullptr);
}

} // namespace
