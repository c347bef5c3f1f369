/*
 * Checks how the ride HUD answers the invitation pop-up's events and where it sends the rider once
 * a room is accepted. A test starts a ride with RideIn(), raises one of the IInvitePopup events,
 * and reads the answers collected through the callback or the calls collected by the recording
 * scene flow. The answer depends on the ride: a free ride asks through a dialog, a running race
 * refuses, and a finished one agrees. Answers and calls pile up in the fixture, so tests that loop
 * clear them before each case.
 */
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "HudRaceFixture.h"
#include "ui/ConfirmUI.h"
#include "ui/IInvitePopup.h"
#include "ui/ISceneFlow.h"
#include "ui/UIViewRoot.h"

namespace {

using namespace std::chrono_literals;

// The scene flow as the screen root reaches it, recording where the HUD sends the rider.
class RecordingFlow final : public ISceneFlow {
public:
    // Entries are plain text in call order, such as "next FriendPK 5002", so one comparison checks
    // the method, its arguments and the number of calls.
    std::vector<std::string> calls;

    bool StartGame(GameType, std::int64_t, std::int64_t) override { return record("start"); }
    bool EndGame(HomeTask::Task task) override { return record("end " + std::to_string(static_cast<int>(task))); }
    bool NextGame(GameType type, std::int64_t gameID) override {
        return record("next " + ToString(type) + " " + std::to_string(gameID));
    }
    bool QuitGame() override { return record("quit"); }
    // The callback is not invoked, so nothing that waits for a preload proceeds under this flow.
    void PreLoad(GameType, std::int64_t, PreloadCallback) override {}
    void Unload() override {}
    std::size_t CachedTaskCount() const override { return 0; }
    void AssignLightmap(const std::string&) override {}
    void ReOpen() override {}

private:
    // Reports success for each recorded call, so the HUD takes the path of an accepted scene
    // change.
    bool record(std::string call) {
        calls.push_back(std::move(call));
        return true;
    }
};

// The HUD's answers to the invitation pop-up's three acceptance events, as the pop-up raises them.
class HudInvitationTest : public HudRaceFixture {
protected:
    HudInvitationTest() {
        // The root's own flow gives way to the recorder.
        if (ISceneFlow* own = root().gameObject().GetComponent<ISceneFlow>())
            Object::Destroy(*own);
        // The frame lets the destruction finish before the recorder is added; otherwise a lookup
        // of ISceneFlow on the root could still find the old one.
        Step();
        // The root's object owns the component; the fixture just keeps a pointer to it.
        flow = &root().gameObject().AddComponent<RecordingFlow>();
    }
    void RideIn(GameType type) {
        RideOf(type, type == GameType::Training ? 1 : 5001);
        AddRider(USER_ID, "rider", 0);
        Ready();
    }
    // The pop-up asks every open screen; the answers the HUD gave, in order.
    std::vector<bool> AskBefore() {
        // The callback may run during the raise, in the following frame, or much later when the
        // rider chooses. It appends to the member, while the caller gets a copy of what has
        // arrived so far.
        IInvitePopup::beforeAccepted.Raise([this](bool yes) { answers.push_back(yes); });
        Step();
        return answers;
    }

    RecordingFlow* flow = nullptr;
    std::vector<bool> answers;
};

TEST_F(HudInvitationTest, AFreeRideAsksTheRiderAndAnswersAfterTheChoice) {
    struct Case {
        const char* button;
        bool answer;
    };
    for (const Case c : {Case{"panel/btn_right", true}, Case{"panel/btn_left", false}}) {
        SCOPED_TRACE(c.button);
        answers.clear();
        RideIn(GameType::Training);
        ASSERT_TRUE(AskBefore().empty()) << "no answer before the rider chose";
        ASSERT_NE(Screen("ConfirmUI"), nullptr);
        EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), GameUI::INVITE_QUESTION);
        EXPECT_EQ(TextOf("ConfirmUI", "panel/btn_right"), ConfirmUI::OK_TEXT);
        EXPECT_EQ(TextOf("ConfirmUI", "panel/btn_left"), ConfirmUI::CANCEL_TEXT);
        ASSERT_TRUE(Tap("ConfirmUI", c.button));
        StepFor(0.5s);
        EXPECT_EQ(answers, std::vector<bool>{c.answer});
        EXPECT_EQ(Screen("ConfirmUI"), nullptr);
        // The next case builds a new controller and HUD, so both are removed here and given half a
        // second to go.
        Object::Destroy(controller->gameObject());
        Screen("GameUI")->GetComponent<GameUI>()->Close();
        StepFor(0.5s);
    }
}

