/*
 * Exercises the course list: units on one side, the chosen unit's courses on the other, and a
 * start button and coach choice that follow the chosen course. A typical test adjusts the
 * configuration or the bike first, opens the list, taps a row and then follows the button into a
 * download, the cadence question or the ride. Rows are fetched anew for each check, and waits go
 * by what the rows contain, because the lists change as frames are stepped.
 */
#include <string>
#include <vector>

#include "CourseScreensTest.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "screens/home/UnitDropdownItem.h"
#include "screens/home/UnitUI.h"
#include "support/LogCapture.h"
#include "ui/CadenceCheck.h"
#include "ui/GameItem.h"
#include "ui/UnitItem.h"

namespace {

using namespace std::chrono_literals;

class CourseListScreenTest : public CourseScreensTest {
protected:
    // Reads the names from the rows on the screen, not from the configuration, so the result tells
    // which unit's courses are actually shown.
    std::vector<std::string> Names(const std::string& screen, const std::string& list) {
        std::vector<std::string> names;
        for (GameItem* row : Rows<GameItem>(screen, list))
            names.push_back(UiHarness::TextOf(row->gameObject(), "frame/txtName"));
        return names;
    }
    // Returns an AssertionResult so that a caller's ASSERT_TRUE stops the test and prints which of
    // the two steps failed. The three rows are those of the first unit, which is chosen on
    // opening.
    testing::AssertionResult OpenCourseList() {
        if (!Open("LobbyUI", "UnitUI"))
            return testing::AssertionFailure() << "no course list";
        if (!StepUntil([&] { return Rows<GameItem>("UnitUI", "sv_course").size() == 3; }, WAIT))
            return testing::AssertionFailure() << "the first unit's courses never showed";
        return testing::AssertionSuccess();
    }
};

TEST_F(CourseListScreenTest, OpensOnTheFirstUnitWithNoCourseChosenAndStartsTheCoachedCourse) {
    // With the bike giving a cadence, no question comes between the start button and the ride.
    ASSERT_TRUE(BikeRolls());
    ASSERT_TRUE(OpenCourseList());
    std::vector<std::string> units;
    for (UnitItem* row : Rows<UnitItem>("UnitUI", "sv_unit"))
        units.push_back(UiHarness::TextOf(row->gameObject(), "label"));
    EXPECT_EQ(units, (std::vector<std::string>{"燃脂入门", "力量进阶", "合作伙伴专区"}));
    EXPECT_EQ(Names("UnitUI", "sv_course"), (std::vector<std::string>{"湖畔晨骑", "森林小径", "海岸公路"}));
    EXPECT_FALSE(IsShown("UnitUI", "btn_start"));
    EXPECT_FALSE(IsShown("UnitUI", "CurrentPilot"));

    ASSERT_TRUE(TapRow<GameItem>("UnitUI", "sv_course", 0));
    EXPECT_EQ(TextOf("UnitUI", "btn_start/Text"), "开始");
    ASSERT_TRUE(IsShown("UnitUI", "CurrentPilot"));
    Dropdown* coach = Coach("UnitUI");
    ASSERT_NE(coach, nullptr);
    std::vector<std::string> options;
    for (const Dropdown::OptionData& option : coach->options())
        options.push_back(option.text);
    EXPECT_EQ(options, (std::vector<std::string>{"关闭领航员", "领航员：林教练", "领航员：苏教练"}));
    // Option 0 is "no coach", and either of the two coaches may be picked on opening, so the test
    // accepts 1 or 2 and works from the one it finds.
    EXPECT_TRUE(coach->value() == 1 || coach->value() == 2);
    EXPECT_TRUE(IsShown("UnitUI", "CurrentPilot/Onlabel"));
    EXPECT_FALSE(IsShown("UnitUI", "CurrentPilot/Offlabel"));
    // Option 1 stands for pilot 3001 and option 2 for 3002. The number is taken before the start,
    // because the screen and its dropdown are gone once the ride opens.
    const std::int64_t pilot = coach->value() == 1 ? 3001 : 3002;

    ASSERT_TRUE(Tap("UnitUI", "btn_start"));
    ASSERT_TRUE(RideOpened());
    EXPECT_EQ(GameController::Instance()->pilotID(), pilot);
    EXPECT_EQ(Screen("UnitUI"), nullptr);
}

TEST_F(CourseListScreenTest, AVideoCourseDownloadsOnTheFirstPressAndThenAsksForACadenceSource) {
    ASSERT_TRUE(UnlinkBike());
    ASSERT_TRUE(OpenCourseList());
    ASSERT_FALSE(ResourceManager::Instance()->IsMovieReady(VIDEO));
    ASSERT_TRUE(TapRow<GameItem>("UnitUI", "sv_course", 1));
    EXPECT_EQ(TextOf("UnitUI", "btn_start/Text"), "下载资源");
    EXPECT_FALSE(IsShown("UnitUI", "CurrentPilot")); // a video course has no coach choice
    // The callback below writes to this vector by reference. Being declared before the
    // subscription, it is destroyed after it.
    std::vector<float> seen;
    Subscription progress =
        DownloadList::onProgress.Subscribe([&](const std::string& file, std::uint64_t, float fraction) {
            if (file == VIDEO)
                seen.push_back(fraction);
        });
    ASSERT_TRUE(Tap("UnitUI", "btn_start"));
    EXPECT_EQ(Screen("ConfirmUI"), nullptr); // the press downloads instead of starting
    // While it downloads, a second press cannot start it again or be lost.
    EXPECT_EQ(TextOf("UnitUI", "btn_start/Text"), "下载中");
    EXPECT_FALSE(CanTap("UnitUI", "btn_start"));
    ASSERT_TRUE(StepUntil([&] { return TextOf("UnitUI", "btn_start/Text") == "开始课程"; }, WAIT));
    EXPECT_TRUE(ResourceManager::Instance()->IsMovieReady(VIDEO));
    // An empty vector has no front or back to read, so this check has to stop the test before the
    // next two lines.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0.0f);
    EXPECT_EQ(seen.back(), 1.0f);
    // Equal neighbours count as sorted, so a fraction may be reported twice, but progress must not
    // go back.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    for (GameItem* row : Rows<GameItem>("UnitUI", "sv_course"))
        if (row->virtualIndex == 1) {
            EXPECT_EQ(UiHarness::TextOf(row->gameObject(), "frame/txt_progress"), "");
            EXPECT_EQ(row->progress->value(), 1.0f);
        }

    // Without a cadence source the rider is asked; "现在就去" opens the host's page and gives the
    // start button back for when the rider returns.
    ASSERT_TRUE(Tap("UnitUI", "btn_start"));
    // The film is ready now, so this second press is a real start and runs into the missing
    // cadence source.
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, 2s));
    EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), CadenceCheck::MESSAGE);
    const int pages = android->Host().ConnectPageCount();
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
    EXPECT_EQ(android->Host().ConnectPageCount(), pages + 1);
    Step();
    EXPECT_TRUE(CanTap("UnitUI", "btn_start"));
}

