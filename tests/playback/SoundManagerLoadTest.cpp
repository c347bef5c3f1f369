/*
 * Checks how the sound service loads its click and music table, plays the click, and lets go of
 * both on a restart. The memory assets stand in for the bundle loader: they must be filled and
 * passed to SetAssets before LoadData, and their answers are posted, so they arrive in the next
 * Step. Handle counts and captured log lines show what the service gave back and what it tried to
 * play.
 */
#include <gtest/gtest.h>

#include "SoundTestSupport.h"
#include "platform/store/Settings.h"
#include "playback/SoundPlayer.h"

namespace {

using namespace std::chrono_literals;

class SoundManagerLoadTest : public SoundTest {};

TEST_F(SoundManagerLoadTest, ReportsTheStartAndEachOfTheTwoAnswers) {
    assets->AddClip(SoundManager::CLICK_BUNDLE, SoundManager::CLICK_PATH, 0.2);
    assets->AddText(SoundManager::MUSIC_TABLE_BUNDLE, SoundManager::MUSIC_TABLE_PATH, "UI/home.wav\n");
    SoundManager& manager = SoundManager::Initialize();
    manager.SetAssets(assets);
    std::vector<std::pair<int, int>> reports;
    manager.LoadData([&reports](int total, int count) { reports.emplace_back(total, count); });
    // The first report, 0 of 2, is made inside LoadData, before any frame has run.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], std::make_pair(2, 0));
    Step();
    // Both answers were posted before the Step, so one frame delivers them, and each makes its own
    // report.
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{2, 0}, {2, 1}, {2, 2}}));
    ASSERT_NE(manager.ButtonClick(), nullptr);
    EXPECT_EQ(manager.ButtonClick()->name(), "click");
    EXPECT_EQ(manager.BgmDict().at("UI"), std::vector<std::string>{"home.wav"});
    EXPECT_EQ(assets->requested,
              (std::vector<std::string>{"Assets/Audio/Effect/click.wav", "Assets/Audio/BGM/sound.txt"}));
}

// With nothing added, the clip comes back null and the text empty-handed. Both must still count,
// or a caller waiting for 2 would wait forever.
TEST_F(SoundManagerLoadTest, MissingClickAndTableStillCountAndLeaveNothingToPlay) {
    SoundManager& manager = SoundManager::Initialize();
    manager.SetAssets(assets);
    // Starts at -1 so that a callback that was not called cannot be taken for a report of 0.
    int last = -1;
    manager.LoadData([&last](int, int count) { last = count; });
    Step();
    EXPECT_EQ(last, 2);
    EXPECT_EQ(manager.ButtonClick(), nullptr);
    EXPECT_TRUE(manager.BgmDict().empty());
    manager.OnClick();
    manager.Play(GameType::Unknown, 0);
    StepFor(1s);
    EXPECT_TRUE(SoundPlayers().empty());
    EXPECT_TRUE(MusicPlayers().empty());
    // The group is still chosen and logged, although the table has no tracks for it.
    EXPECT_TRUE(log.Contains("Music Player Play Unknown, 0, UI"));
}

TEST_F(SoundManagerLoadTest, ReadsTheMusicTableLineByLine) {
    struct Case {
        const char* what;
        const char* text;
        SoundManager::MusicTable table;
    };
    // Parts are split at either slash and empty ones dropped, so "//UI//a.wav/" leaves "UI" and
    // "a.wav". The first part is the group, the second the file, and files keep their order within
    // a group.
    const Case CASES[] = {
        {"slash", "UI/a.wav\nUI/b.wav\nCourse/c.wav", {{"UI", {"a.wav", "b.wav"}}, {"Course", {"c.wav"}}}},
        {"backslash and CR LF", "Match\\m.wav\r\nMatch\\n.wav\r\n", {{"Match", {"m.wav", "n.wav"}}}},
        {"line without a separator is skipped", "UI\nUI/a.wav", {{"UI", {"a.wav"}}}},
        {"empty lines and parts are dropped", "\n\n//UI//a.wav/\n\r", {{"UI", {"a.wav"}}}},
        {"parts after the second are ignored", "UI/a.wav/extra/more", {{"UI", {"a.wav"}}}},
        {"empty text", "", {}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SoundManager::ParseMusicTable(c.text), c.table);
    }
}

TEST_F(SoundManagerLoadTest, TheClickPlaysOnceOnItsOwnPlayerAndGoesAwayAfterItsLength) {
    SoundManager& manager = LoadedManager("");
    // Two clicks in one frame must give two players, not restart a shared one.
    manager.OnClick();
    manager.OnClick();
    Step();
    std::vector<SoundPlayer*> players = SoundPlayers();
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0]->gameObject().name(), "click");
    EXPECT_EQ(players[0]->gameObject().parent(), &manager.gameObject());
    // The click is 0.2 s long, so 0.3 s is enough for both players to end.
    StepFor(0.3s);
    EXPECT_TRUE(SoundPlayers().empty());
    EXPECT_EQ(log.Count("SoundPlayer Destroy click"), 2);
    EXPECT_EQ(assets->ReleasedCount(), 0) << "the click stays loaded for the whole run";
}

TEST_F(SoundManagerLoadTest, ARestartGivesTheClickBackAndClearsTheStopNotice) {
    LoadedManager("");
    // Only the clip comes with a handle; the table's text has none, so one is out rather than two.
    EXPECT_EQ(assets->HandlesOut(), 1);
    RestartNotice().Raise();
    Step();
    EXPECT_FALSE(SoundManager::IsValid());
    EXPECT_EQ(assets->HandlesOut(), 0);
    EXPECT_EQ(SoundManager::onStop.ListenerCount(), 0u);
}

TEST_F(SoundManagerLoadTest, AnswersAfterARestartAreDropped) {
    // Holding the answers keeps both requests open across the restart.
    assets->isHoldingAnswers = true;
    SoundManager& manager = SoundManager::Initialize();
    manager.SetAssets(assets);
    int reports = 0;
    manager.LoadData([&reports](int, int) { ++reports; });
    RestartNotice().Raise();
    Step();
    // This only posts the held replies; the Step after it runs them, when the service that asked
    // is already gone.
    assets->AnswerHeld();
    Step();
    EXPECT_EQ(reports, 1) << "only the first report, made before the restart";
    // The handle was counted when the clip was requested, so zero here means that the late answer
    // itself led to a release.
    EXPECT_EQ(assets->HandlesOut(), 0) << "the click that came too late is given back";
}

} // namespace
