/*
 * Checks the animation of the load-level box by moving the controller's level and measuring label
 * positions and box width over the following frames. LevelTo() changes the level and notifies the
 * game, the box reacts by opening, rolling or closing, and stepping time lets that motion finish.
 * The box has two labels that swap between shown and hidden, so a test that follows one digit has
 * to hold on to its label.
 */
#include <algorithm>
#include <chrono>
#include <string>

#include "HudRaceFixture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/ride/CadenceUI.h"

namespace {

using namespace std::chrono_literals;

// The team race's load-level box under the real HUD template: it opens at the first positive
// level, rolls each new level in (from above when it rises, from below when it falls), and closes
// at level 0 and at the finish.
class HudLoadBoxTest : public HudRaceFixture {
protected:
    // The true argument includes inactive objects, so the box is found even while it is not on
    // show.
    CadenceUI& Box() { return *Screen("GameUI")->GetComponentInChildren<CadenceUI>(true); }
    static float Y(const Ref<Text>& label) { return RectTransform::Of(label->gameObject()).anchoredPosition().y; }
    float Width() { return RectTransform::Of(*Box().go_obstacle).sizeDelta().x; }

    // Drives the controller's load level to the value through the user's wind term.
    void LevelTo(int level) {
        GameRole& user = *controller->User();
        // Adds just the missing difference, so the other terms of the level stay as they are:
        // going from 3 to 2 adds -1 to the wind term. The assertion confirms the sum before the
        // game is told about the change.
        user.windObstacle += level - controller->Obstacle();
        ASSERT_EQ(controller->Obstacle(), level);
        controller->game()->OnObstacleChanged();
    }

    void RideTeamRace() {
        RideOf(GameType::TeamPK);
        AddRider(USER_ID, "rider", 1);
        Ready();
    }
};

TEST_F(HudLoadBoxTest, OpensAtTheFirstPositiveLevelWithTheDigitOnShow) {
    RideTeamRace();
    CadenceUI& box = Box();
    EXPECT_TRUE(box.go_obstacle->activeInHierarchy()) << "the team race shows its box";
    EXPECT_EQ(Width(), box.vector_hide.x) << "closed until a level comes";
    LevelTo(4);
    EXPECT_EQ(box.txt_obstacle_show->text(), "4");
    // On opening, the labels sit half a text height below and above the anchor, so this position
    // differs from the 0 at which a rolled-in digit rests.
    EXPECT_EQ(Y(box.txt_obstacle_show), -box.height_txt / 2);
    EXPECT_EQ(Y(box.txt_obstacle_hide), box.height_txt / 2);
    // The extra tenth of a second carries the wait past the end of the opening, so the exact width
    // comparison sees the final value.
    StepFor(std::chrono::duration<float>(box.time_show + 0.1f));
    EXPECT_EQ(Width(), box.vector_show.x);
    EXPECT_TRUE(box.IsBoxOpen());
}

TEST_F(HudLoadBoxTest, ANewLevelRollsInFromAboveWhenItRisesAndFromBelowWhenItFalls) {
    struct Case {
        const char* what;
        int level;
        float incomingStart;
        float outgoingEnd;
        float seconds;
        bool overshoots;
    };
    const Case CASES[] = {
        {"rising 3 to 4", 4, 98, -196, CadenceUI::ROLL_UP_SECONDS, true},
        {"falling 3 to 2", 2, CadenceUI::ROLL_DOWN_START_Y, 196, CadenceUI::ROLL_DOWN_SECONDS, false},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        RideTeamRace();
        CadenceUI& box = Box();
        // Level 3 opens the box first and gets a second to settle, so the next level is a change
        // on an open box and rolls instead of opening it.
        LevelTo(3);
        StepFor(1s);
        ASSERT_TRUE(box.IsBoxOpen());
        // Both labels are copied before the change, because the box exchanges its own two
        // references as soon as the new level arrives.
        const Ref<Text> outgoing = box.txt_obstacle_show;
        const Ref<Text> incoming = box.txt_obstacle_hide;

        LevelTo(c.level);
        EXPECT_EQ(incoming->text(), std::to_string(c.level));
        EXPECT_EQ(Y(incoming), c.incomingStart);
        EXPECT_EQ(box.txt_obstacle_show.Get(), incoming.Get()) << "the two labels swapped roles";
        float lowest = Y(incoming);
        float highest = Y(incoming);
        // Covers the roll at 30 frames a second plus three spare frames; a roll of half a second
        // would take 18. Sampling each frame catches an overshoot that the end position alone
        // would not show.
        for (int frame = 0; frame < static_cast<int>(c.seconds * 30) + 3; ++frame) {
            Step();
            lowest = std::min(lowest, Y(incoming));
            highest = std::max(highest, Y(incoming));
        }
        EXPECT_NEAR(Y(incoming), 0, 0.01);
        EXPECT_NEAR(Y(outgoing), c.outgoingEnd, 0.01);
        if (c.overshoots)
            EXPECT_LT(lowest, -1) << "the rising digit overshoots its rest before settling";
        else
            EXPECT_LE(highest, 0.01) << "the falling digit comes straight up";

        // The notification is sent again with a difference of 0. Unchanged labels show that the
        // box compares levels and does not roll on each notice.
        LevelTo(c.level); // the same level again rolls nothing
        StepFor(1s);
        EXPECT_EQ(box.txt_obstacle_show.Get(), incoming.Get());
        EXPECT_NEAR(Y(incoming), 0, 0.01);

        Object::Destroy(controller->gameObject());
        GameObject::Find("GameUI")->GetComponent<GameUI>()->Close();
        StepFor(0.5s);
    }
}

TEST_F(HudLoadBoxTest, ClosesAtLevelZeroAndAtTheFinish) {
    RideTeamRace();
    CadenceUI& box = Box();
    LevelTo(5);
    StepFor(1s);
    ASSERT_TRUE(box.IsBoxOpen());
    LevelTo(0);
    StepFor(1s);
    EXPECT_EQ(Width(), box.vector_hide.x);

    // Reopening from closed shows that level 0 leaves the box usable, and gives the finish an open
    // box to close while the level is still 6.
    LevelTo(6);
    StepFor(1s);
    ASSERT_TRUE(box.IsBoxOpen());
    EXPECT_EQ(box.txt_obstacle_show->text(), "6") << "reopened with the new level on show";
    controller->Finish();
    StepFor(1s);
    EXPECT_EQ(Width(), box.vector_hide.x);
}

} // namespace
