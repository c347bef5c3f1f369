/*
 * Rides a course with the comment overlay and checks the path of a comment from the server to the
 * screen and back. Comments are stored over HTTP before the ride, fetched by the overlay in 30 s
 * windows and fired onto lanes in 3 s ticks of the ride clock. Spoken comments go the other way:
 * recognised speech flies on the rider's own lane and is posted to the save route. The tests see
 * ticks through the captured log, fetches through the server's request list and flying texts
 * through the lanes, so comments must be left before the window that should hold them is fetched.
 */
#include <chrono>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "HudRideTest.h"
#include "devices/ALiNuiSDK.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/ride/BulletItem.h"
#include "screens/ride/BulletScreenData.h"
#include "screens/ride/BulletUI.h"
#include "screens/ride/Trajectory.h"
#include "standin/Envelopes.h"
#include "support/LogCapture.h"

namespace {

using namespace std::chrono_literals;

// The log line that marks one tick, followed directly by its ride second. Fired counts these lines
// and the first test parses the second, so a change of the logged wording has to be repeated here.
const char* const FIRE_LINE = "课程弹幕：弹幕发射时间：";

// A course ride with the comment overlay, against the stand-in's comment routes.
class BulletRideTest : public HudRideTest {
protected:
    BulletRideTest() {
        // The token source is static and outlives a single test, so the destructor empties it
        // again. Without a DataHandler the answer is dropped and never called.
        ALiNuiSDK::tokenSource = [](ALiNuiSDK::TokenAnswer answer) {
            if (DataHandler* hub = DataHandler::Instance())
                hub->GetALiNuiSDKToken(std::move(answer));
        };
    }
    ~BulletRideTest() override { ALiNuiSDK::tokenSource = {}; }

    // A comment on the course at that second, stored on the stand-in.
    void Leave(const std::string& text, int second) {
        const httplib::Headers headers = {{"Authorization", TOKEN}};
        const nlohmann::json body = {{"content", text}, {"coursesId", COURSE}, {"second", second}};
        httplib::Result reply = server.Client().Post(standin::StandinServer::GamePath("/barrage/save"), headers,
                                                     body.dump(), "application/json");
        // A failed ASSERT leaves only this helper; the calling test goes on without the comment.
        ASSERT_TRUE(reply && reply->status == 200);
    }
    // Reads back what the server holds for the course's first hour. A failed request gives an
    // empty array, the same as no comments. It posts to the path that ListRequests filters on, so
    // keep it out of tests that count the overlay's fetches.
    nlohmann::json Stored() {
        const httplib::Headers headers = {{"Authorization", TOKEN}};
        const nlohmann::json body = {{"coursesId", COURSE}, {"start", 0}, {"end", 3600}};
        httplib::Result reply = server.Client().Post(standin::StandinServer::GamePath("/barrage/list"), headers,
                                                     body.dump(), "application/json");
        return reply ? ParseJson(reply->body).value("data", nlohmann::json::array()) : nlohmann::json::array();
    }
    // Gives null when the ride screen or the overlay below it is absent, which is how a test tells
    // that comments are switched off.
    static BulletUI* Overlay() {
        GameObject* hud = GameObject::Find("GameUI");
        GameObject* overlay = hud ? hud->FindChild("BulletBg") : nullptr;
        return overlay ? overlay->GetComponent<BulletUI>() : nullptr;
    }
    // The texts in flight on each lane, lane 0 first.
    static std::vector<std::vector<std::string>> InFlight() {
        std::vector<std::vector<std::string>> lanes;
        for (const Ref<Trajectory>& lane : Overlay()->trajectories) {
            std::vector<std::string> texts;
            for (const Ref<BulletItem>& item : lane->usingItems)
                texts.push_back(item->txt_comment->text());
            lanes.push_back(texts);
        }
        return lanes;
    }
    int Fired() const { return static_cast<int>(log.CountContaining(FIRE_LINE)); }
    std::vector<std::string> ListRequests() const {
        std::vector<std::string> bodies;
        for (const auto& request : server->Requests().ForPath(standin::StandinServer::GamePath("/barrage/list")))
            bodies.push_back(request.body);
        return bodies;
    }