TEST_F(CourseListScreenTest, AFailedVideoDownloadGivesTheStartButtonBackForAnotherTry) {
    ASSERT_TRUE(OpenCourseList());
    ASSERT_TRUE(TapRow<GameItem>("UnitUI", "sv_course", 1));
    // The fault answers each request for this film with status 500 until ClearAll, so a repeated
    // request cannot succeed behind the test's back.
    videos->Faults().Set("/video/" + std::string(VIDEO), standin::Fault::Status(500), standin::FaultRepeat::Always());
    ASSERT_TRUE(Tap("UnitUI", "btn_start"));
    // Waits on the download itself and not on the button, whose text is "下载资源" both before the
    // press and after the failure.
    ASSERT_TRUE(StepUntil([&] { return !DownloadList::Instance()->IsDownloading(VIDEO); }, WAIT));
    Step();
    EXPECT_EQ(TextOf("UnitUI", "btn_start/Text"), "下载资源");
    ASSERT_TRUE(CanTap("UnitUI", "btn_start"));
    EXPECT_FALSE(ResourceManager::Instance()->IsMovieReady(VIDEO));

    videos->Faults().ClearAll();
    ASSERT_TRUE(Tap("UnitUI", "btn_start"));
    EXPECT_TRUE(StepUntil([&] { return TextOf("UnitUI", "btn_start/Text") == "开始课程"; }, WAIT));
}

