#include <string>
#include <vector>

#include "CourseScreensTest.h"
#include "ui/ScreenSnapshot.h"

namespace {

class CourseScreenSnapshotTest : public CourseScreensTest {};

// Each course screen as a person would look at it: its title, its lists' rows and its buttons
// are in the picture, with the stand-in's unit and course names.
TEST_F(CourseScreenSnapshotTest, EachCourseScreenIsAPictureWithItsTitleRowsAndButtons) {
    struct Case {
        const char* screen;
        std::vector<std::string> shown;
    };
    const Case CASES[] = {
        {"CourseUI", {">课程<"}},
        {"UnitUI", {">燃脂入门<", ">力量进阶<", ">湖畔晨骑<", ">森林小径<"}},
        {"FreeCycleUI", {">专项训练<", ">自由骑行<"}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.screen);
        ASSERT_TRUE(Open("LobbyUI", c.screen));
        StepFor(std::chrono::seconds(1)); // the lists' rows come with the data a frame later
        const std::string file = std::string(c.screen) + ".svg";
        ASSERT_TRUE(ScreenSnapshot::Write(data.Path() / file, c.screen));
        const std::string picture = data.Read(file);
        EXPECT_NE(picture.find("<svg"), std::string::npos);
        for (const std::string& text : c.shown)
            EXPECT_NE(picture.find(text), std::string::npos) << c.screen << " lacks " << text;
        Screen(c.screen)->GetComponent<UIView>()->Close();
        Step();
        Step();
    }
}

} // namespace