    LogCapture log;
};

TEST_F(BulletRideTest, TheFirstWindowsCommentsFlyOnePerTickOnTheFirstLaneInTheServersOrder) {
    const std::vector<std::string> comments = {"加油", "坚持住", "好厉害", "冲啊", "最后一段", "稳住节奏"};
    // Seconds 0, 4, 8 up to 20, all inside the first window of 0 to 30 s.
    for (std::size_t index = 0; index < comments.size(); ++index)
        Leave(comments[index], static_cast<int>(index * 4));
    Leave("下一段见", 31); // the next window's
    RideToTheCountDownEnd(GameType::Course);
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_EQ(Overlay()->gameObject().parent(), &Hud().gameObject());

    for (int tick = 0; tick < 3; ++tick) {
        SCOPED_TRACE(tick);
        // Stops on the step that logs the tick, so back() below is that tick's comment and not a
        // later one.
        ASSERT_TRUE(StepUntil([&] { return Fired() == tick + 1; }, 10s));
        const std::vector<std::vector<std::string>> lanes = InFlight();
        ASSERT_EQ(lanes.size(), 5u);
        ASSERT_FALSE(lanes[0].empty());
        EXPECT_EQ(lanes[0].back(), comments[tick]);
        for (std::size_t other = 1; other < lanes.size(); ++other)
            EXPECT_TRUE(lanes[other].empty()) << "six comments in a 30 s window use one lane";
    }
    // Ticks fall on whole multiples of the 3 s rhythm of the ride clock.
    std::vector<int> seconds;
    for (const std::string& line : log.Lines()) {
        if (std::size_t at = line.find(FIRE_LINE); at != std::string::npos)
            seconds.push_back(std::stoi(line.substr(at + std::string(FIRE_LINE).size())));
    }
    ASSERT_EQ(seconds.size(), 3u);
    for (std::size_t index = 0; index < seconds.size(); ++index) {
        EXPECT_EQ(seconds[index] % 3, 0);
        if (index > 0) {
            EXPECT_EQ(seconds[index] - seconds[index - 1], 3);
        }
    }
    const std::vector<std::string> first = ListRequests();
    // Three ticks have passed and still one fetch: the window is requested once, not once per
    // tick.
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(first[0]).value("start", -1), 0);
    EXPECT_EQ(nlohmann::json::parse(first[0]).value("end", -1), 30);
    ASSERT_TRUE(StepUntil([&] { return ListRequests().size() == 2; }, 40s)) << "the next window at 30 s";
    EXPECT_EQ(nlohmann::json::parse(ListRequests()[1]).value("start", -1), 30);
    EXPECT_GE(Controller().GameTime(), 30);
    // The log may name ticks and seconds but not what people wrote, so each captured line is
    // searched for each text.
    for (const std::string& line : log.Lines())
        for (const std::string& text : comments)
            EXPECT_EQ(line.find(text), std::string::npos) << "a comment reached the log: " << line;
}

TEST_F(BulletRideTest, ABigBatchFillsTheFourCommentLanesOnEachTick) {
    // One comment a second from 0 to 29 puts the whole batch into the first window. Thirty
    // comments open four lanes, so the first tick takes comments 0 to 3, one for each lane.
    for (int index = 0; index < 30; ++index)
        Leave("评论" + std::to_string(index), index);
    RideToTheCountDownEnd(GameType::Course);
    ASSERT_TRUE(StepUntil([&] { return Fired() == 1; }, 10s));
    const std::vector<std::vector<std::string>> lanes = InFlight();
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_EQ(lanes[lane], std::vector<std::string>{"评论" + std::to_string(lane)}) << lane;
    EXPECT_TRUE(lanes[4].empty()) << "the last lane is the rider's own";
}