TEST_F(CourseListScreenTest, ACourseWithoutPilotsStartsWithoutACoachAfterDirectStart) {
    ASSERT_TRUE(UnlinkBike());
    // Course 1001 is the first row. Its pilots are removed before the list opens, so the coach
    // choice is built without them and only the "no coach" option is left.
    ConfigManager::Instance()->getCourse(1001)->pilots.clear();
    ASSERT_TRUE(OpenCourseList());
    ASSERT_TRUE(TapRow<GameItem>("UnitUI", "sv_course", 0));
    Dropdown* coach = Coach("UnitUI");
    ASSERT_NE(coach, nullptr);
    EXPECT_EQ(coach->options().size(), 1u);
    EXPECT_EQ(coach->value(), 0);
    EXPECT_TRUE(IsShown("UnitUI", "CurrentPilot/Offlabel"));
    EXPECT_FALSE(IsShown("UnitUI", "CurrentPilot/Onlabel"));
    ASSERT_TRUE(Tap("UnitUI", "btn_start"));
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, 2s));
    // The bike is unlinked, so the cadence question appears; the left button starts the ride in
    // spite of it.
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_left")); // "直接开始"
    ASSERT_TRUE(RideOpened());
    EXPECT_EQ(GameController::Instance()->gameID(), 1001);
    EXPECT_EQ(GameController::Instance()->pilotID(), 0);
}