// The foreign dialog must be on show before the question is raised. The HUD then stays silent
// instead of answering no, and the count confirms that it did not stack its own dialog on top.
TEST_F(HudInvitationTest, AnOpenDialogKeepsTheFreeRideFromAnswering) {
    RideIn(GameType::Training);
    ConfirmUI::Show("别的对话", "", {}, ConfirmUI::OK_TEXT, {});
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, 2s));
    EXPECT_TRUE(AskBefore().empty());
    int dialogs = 0;
    for (const std::string& name : ScreenNames())
        dialogs += name == "ConfirmUI" ? 1 : 0;
    EXPECT_EQ(dialogs, 1) << "no second dialog over the first";
}

TEST_F(HudInvitationTest, ARaceUnderWayAnswersNoAndAFinishedRideAnswersYesAtOnce) {
    RideIn(GameType::Champion);
    EXPECT_EQ(AskBefore(), std::vector<bool>{false});
    EXPECT_EQ(Screen("ConfirmUI"), nullptr);

    // Without the clear, the earlier no would stay in the list and the comparison with a single
    // yes would fail.
    answers.clear();
    controller->Finish(); // the result sequence begins
    Step();
    ASSERT_TRUE(Screen("GameUI")->GetComponent<GameUI>()->isFinished());
    EXPECT_EQ(AskBefore(), std::vector<bool>{true}) << "after the room exit, whatever its outcome";
}

TEST_F(HudInvitationTest, TheConfirmedRoomIsNeverAnsweredYesByTheHud) {
    RideIn(GameType::Training);
    IInvitePopup::afterAccepted.Raise([this](bool yes) { answers.push_back(yes); });
    // No frame is stepped after the raise, so the HUD has to answer within the event itself.
    EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST_F(HudInvitationTest, AnAcceptedRoomTakesTheRiderToItOrLeavesTheHudOpen) {
    ASSERT_EQ(root().gameObject().GetComponent<ISceneFlow>(), flow) << "the screen root's flow is the test's";
    struct Case {
        const char* what;
        GameType roomType;
        std::int64_t mapId;
        bool accepted;
        std::optional<std::string> call; // none: the HUD stays
    };
    // The room's type and map decide the outcome. A team race needs no map and ends the ride,
    // where 3 is the numeric value of the home task passed to EndGame. A friend race passes its
    // map on, 5002 here, and with map 0 makes no call. A refusal makes none either.
    const Case CASES[] = {
        {"a team race goes home to its room", GameType::TeamPK, 0, true, "end 3"},
        {"a friend race starts from the ride", GameType::FriendPK, 5002, true, "next FriendPK 5002"},
        {"a friend race without a map", GameType::FriendPK, 0, true, std::nullopt},
        {"refused", GameType::TeamPK, 0, false, std::nullopt},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        flow->calls.clear();
        RideIn(GameType::Training);
        DataHandler::Instance()->ChampionData().gameType = c.roomType;
        DataHandler::Instance()->ChampionData().mapId = c.mapId;
        // Time is stopped beforehand so that the later check for a scale of 1 proves that leaving
        // the ride restores it.
        controller->SetTimeScale(0);
        IInvitePopup::onAccepted.Raise(c.accepted);
        Step();
        if (c.call) {
            EXPECT_EQ(flow->calls, std::vector<std::string>{*c.call});
            EXPECT_EQ(Screen("GameUI"), nullptr) << "the HUD closed";
            EXPECT_EQ(controller->TimeScale(), 1);
        } else {
            EXPECT_TRUE(flow->calls.empty());
            ASSERT_NE(Screen("GameUI"), nullptr);
            // When no call is expected the HUD is still open and has to be closed by hand; in the
            // other branch it has already closed itself.
            Screen("GameUI")->GetComponent<GameUI>()->Close();
        }
        Object::Destroy(controller->gameObject());
        StepFor(0.5s);
    }
}

} // namespace