TEST_F(BulletRideTest, APausedRideStopsTheCommentsWhereTheyAreAndFiresNoneUntilItGoesOn) {
    for (int index = 0; index < 6; ++index)
        Leave("评论" + std::to_string(index), index);
    RideToTheCountDownEnd(GameType::Course);
    ASSERT_TRUE(StepUntil([&] { return Fired() == 1; }, 10s));
    StepFor(1s); // the label is on its way
    ASSERT_TRUE(Tap("GameUI", "pause"));
    ASSERT_TRUE(StepUntil([&] { return CanTap("GamePauseUI", "back"); }, 5s));
    EXPECT_TRUE(BulletScreenData::Instance()->pause);
    // The oldest label on lane 0 is followed by reference through the pause, so both positions
    // belong to the same item.
    BulletItem& flying = *Overlay()->trajectories[0]->usingItems.front();
    const float x = flying.gameObject().GetComponent<RectTransform>()->anchoredPosition().x;
    const int fired = Fired();
    StepFor(10s);
    // An exact comparison on purpose: even a tiny drift during the pause would be a failure. After
    // the ride goes on, x has to shrink, as labels fly to the left.
    EXPECT_EQ(flying.gameObject().GetComponent<RectTransform>()->anchoredPosition().x, x);
    EXPECT_EQ(Fired(), fired) << "no tick while the ride clock stands";
    ASSERT_TRUE(Tap("GamePauseUI", "back"));
    StepFor(1s);
    EXPECT_FALSE(BulletScreenData::Instance()->pause);
    EXPECT_LT(flying.gameObject().GetComponent<RectTransform>()->anchoredPosition().x, x);
    // With ticks 3 s apart, the next one has to come within 5 s of riding again.
    ASSERT_TRUE(StepUntil([&] { return Fired() == fired + 1; }, 5s));
}

TEST_F(BulletRideTest, WithTheSettingOffTheRideShowsAndFetchesNoComments) {
    // A stored comment makes sure the silence comes from the setting and not from an empty course.
    // The setting is changed before the ride starts.
    Leave("加油", 1);
    root().SetBullet(false);
    RideToTheCountDownEnd(GameType::Course);
    StepFor(5s);
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_TRUE(ListRequests().empty());
    EXPECT_EQ(Fired(), 0);
}

TEST_F(BulletRideTest, ASpokenCommentFliesHighlightedOnTheOwnLaneAndIsStoredAtItsSecond) {
    struct Case {
        const char* what;
        bool isRefused; // the server refuses to store it
    };
    for (const Case c : {Case{"stored", false}, Case{"refused", true}}) {
        SCOPED_TRACE(c.what);
        // Replaces the save route from here on, which is why the refused case comes last.
        if (c.isRefused)
            server->GameApi().Add("POST", "/barrage/save",
                                  [](const standin::ApiRequest&) { return standin::MotionData::Fail(500, "refused"); });
        // The first case starts the ride and the second goes on in it, so the stored comments are
        // compared with a count taken before speaking.
        if (!GameObject::Find("GameUI"))
            RideToTheCountDownEnd(GameType::Course);
        ASSERT_NE(Overlay(), nullptr);
        ASSERT_TRUE(StepUntil([&] { return android->Speech().IsInitialised(); }, 10s));
        ASSERT_TRUE(StepUntil([&] { return CanTap("GameUI", "BulletBg/btn_userFire"); }, 5s));
        const std::string said = std::string("爬坡加油") + c.what;
        const std::size_t storedBefore = Stored().size();
        ASSERT_TRUE(Tap("GameUI", "BulletBg/btn_userFire"));
        EXPECT_TRUE(IsShown("GameUI", "BulletBg/go_record"));
        EXPECT_FALSE(IsShown("GameUI", "BulletBg/btn_userFire"));
        StepFor(1s);
        // Taken just before the words arrive. The stored second may differ by one, because the
        // fraction is cut off here and the clock runs on.
        const int second = static_cast<int>(Controller().GameTime());
        android->Speech().Speak(said);
        ASSERT_TRUE(StepUntil(
            [&] {
                // The comment has to fly in both cases: a refusal by the server does not keep the
                // rider's own words off the screen.
                const std::vector<std::string> own = InFlight()[BulletUI::OWN_LANE];
                return !own.empty() && own.back() == BulletScreenData::Highlighted(said);
            },
            10s));
        EXPECT_TRUE(IsShown("GameUI", "BulletBg/btn_userFire")) << "the button is back";
        const nlohmann::json stored = Stored();
        if (c.isRefused) {
            EXPECT_EQ(stored.size(), storedBefore);
        } else {
            ASSERT_EQ(stored.size(), storedBefore + 1);
            EXPECT_EQ(stored.back().value("content", ""), said);
            EXPECT_NEAR(stored.back().value("second", -1.0), second, 1.0);
        }
        for (const std::string& line : log.Lines())
            EXPECT_EQ(line.find("爬坡加油"), std::string::npos) << "the rider's words reached the log: " << line;
        // Lets the result period run out, so the next case starts from a settled overlay.
        StepFor(BulletUI::RESULT_SECONDS * 1s);
    }
}