TEST_F(CourseListScreenTest, TheCoachListHidesTheChosenCoachAndStacksTheOtherRowsInTheirOwnLook) {
    ASSERT_TRUE(BikeRolls());
    ASSERT_TRUE(OpenCourseList());
    ASSERT_TRUE(TapRow<GameItem>("UnitUI", "sv_course", 0));
    Dropdown* coach = Coach("UnitUI");
    ASSERT_NE(coach, nullptr);
    ASSERT_EQ(coach->options().size(), 3u);
    // The coach tapped at the end of the first round is the chosen one in the second. If coach 1
    // was drawn, round one shows rows 0 and 2 and taps 2, and round two shows rows 0 and 1. Each
    // coach is thus hidden once.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "the drawn coach" : "the coach tapped in the list");
        const int chosen = coach->value();
        // The checks below expect the "no coach" row to be visible, which holds only while a coach
        // is the chosen option.
        ASSERT_NE(chosen, 0);
        ASSERT_TRUE(Tap("UnitUI", "CurrentPilot"));
        Step(2); // the rows' first show, then the list's layout
        GameObject* list = coach->List();
        ASSERT_NE(list, nullptr);
        const std::vector<GameObject*> rows = list->Children();
        ASSERT_EQ(rows.size(), 3u);
        std::vector<GameObject*> shown;
        for (GameObject* row : rows) {
            ASSERT_NE(row->GetComponent<UnitDropdownItem>(), nullptr) << row->name();
            // The row itself is asked for its option number, which ties its visibility and its
            // text to the right option.
            const int index = UnitDropdownItem::IndexOf(*row);
            EXPECT_EQ(row->activeInHierarchy(), index != chosen) << row->name();
            if (index != chosen)
                shown.push_back(row);
            EXPECT_EQ(UiHarness::TextOf(*row, "txt_name"), coach->options()[static_cast<std::size_t>(index)].text);
        }
        // The no-coach row in its own look; a coach's row shows the coach's head.
        GameObject& none = *rows[0];
        EXPECT_EQ(RectTransform::Of(none).rect().height, UnitDropdownItem::NO_COACH_HEIGHT);
        EXPECT_EQ(UiHarness::SpriteOf(none, "."), "coach_item_off");
        EXPECT_EQ(UiHarness::SpriteOf(none, "head/ima_head"), "coach_head_off");
        EXPECT_FALSE(UiHarness::IsShown(none, "head/headBg"));
        const Text* noneText = none.FindChild("txt_name")->GetComponent<Text>();
        EXPECT_EQ(noneText->fontSize, UnitDropdownItem::NO_COACH_FONT_SIZE);
        EXPECT_EQ(noneText->color(), Color::Black());
        // The visible rows keep the list's order with "no coach" first, so the last one is the
        // coach who is not chosen.
        GameObject& other = *shown.back();
        const Dropdown::OptionData& otherOption =
            coach->options()[static_cast<std::size_t>(UnitDropdownItem::IndexOf(other))];
        ASSERT_NE(otherOption.image, nullptr);
        EXPECT_EQ(UiHarness::SpriteOf(other, "head/ima_head"), otherOption.image->name);
        EXPECT_TRUE(UiHarness::IsShown(other, "head/headBg"));

        // Two rows, one under the other from the list's top, and no room left for the hidden one.
        ASSERT_EQ(shown.size(), 2u);
        const Rect box = UiHarness::ScreenRectOf(*list, ".");
        const Rect first = UiHarness::ScreenRectOf(*shown[0], ".");
        const Rect second = UiHarness::ScreenRectOf(*shown[1], ".");
        // In these rectangles y is the lower edge and yMax the upper one. The first row must touch
        // the list's top, and the second row's top must meet the first row's bottom, within half a
        // unit.
        EXPECT_NEAR(first.yMax(), box.yMax(), 0.5f);
        EXPECT_NEAR(second.yMax(), first.y, 0.5f);
        EXPECT_NEAR(box.height, first.height + second.height, 0.5f);

        // The option number is read before the tap, since the tap closes the list and its rows
        // cannot be relied on afterwards.
        const int tapped = UnitDropdownItem::IndexOf(other);
        ASSERT_TRUE(UiHarness::Tap(other, "."));
        Step();
        EXPECT_EQ(coach->value(), tapped);
        EXPECT_EQ(coach->List(), nullptr);
        EXPECT_TRUE(IsShown("UnitUI", "CurrentPilot/Onlabel"));
    }
}

TEST_F(CourseListScreenTest, TheCoachListOfACourseWithoutPilotsKeepsOnlyTheRoomTheTemplateAdds) {
    ConfigManager::Instance()->getCourse(1001)->pilots.clear();
    ASSERT_TRUE(OpenCourseList());
    ASSERT_TRUE(TapRow<GameItem>("UnitUI", "sv_course", 0));
    Dropdown* coach = Coach("UnitUI");
    ASSERT_NE(coach, nullptr);
    ASSERT_TRUE(Tap("UnitUI", "CurrentPilot"));
    Step(2);
    GameObject* list = coach->List();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ChildCount(), 1u);
    EXPECT_FALSE(list->GetChild(0).activeInHierarchy()) << "the only option is the chosen one";
    // With its only row hidden, the list has no row height to add up, and its size comes down to
    // this constant.
    EXPECT_EQ(RectTransform::Of(*list).sizeDelta().y, UnitDropdownItem::NO_CHOICE_EXTRA);
}

TEST_F(CourseListScreenTest, ACourseIsLockedUntilItsRequiredCourseHasAGrade) {
    ASSERT_TRUE(OpenCourseList());
    ASSERT_TRUE(TapRow<UnitItem>("UnitUI", "sv_unit", 1)); // 力量进阶: 1004, 1005 (needs 1004), 1006 (needs 1005)
    // The wait compares names because both units have three courses: a wait for three rows could
    // already be met by the unit shown before.
    ASSERT_TRUE(StepUntil(
        [&] {
            return Names("UnitUI", "sv_course") == std::vector<std::string>{"盘山挑战", "城市夜骑", "湖畔晨骑"};
        },
        WAIT));
    struct Case {
        int row;
        bool isLocked;
    };
    // Course 1004 needs nothing and is open. 1005 waits for a grade in 1004, and 1006 for one in
    // 1005, so both are locked. A locked row must also refuse the tap, not just show the lock.
    for (Case c : {Case{0, false}, Case{1, true}, Case{2, true}}) {
        SCOPED_TRACE(c.row);
        for (GameItem* row : Rows<GameItem>("UnitUI", "sv_course"))
            if (row->virtualIndex == c.row) {
                EXPECT_EQ(UiHarness::IsShown(row->gameObject(), "frame/locked"), c.isLocked);
                EXPECT_EQ(static_cast<bool>(UiHarness::CanTap(row->gameObject(), "")), !c.isLocked);
            }
    }
}

