/*
 * Checks the career ladder, where each rung gives an item once the rider has reached its level:
 * how the rungs are drawn, how a claim is granted or fails, and when the red dot on the home
 * screen goes out. RowAt finds the list row that shows a position, Seen turns it into a plain Row
 * that can be compared as a whole, and Claim taps its button. A claim goes to the server at
 * /career/save, and the answer leads either to the reward pop-up or to a dialog. Positions count
 * from the start node at 0, so position 5 is the rung for level 10. Load has to run before the
 * ladder is opened.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "EquipmentScreensTest.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "screens/home/CareerItem.h"
#include "screens/home/CareerUI.h"
#include "support/LogCapture.h"
#include "ui/ScrollView.h"
#include "ui/UIViewRoot.h"

namespace {

using namespace std::chrono_literals;

const char* const LADDER = "CareerUI";
// The button sits under go_unlock, the part that is shown only while a rung can be claimed.
const char* const CLAIM = "path/trans_reward/go_unlock/btn_get";

// One position of the ladder as the rider sees it.
struct Row {
    std::string level;
    std::string state; // "start", "locked", "claimable", "claimed"
    bool isLeftSolid = false;
    // Empty at the last position, from which no line leads on.
    std::string right; // "solid", "dots" or ""
    float badgeY = 0;
    bool isLongStem = false;
    bool isGlowing = false;
    // Compares all fields, badgeY exactly and without a tolerance.
    bool operator==(const Row&) const = default;
};

// Lets gtest print a Row in words when a comparison fails; without it the message would show only
// raw bytes.
std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << "level " << row.level << " " << row.state << (row.isLeftSolid ? " left-solid" : "") << " right "
               << row.right << " y " << row.badgeY << (row.isLongStem ? " long" : "")
               << (row.isGlowing ? " glowing" : "");
}

class CareerLadderScreenTest : public EquipmentScreensTest {
protected:
    // Gives null while the screen, its list or the row is missing, so it can be polled while the
    // ladder opens. Inactive rows are passed over, since the list keeps a pool and a row out of
    // use may still carry an old position.
    CareerItem* RowAt(int position) const {
        GameObject* screen = Screen(LADDER);
        CareerUI* ladder = screen ? screen->GetComponent<CareerUI>() : nullptr;
        if (!ladder || !ladder->sv_career)
            return nullptr;
        for (const ScrollView::ItemInfo& pooled : ladder->sv_career->VirtualItems())
            if (CareerItem* row = dynamic_cast<CareerItem*>(pooled.target.Get());
                row && row->gameObject().activeInHierarchy() && row->Position() == position)
                return row;
        return nullptr;
    }

    // The state is decided by the first part found: no reward part means the start node, then the
    // lock, the claim button and the claimed mark are tried in that order. A missing row gives an
    // empty Row, whose blank state matches no expected one.
    Row Seen(int position) const {
        CareerItem* item = RowAt(position);
        if (!item)
            return {};
        GameObject& row = item->gameObject();
        const auto isShown = [&](const char* path) { return UiHarness::IsShown(row, path); };
        Row seen;
        seen.level = UiHarness::TextOf(row, "path/node/txt_level");
        if (!isShown("path/trans_reward"))
            seen.state = "start";
        else if (isShown("path/trans_reward/go_lock"))
            seen.state = "locked";
        else if (isShown("path/trans_reward/go_unlock"))
            seen.state = "claimable";
        else if (isShown("path/trans_reward/go_get"))
            seen.state = "claimed";
        // The left line counts as solid only when its dotted twin is hidden as well.
        seen.isLeftSolid = isShown("path/go_leftLine") && !isShown("path/go_leftLineDot");
        seen.right = isShown("path/go_rightLine") ? "solid" : (isShown("path/go_rightLineDot") ? "dots" : "");
        seen.badgeY = RectTransform::Of(*row.FindChild("path")->FindChild("trans_reward")).anchoredPosition().y;
        seen.isLongStem = isShown("path/go_bottomLineLong");
        // An enabled animation on a hidden object does not count, nor does a shown object whose
        // animation is off.
        seen.isGlowing = item->go_levelUnlockAnimation && item->go_levelUnlockAnimation->enabled() &&
                         isShown("path/node/go_levelUnlockAnimation");
        return seen;
    }

    // The list places its rows once its layout is done.
    bool RowsPlaced() {
        return StepUntil([&] { return RowAt(0) != nullptr; }, WAIT);
    }

    bool OpenLadder() {
        Load();
        return OpenFromHome("bottomUI/career", LADDER) && RowsPlaced();
    }

    // Only taps the button. The answer comes later, so a caller has to wait for the post, the
    // pop-up or the dialog before it checks the outcome.
    testing::AssertionResult Claim(int position) {
        CareerItem* row = RowAt(position);
        if (!row)
            return testing::AssertionFailure() << "no row at " << position;
        return UiHarness::Tap(row->gameObject(), CLAIM);
    }

    // Also false when the position has no row, so callers expecting false check the row separately
    // or know it is there.
    bool CanClaim(int position) {
        CareerItem* row = RowAt(position);
        return row && UiHarness::CanTap(row->gameObject(), CLAIM);
    }

    // Finds a rung by its level, not by its position in the list; null when there is no such rung.
    const CareerData* Entry(int level) const {
        for (const CareerData& entry : *DataHandler::Instance()->CareerData())
            if (entry.rewardlevel == level)
                return &entry;
        return nullptr;
    }

    // Counts in the stored equipment, not in the client's own list, and counts copies instead of
    // looking for one, so an item given twice shows up as 2. A record without the list gives 0.
    int Owned(const std::string& item) const {
        const nlohmann::ordered_json owned = StoredEquipment().value("roleEquipmentVos", nlohmann::ordered_json());
        return static_cast<int>(std::count(owned.begin(), owned.end(), item));
    }
};

// The shipped rungs open at 1, 3, 5, 8, 10, 15 and 20; the rider is level 12 and has claimed rung 1.
TEST_F(CareerLadderScreenTest, RungsOpenByLevelAlongAPathWhoseBadgesAlternateBelowAndAbove) {
    ASSERT_TRUE(OpenLadder());
    GameObject* screen = Screen(LADDER);
    EXPECT_EQ(screen->GetComponent<CareerUI>()->sv_career->numItems(), 8) << "the start node and seven rungs";
    // At level 12 the rungs for 3, 5, 8 and 10 can be claimed, while 15 and 20 are locked. The
    // path is solid up to 10 and dotted from there, so 10 has dots on its right and 15 is not
    // solid on its left. Even positions have the badge at -25, odd ones at -157 with the long
    // stem. Only claimable rungs glow.
    const Row ROWS[] = {
        {"1", "start", false, "solid", -25, false, false},   {"1", "claimed", true, "solid", -157, true, false},
        {"3", "claimable", true, "solid", -25, false, true}, {"5", "claimable", true, "solid", -157, true, true},
        {"8", "claimable", true, "solid", -25, false, true}, {"10", "claimable", true, "dots", -157, true, true},
        {"15", "locked", false, "dots", -25, false, false},  {"20", "locked", false, "", -157, true, false},
    };
    for (int position = 0; position < 8; ++position) {
        SCOPED_TRACE("position " + std::to_string(position));
        ASSERT_NE(RowAt(position), nullptr);
        EXPECT_EQ(Seen(position), ROWS[position]);
        // The button has to agree with the drawn state at each position, so a claimed or locked
        // rung offers no tap.
        EXPECT_EQ(CanClaim(position), ROWS[position].state == "claimable");
    }
    EXPECT_EQ(UiHarness::TextOf(RowAt(5)->gameObject(), "path/trans_reward/txt_name"), "第10级奖励");
    EXPECT_TRUE(UiHarness::IsShown(RowAt(5)->gameObject(), "path/trans_reward/go_cloth")) << "rung 10 gives clothing";
    EXPECT_FALSE(UiHarness::IsShown(RowAt(5)->gameObject(), "path/trans_reward/go_bike"));
    EXPECT_TRUE(UiHarness::IsShown(RowAt(6)->gameObject(), "path/trans_reward/go_bike")) << "rung 15 gives a bike";
}

TEST_F(CareerLadderScreenTest, AClaimIsRecordedOnceShowsTheRewardAndTheItemIsOwnedAndNewOnTheEquipmentScreen) {
    ASSERT_TRUE(OpenLadder());
    ASSERT_EQ(Owned("1502"), 0);
    ASSERT_TRUE(Claim(5));
    // Read straight after the tap, before the wait for the server's answer.
    EXPECT_FALSE(CanClaim(5)) << "no second tap while the claim is out";
    ASSERT_TRUE(StepUntil([&] { return Posts("/career/save") == 1 && !IsBusy(); }, WAIT));
    // The level travels as text, "10", not as a number.
    EXPECT_EQ(LastBody("/career/save"),
              (nlohmann::ordered_json{{"roleId", ROLE_ID}, {"roleGrade", "10"}, {"equipmentId", "1502"}}));
    ASSERT_TRUE(StepUntil([&] { return Screen("RewardUI") != nullptr; }, WAIT));
    Step();
    EXPECT_EQ(TextOf("RewardUI", "panel/txt_Tip"), "获得道具");
    EXPECT_EQ(TextOf("RewardUI", "panel/obj_Equipment/txt_Equipment"),
              ConfigManager::Instance()->getEquipConfig("1502")->Name());
    EXPECT_EQ(Seen(5).state, "claimed");
    EXPECT_FALSE(Seen(5).isGlowing);
    EXPECT_EQ(Owned("1502"), 1);
    // The client's own entry is marked as well, with no reload in between.
    EXPECT_TRUE(Entry(10)->isdraw);

    // The same claim sent again, as a retry would: the server gives nothing twice.
    bool isAnswered = false;
    // Starts as true so that only a real refusal clears it. The error callback sets just
    // isAnswered, so a request that fails on its way leaves this true and fails the check below.
    bool isGranted = true;
    // Sent past the screen, because a claimed rung no longer has a button to tap.
    DataHandler::Instance()->UpdateCareerData(
        10, "1502",
        [&](bool success, const std::string&) {
            isGranted = success;
            isAnswered = true;
        },
        [&](const std::string&) { isAnswered = true; });
    ASSERT_TRUE(StepUntil([&] { return isAnswered; }, WAIT));
    EXPECT_FALSE(isGranted);
    EXPECT_EQ(Owned("1502"), 1);
    // The client's list is checked apart from the stored record, as a refused claim must not add a
    // second copy there either.
    const std::vector<std::string>& owned = DataHandler::Instance()->Equip()->Equipments();
    EXPECT_EQ(std::count(owned.begin(), owned.end(), "1502"), 1);
    if (Screen("ConfirmUI")) { // the refusal's notice
        ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
    }
    // Both pop-ups have to be gone before the ladder's back button is tapped.
    ASSERT_TRUE(StepUntil([&] { return Screen("RewardUI") == nullptr && Screen("ConfirmUI") == nullptr; }, WAIT));

    ASSERT_TRUE(Tap(LADDER, "top/btn_back"));
    ASSERT_TRUE(StepUntil([&] { return Screen(LADDER) == nullptr && Screen("HomeUI") != nullptr; }, WAIT));
    Step();
    ASSERT_TRUE(Tap("HomeUI", "bottomUI/equip"));
    ASSERT_TRUE(StepUntil([&] { return Screen(EQUIPMENT) != nullptr; }, WAIT));
    Step();
    ASSERT_NE(CellOf("1502"), nullptr);
    EXPECT_TRUE(CellOf("1502")->isOwned);
    EXPECT_TRUE(CellOf("1502")->isNew);
    EXPECT_TRUE(IsShown(EQUIPMENT, "leftUISize/btn_cloth/clothDot"));
}

TEST_F(CareerLadderScreenTest, AClosedRungCannotBeClaimedAndAFailedClaimLeavesItClaimable) {
    SignIn(15); // the rider's level says rung 15 is open; the server holds level 12
    Load();
    enum class Failure { Refused, Stalled, Unreadable };
    struct Case {
        const char* what;
        Failure failure;
        // Null means that the case checks for no toast.
        const char* toast; // or none
        const char* dialog;
    };
    const Case CASES[] = {
        {"refused: the server's level is lower", Failure::Refused, "level 15 is not reached yet",
         "level 15 is not reached yet"},
        {"a server that stalls", Failure::Stalled, nullptr, UIViewRoot::NETWORK_RETRY_MESSAGE},
        {"a reply that cannot be read", Failure::Unreadable, nullptr, "数据异常"},
    };
    // Position 6 is the rung for level 15, which the client shows as claimable; position 7 is the
    // one for 20.
    ASSERT_TRUE(OpenFromHome("bottomUI/career", LADDER) && RowsPlaced());
    EXPECT_EQ(Seen(7).state, "locked");
    EXPECT_FALSE(CanClaim(7)) << "rung 20 is above the rider's level";
    const std::string savePath = standin::StandinServer::GamePath("/career/save");
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        if (c.failure == Failure::Stalled) {
            HttpUtility::Limits limits = HttpUtility::Instance()->GetLimits();
            limits.requestTimeout = 300ms; // the stall outlasts it many times over
            HttpUtility::Instance()->SetLimits(limits);
            // The stall applies to each request, so one sent again would not get through either.
            // At 10 seconds it is over thirty times the 300 ms limit.
            server->Faults().Set(savePath, standin::Fault::Stall(10s), standin::FaultRepeat::Always());
        } else if (c.failure == Failure::Unreadable) {
            server->Faults().Set(savePath, standin::Fault::Garbage());
        }
        LogCapture log;
        // Clears what earlier rounds traced, so a toast found below belongs to this claim.
        ClearTrace();
        // Posts keeps counting through the rounds, so the wait below looks for a rise above this
        // number and not for a fixed one.
        const std::size_t claims = Posts("/career/save");
        ASSERT_TRUE(Claim(6));
        ASSERT_TRUE(StepUntil([&] { return Posts("/career/save") > claims && !IsBusy(); }, WAIT));
        ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, WAIT));
        EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), c.dialog);
        StepFor(0.5s); // the toast's template comes a frame later
        if (c.toast) {
            EXPECT_TRUE(Traced(std::string("toast: ") + c.toast));
            EXPECT_EQ(log.CountContaining(c.toast), 0) << "the server's words reached the log";
        }
        EXPECT_EQ(Seen(6).state, "claimable");
        EXPECT_FALSE(Entry(15)->isdraw);
        EXPECT_EQ(Screen("RewardUI"), nullptr);
        // Faults and limits are put back before the dialog is answered, so whatever is sent from
        // then on meets a server that answers normally.
        server->Faults().ClearAll();
        HttpUtility::Instance()->SetLimits({});
        // The stall brings up the question whether to retry, which is turned down with the left
        // button; the other two dialogs are notices, confirmed with the right one.
        ASSERT_TRUE(Tap("ConfirmUI", c.failure == Failure::Stalled ? "panel/btn_left" : "panel/btn_right"));
        ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") == nullptr; }, WAIT));
        EXPECT_TRUE(CanClaim(6)) << "the claim button works again";
    }
}

TEST_F(CareerLadderScreenTest, HomesRedDotGoesOnceNothingIsLeftToClaim) {
    Load();
    ASSERT_TRUE(Open("LobbyUI", "HomeUI", 0));
    Step();
    // The dot has to be lit at the start, or its absence at the end would prove nothing.
    EXPECT_TRUE(IsShown("HomeUI", "bottomUI/career/careerDot"));
    ASSERT_TRUE(Tap("HomeUI", "bottomUI/career"));
    ASSERT_TRUE(StepUntil([&] { return Screen(LADDER) != nullptr && Screen("HomeUI") == nullptr; }, WAIT));
    ASSERT_TRUE(RowsPlaced());
    // These are the four claimable rungs, for levels 3, 5, 8 and 10. Position 1 is already
    // claimed, and 6 and 7 are locked at level 12, so nothing is left afterwards.
    for (int position : {2, 3, 4, 5}) {
        SCOPED_TRACE("position " + std::to_string(position));
        ASSERT_TRUE(Claim(position));
        ASSERT_TRUE(StepUntil([&] { return Screen("RewardUI") != nullptr; }, WAIT));
        // The pop-up has to be gone before the next claim, or the next round's wait would be met
        // by the old one.
        ASSERT_TRUE(StepUntil([&] { return Screen("RewardUI") == nullptr; }, WAIT)) << "the pop-up closes itself";
        EXPECT_EQ(Seen(position).state, "claimed");
    }
    ASSERT_TRUE(Tap(LADDER, "top/btn_back"));
    ASSERT_TRUE(StepUntil([&] { return Screen(LADDER) == nullptr && Screen("HomeUI") != nullptr; }, WAIT));
    Step();
    EXPECT_FALSE(IsShown("HomeUI", "bottomUI/career/careerDot"));
}

} // namespace