TEST_F(BulletRideTest, NoRecognisedTextBringsTheButtonBackWithoutPosting) {
    RideToTheCountDownEnd(GameType::Course);
    ASSERT_TRUE(StepUntil([&] { return android->Speech().IsInitialised(); }, 10s));
    ASSERT_TRUE(StepUntil([&] { return CanTap("GameUI", "BulletBg/btn_userFire"); }, 5s));
    ASSERT_TRUE(Tap("GameUI", "BulletBg/btn_userFire"));
    // Nobody speaks, so listening ends by itself; the extra 0.2 s step past that moment. The
    // overlay then shows the recognising state for RESULT_SECONDS before the button returns.
    StepFor(BulletUI::LISTEN_SECONDS * 1s + 0.2s);
    EXPECT_TRUE(IsShown("GameUI", "BulletBg/go_recognize"));
    EXPECT_FALSE(IsShown("GameUI", "BulletBg/go_record"));
    StepFor(BulletUI::RESULT_SECONDS * 1s);
    EXPECT_TRUE(IsShown("GameUI", "BulletBg/btn_userFire"));
    EXPECT_FALSE(IsShown("GameUI", "BulletBg/go_recognize"));
    EXPECT_EQ(server->Requests().CountForPath(standin::StandinServer::GamePath("/barrage/save")), 0u);
}

TEST_F(BulletRideTest, TheTimetableFollowsTheRideLengthAndTheLanesFollowTheBatchSize) {
    RideToTheCountDownEnd(GameType::Course);
    BulletUI& overlay = *Overlay();
    // A tick each 3 s and a window of 30 s, starting at 0, for a ride of 600 s.
    overlay.Init(3, 30, 0, 600);
    // The check at once has taken the current second when it was due.
    const int now = static_cast<int>(Controller().GameTime());
    // Lists the multiples of the interval without the second already taken. With now at 0 the
    // fetch list starts at 30; passing -1 leaves nothing out, as no multiple equals it.
    const auto expected = [](int interval, int count, int taken) {
        std::vector<int> times;
        for (int k = 0; k < count; ++k)
            if (k * interval != taken)
                times.push_back(k * interval);
        return times;
    };
    EXPECT_EQ(overlay.timer_getBullet, expected(30, 19, now)) << "0 to 540: the window from 570 s is never fetched";
    EXPECT_EQ(overlay.timer_generateBullet, expected(3, 199, -1)) << "to 594 s; a tick without a batch waits";
    overlay.Init(3, 30, 100, 20);
    EXPECT_EQ(overlay.timer_getBullet, std::vector<int>{100}) << "a short ride still fetches once";

    struct Case {
        int count;
        int lanes;
    };
    // The lane counts fit count / 6 in whole numbers, held between 1 and 4: 11 gives 1, 12 gives
    // 2, 23 gives 3 and 90 stays at 4.
    for (const Case c : {Case{1, 1}, Case{6, 1}, Case{11, 1}, Case{12, 2}, Case{17, 2}, Case{18, 3}, Case{23, 3},
                         Case{24, 4}, Case{30, 4}, Case{90, 4}}) {
        SCOPED_TRACE(c.count);
        BulletScreenData& store = *BulletScreenData::Instance();
        BulletData one;
        one.coursesId = "1001";
        one.content = "评论";
        // Swaps the buffer for exactly count comments, so nothing fetched during the ride adds to
        // the batch. Fire hands them over at once, and the overlay starts again at index 0.
        store.bulletsBuffer.assign(static_cast<std::size_t>(c.count), one);
        store.Fire();
        EXPECT_EQ(overlay.totalIndex, c.count);
        EXPECT_EQ(overlay.totalRow, c.lanes);
        EXPECT_EQ(overlay.currentIndex, 0);
    }
}

} // namespace