TEST_F(CourseListScreenTest, RowsShowRecommendationsAfterTheLastSGradeAndTheLiveCourseUnitsOwnSprites) {
    // The name is what marks a unit as the live one, so renaming unit 2 before the list opens
    // gives the second row the "unit_real" sprites.
    ConfigManager::Instance()->getUnit(2)->name = UnitItem::REAL_COURSE;
    ASSERT_TRUE(OpenCourseList());
    // The rider's grades: route 101 "S", route 102 "B"; so routes 102 and 103 are recommended.
    struct Case {
        int row;
        bool isRecommended;
        bool hasGrade;
    };
    // The rows stand for routes 101, 102 and 103. The "B" on 102 shows that a grade alone does not
    // end a recommendation, and 103 is recommended without any grade.
    for (Case c : {Case{0, false, true}, Case{1, true, true}, Case{2, true, false}}) {
        SCOPED_TRACE(c.row);
        for (GameItem* row : Rows<GameItem>("UnitUI", "sv_course"))
            if (row->virtualIndex == c.row) {
                EXPECT_EQ(UiHarness::IsShown(row->gameObject(), "frame/recommend"), c.isRecommended);
                EXPECT_EQ(UiHarness::IsShown(row->gameObject(), "frame/comment"), c.hasGrade);
            }
    }
    // Looks the row up again on each call, so it sees the sprite after a tap. A missing row gives
    // "no row", which fails the comparison with a readable text.
    auto spriteOf = [&](int index) {
        for (UnitItem* row : Rows<UnitItem>("UnitUI", "sv_unit"))
            if (row->virtualIndex == index)
                return UiHarness::SpriteOf(row->gameObject(), "");
        return std::string("no row");
    };
    EXPECT_EQ(spriteOf(0), "unit_normal_on");
    EXPECT_EQ(spriteOf(1), "unit_real_off");
    ASSERT_TRUE(TapRow<UnitItem>("UnitUI", "sv_unit", 1));
    EXPECT_EQ(spriteOf(0), "unit_normal_off");
    EXPECT_EQ(spriteOf(1), "unit_real_on");
}

TEST_F(CourseListScreenTest, AUnitWithoutCoursesShowsAnEmptyListWithOneLogLine) {
    // Unit 5 is the third row, index 2: the configuration goes by unit id and the tap by position
    // in the list.
    ConfigManager::Instance()->getUnit(5)->courseIds.clear(); // 合作伙伴专区
    // Capturing starts before the list opens, so the single line expected below covers both the
    // opening and the tap.
    LogCapture log;
    ASSERT_TRUE(OpenCourseList());
    ASSERT_TRUE(TapRow<UnitItem>("UnitUI", "sv_unit", 2));
    Step();
    // The first unit's three rows were on the screen before the tap, so an empty result means they
    // were taken away and not left standing.
    EXPECT_TRUE(Rows<GameItem>("UnitUI", "sv_course").empty());
    EXPECT_EQ(log.CountContaining("unit 5 has no course"), 1);
    EXPECT_FALSE(IsShown("UnitUI", "btn_start"));
    ASSERT_TRUE(TapRow<UnitItem>("UnitUI", "sv_unit", 0)); // the screen still works
    EXPECT_TRUE(StepUntil([&] { return Names("UnitUI", "sv_course").size() == 3; }, WAIT));
}

} // namespace
