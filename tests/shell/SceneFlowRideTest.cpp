/*
 * Drives whole rides through the root, from the home scene into a ride and back, on to a next ride
 * or out of the application. After EnterHome, StartGame begins a scene change that runs while the
 * engine is stepped, and it is over when loading() turns false; the ride's warm-up and the closing
 * of the loading view are waited for separately. The tests then compare loaded scenes, open
 * screens and the state of shared objects such as GameController, DataHandler and HomeTask.
 * Changes to the configuration, the room or the video file are made before the ride that should
 * meet them.
 */
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>

#include "SceneFlowTest.h"
#include "loading/ResourceManager.h"
#include "loading/ResourcesLoader.h"
#include "platform/audio/SoundFileBytes.h"
#include "platform/audio/VideoPlayer.h"
#include "platform/log/Trace.h"
#include "playback/VideoController.h"
#include "ride/GamePlayer.h"
#include "screens/ride/PilotUI.h"
#include "shell/SceneFlow.h"
#include "support/TestParamName.h"

namespace {

using namespace std::chrono_literals;

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// One row of the solo ride test: the ride to start and what it should show during and after. The
// text in what also supplies the name of the generated test.
struct SoloRide {
    const char* what;
    GameType type;
    std::int64_t gameID;
    std::int64_t pilotID;
    const char* firstScreen; // after an end without a home task
    bool isCoached;          // the coach video screen opens
};

// A pilot id alone does not bring the coach screen: FTP and Training both ride game 2004 with
// pilot 3004, yet only FTP expects the screen. The type makes the difference.
const SoloRide SOLO_RIDES[] = {
    {"FTP", GameType::FTP, 2004, 3004, "ChangeSexUI", true},
    {"Course", GameType::Course, 1001, 3001, "UnitUI", true},
    {"Training", GameType::Training, 2004, 3004, "FreeCycleUI", false},
    {"Grade", GameType::Grade, 1, 0, "MatchUI", false},
    {"DiyCourse", GameType::DiyCourse, 1006, 3004, "CourseGroupUI", true},
};

class SceneFlowSoloRideTest : public SceneFlowTest, public testing::WithParamInterface<SoloRide> {};

TEST_P(SceneFlowSoloRideTest, RidesFromTheRootToInitGameAndEndsOnTheFirstScreenOfItsType) {
    const SoloRide& ride = GetParam();
    EnterHome();
    // The screen that starts a ride closes itself; the flow leaves open screens alone.
    Screen("HomeUI")->GetComponent<UIView>()->Close();
    ASSERT_TRUE(Ride(ride.type, ride.gameID, ride.pilotID));

    GameController* controller = GameController::Instance();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->gameType(), ride.type);
    EXPECT_EQ(controller->gameID(), ride.gameID);
    EXPECT_EQ(controller->pilotID(), ride.pilotID);
    EXPECT_EQ(root().uiState(), UIState::Game);
    EXPECT_TRUE(IsLoaded("Game"));
    // The fixture sets the low quality in its constructor, which is why the route scene is
    // expected under its low name.
    EXPECT_TRUE(IsLoaded("Bicycle Low"));
    EXPECT_FALSE(IsLoaded("Home"));
    EXPECT_EQ(ActiveScene(), "Bicycle Low");
    const std::vector<std::string> riding = ScreenNames();
    EXPECT_TRUE(Contains(riding, "GameUI"));
    EXPECT_EQ(Contains(riding, "PilotUI"), ride.isCoached);
    EXPECT_FALSE(Contains(riding, "HomeUI"));

    controller->Finish();
    ASSERT_TRUE(root().EndGame(HomeTask::Task::None));
    ASSERT_TRUE(StepUntilSettled());
    // The end of the scene change and the end of the loading view are separate moments, so the
    // view gets its own wait before the screens are compared.
    ASSERT_TRUE(StepUntil([&] { return !Screen("LoadUI"); }, 5s));
    EXPECT_NE(Screen(ride.firstScreen), nullptr);
    // Being first in the list shows that no other screen, such as the home screen, was opened
    // beneath it.
    EXPECT_EQ(ScreenNames().front(), ride.firstScreen);
    EXPECT_FALSE(IsLoaded("Game"));
    EXPECT_FALSE(IsLoaded("Bicycle Low"));
    EXPECT_EQ(ActiveScene(), "Home");
    EXPECT_EQ(root().uiState(), UIState::Home);
    EXPECT_EQ(GameController::Instance(), nullptr);
    EXPECT_FALSE(Contains(ScreenNames(), "GameUI"));
    EXPECT_FALSE(Contains(ScreenNames(), "PilotUI"));
    EXPECT_TRUE(HomeTask::Instance()->Tasks().empty());
}

INSTANTIATE_TEST_SUITE_P(EverySoloType, SceneFlowSoloRideTest, testing::ValuesIn(SOLO_RIDES),
                         [](const testing::TestParamInfo<SoloRide>& ride) { return TestParamName(ride.param.what); });

class SceneFlowRideTest : public SceneFlowTest {};

TEST_F(SceneFlowRideTest, AnEndWithAHomeTaskQueuesItOpensTheHomeScreenAndKeepsTheRoomOnlyForTeamRaces) {
    struct Case {
        HomeTask::Task task;
        bool keepsRoom;
    };
    EnterHome();
    // The passes share one EnterHome: each EndGame leads back to the home scene, from which the
    // next ride starts.
    for (const Case& c : {Case{HomeTask::Task::Game, false}, Case{HomeTask::Task::TeamPK, true},
                          Case{HomeTask::Task::BlueTooth, false}}) {
        SCOPED_TRACE(static_cast<int>(c.task));
        ASSERT_TRUE(Ride(GameType::Course, 1001, 3001));
        // Set once the ride is running, so that a change to it can come only from the end of the
        // ride. After TeamPK it must still read "room-7"; after Game and BlueTooth it must be
        // empty.
        DataHandler::Instance()->ChampionData().roomId = "room-7";
        ASSERT_TRUE(root().EndGame(c.task));
        ASSERT_TRUE(StepUntilSettled());
        EXPECT_NE(Screen("HomeUI"), nullptr);
        EXPECT_EQ(Screen("UnitUI"), nullptr);
        // The task is searched for instead of being compared with the whole list, and the list has
        // to be in ascending order of the enum values after each end.
        const std::vector<HomeTask::Task>& pending = HomeTask::Instance()->Tasks();
        EXPECT_NE(std::find(pending.begin(), pending.end(), c.task), pending.end());
        EXPECT_TRUE(std::is_sorted(pending.begin(), pending.end()));
        EXPECT_EQ(DataHandler::Instance()->ChampionData().roomId, c.keepsRoom ? "room-7" : "");
        root().CloseAllViewExclude("");
        Step();
    }
}

// Watches the order of two things at the end of a ride: the ride's bundles must be closed by the
// time the first route picture is there again.
TEST_F(SceneFlowRideTest, TheBundlesARideGaveBackAreClosedBeforeTheHomesPicturesLoadAgain) {
    const std::string HUD_BUNDLE = "prefabs/gameui";
    EnterHome();
    ASSERT_TRUE(Ride(GameType::Course, 1001, 3001));
    ResourcesLoader* loader = ResourcesLoader::Instance();
    ASSERT_NE(loader, nullptr);
    ASSERT_TRUE(loader->Bundles().usingResource.Contains(HUD_BUNDLE));
    ASSERT_TRUE(root().EndGame(HomeTask::Task::None));
    // True as soon as a single route has its picture, so the wait below stops at the first one to
    // return and not when all are loaded.
    auto isAPictureBack = [] {
        for (const Configs::PathConfig& path : ConfigManager::Instance()->DictPath())
            if (path.MiniMapEx())
                return true;
        return false;
    };
    // Pictures must be gone right after EndGame; otherwise the wait would end at once and prove
    // nothing about the order.
    ASSERT_FALSE(isAPictureBack());
    ASSERT_TRUE(StepUntil(isAPictureBack, 60s));
    // Checked before the scene change settles, because the bundles have to be closed at this very
    // moment and not merely by the end.
    EXPECT_EQ(loader->UnusedBundleCount(), 0u);
    EXPECT_FALSE(loader->Bundles().usingResource.Contains(HUD_BUNDLE));
    ASSERT_TRUE(StepUntilSettled());
    EXPECT_NE(Screen("UnitUI"), nullptr);
}

TEST_F(SceneFlowRideTest, TheHubStopsRefreshingWhileARideRunsAndRefreshesAgainAfter) {
    EnterHome();
    DataHandler::Instance()->RefreshData();
    ASSERT_TRUE(DataHandler::Instance()->IsRefreshing());
    ASSERT_TRUE(Ride(GameType::Training, 2004, 0));
    EXPECT_FALSE(DataHandler::Instance()->IsRefreshing());
    // Stepping on for 70 seconds shows that no timer brings the refresh back while the ride lasts.
    StepFor(70s);
    EXPECT_FALSE(DataHandler::Instance()->IsRefreshing());
    ASSERT_TRUE(root().EndGame(HomeTask::Task::None));
    // No step lies between EndGame and this check, so the refresh has to start again within the
    // call itself and not when the scene change is over.
    EXPECT_TRUE(DataHandler::Instance()->IsRefreshing());
    ASSERT_TRUE(StepUntilSettled());
    EXPECT_TRUE(DataHandler::Instance()->IsRefreshing());
}

TEST_F(SceneFlowRideTest, ASecondStartWhileASceneChangeRunsIsRefused) {
    EnterHome();
    ASSERT_TRUE(root().StartGame(GameType::Course, 1001, 3001));
    // Refused directly after the first start, before a single step. The calls after Step(10)
    // repeat the refusal in the middle of the scene change, for an end and a next ride too.
    EXPECT_FALSE(root().StartGame(GameType::Training, 2004, 0));
    Step(10);
    // Without a change still running, the refusals below would be tested against an idle root.
    ASSERT_TRUE(root().loading());
    EXPECT_FALSE(root().StartGame(GameType::Training, 2004, 0));
    EXPECT_FALSE(root().EndGame(HomeTask::Task::None));
    EXPECT_FALSE(root().NextGame(GameType::Course, 1006));
    EXPECT_TRUE(Traced("StartGame refused: a scene change is running"));
    ASSERT_TRUE(StepUntilSettled());
    ASSERT_TRUE(StepUntil([&] { return GameController::Instance() && GameController::Instance()->isReady(); }, 5s));

    EXPECT_EQ(GameController::Instance()->gameType(), GameType::Course);
    // A refused start must leave no trace, so the scenes and the ride screen are counted: a second
    // copy of any of them would give 2.
    std::vector<std::string> scenes;
    for (Scene* scene : engine().Scenes().LoadedScenes())
        scenes.push_back(scene->name());
    EXPECT_EQ(std::count(scenes.begin(), scenes.end(), "Game"), 1);
    EXPECT_EQ(std::count(scenes.begin(), scenes.end(), "Bicycle Low"), 1);
    const std::vector<std::string> screens = ScreenNames();
    EXPECT_EQ(std::count(screens.begin(), screens.end(), "GameUI"), 1);
}

TEST_F(SceneFlowRideTest, TheLoadingViewsOfAStartAndOfAnEndFillToExactlyOne) {
    std::vector<float> finished;
    // Keeps the subscriptions made inside the callback below alive after it returns, until the
    // views report that they have finished.
    std::vector<Subscription> hooks;
    // Subscribed before the ride starts, since the loading view opens during the start. Every
    // LoadUI that opens gets a hook that records its progress at the moment it finishes.
    Subscription opened = UIViewRoot::OnViewOpened.Subscribe([&](GameObject& object) {
        if (LoadUI* view = object.GetComponent<LoadUI>())
            hooks.push_back(view->onFinish.Subscribe([&finished, view] { finished.push_back(view->Progress()); }));
    });
    EnterHome();
    ASSERT_TRUE(Ride(GameType::Course, 1001, 3001));
    ASSERT_EQ(finished.size(), 1u);
    // Compared exactly, without a tolerance, so the shares that fill the bar have to add up to 1
    // with no rounding error left.
    EXPECT_EQ(finished[0], 1.0f);
    ASSERT_TRUE(root().EndGame(HomeTask::Task::None));
    ASSERT_TRUE(StepUntil([&] { return finished.size() == 2 && !Screen("LoadUI"); }, 30s));
    EXPECT_EQ(finished[1], 1.0f);
}

TEST_F(SceneFlowRideTest, AQuitFromARideStopsTheBarAtAFifthAndEndsTheApplication) {
    // Gives the quit a scene to load at its end. The builder adds nothing, as the test asks only
    // whether the scene is loaded.
    engine().Scenes().RegisterBuilder("Restart", [](Scene&) {});
    EnterHome();
    ASSERT_TRUE(Ride(GameType::FTP, 2004, 3004));
    Ref<LoadUI> quitView;
    // Subscribed after Ride has returned, when the loading view of the start is gone, so the view
    // caught here is the one opened by the quit.
    Subscription opened = UIViewRoot::OnViewOpened.Subscribe([&](GameObject& object) {
        if (LoadUI* view = object.GetComponent<LoadUI>())
            quitView = Ref<LoadUI>(view);
    });
    // Stands for "not seen yet": the wait below ends at the first value from 0 up. If the view is
    // already gone when the notice comes, the value stays -1 and the wait fails.
    float shown = -1;
    // Starts as true, so that the false expected below has to come from the notice.
    bool isLoadingAtRestart = true;
    Subscription restart = RestartNotice().Subscribe([&] {
        if (quitView)
            shown = quitView->Progress();
        isLoadingAtRestart = root().loading();
    });
    ASSERT_TRUE(root().QuitGame());
    ASSERT_TRUE(StepUntil([&] { return shown >= 0; }, 30s));
    EXPECT_FLOAT_EQ(shown, 0.21f);
    EXPECT_FALSE(isLoadingAtRestart);
    EXPECT_TRUE(Traced("quit"));
    ASSERT_TRUE(StepUntil([&] { return IsLoaded("Restart"); }, 5s));
    for (const char* scene : {"Home", "Game", "Bicycle Low"})
        EXPECT_FALSE(IsLoaded(scene)) << scene;
}

// Contrasts NextGame with EndGame: the first goes from ride to ride without the home scene and
// keeps an open invitation, the second closes it.
TEST_F(SceneFlowRideTest, TheNextRideGoesWithoutCoachAndLeavesInvitationsOpen) {
    EnterHome();
    ASSERT_TRUE(Ride(GameType::Course, 1001, 3001));
    ASSERT_NE(Open("CommonUI", "BeInvited"), nullptr);
    ASSERT_TRUE(root().NextGame(GameType::Course, 1006));
    ASSERT_TRUE(StepUntilSettled());
    ASSERT_TRUE(StepUntil([&] { return GameController::Instance() && GameController::Instance()->isReady(); }, 5s));
    EXPECT_EQ(GameController::Instance()->gameID(), 1006);
    // NextGame takes no pilot, so the 3001 of the first ride must not carry over.
    EXPECT_EQ(GameController::Instance()->pilotID(), 0);
    EXPECT_NE(Screen("BeInvited"), nullptr);
    EXPECT_FALSE(IsLoaded("Home"));
    // Without a coach the coach screen hides its video.
    GameObject* pilot = Screen("PilotUI");
    ASSERT_NE(pilot, nullptr);
    EXPECT_TRUE(pilot->GetComponent<PilotUI>()->VideoAddress().empty());

    ASSERT_TRUE(StepUntil([&] { return !Screen("LoadUI"); }, 10s));
    ASSERT_TRUE(root().EndGame(HomeTask::Task::None));
    // One step after the accepted EndGame is enough for the invitation to be gone, long before the
    // scene change has to be over.
    Step();
    EXPECT_EQ(Screen("BeInvited"), nullptr);
}

TEST_F(SceneFlowRideTest, ARideOnACourseVideoLoadsTheVideoSceneInsteadOfTheRoute) {
    EnterHome();
    // Course 1002 has a video, unlike the 1001 used in most tests here, and that decides which
    // scene is loaded.
    ASSERT_TRUE(Ride(GameType::Course, 1002, 3001));
    EXPECT_TRUE(IsLoaded("Video"));
    EXPECT_FALSE(IsLoaded("Bicycle_Forest Low"));
    EXPECT_EQ(ActiveScene(), "Video");
    ASSERT_TRUE(root().EndGame(HomeTask::Task::None));
    ASSERT_TRUE(StepUntilSettled());
    EXPECT_FALSE(IsLoaded("Video"));
    EXPECT_NE(Screen("UnitUI"), nullptr);
}

TEST_F(SceneFlowRideTest, ACourseVideoPlaysFromItsLocalCopyAndFollowsTheRide) {
    const std::string file = ConfigManager::Instance()->getCourse(1002)->Video();
    ASSERT_FALSE(file.empty());
    ResourceManager& resources = *ResourceManager::Instance();
    resources.Select("http://127.0.0.1:1/res", "3.2.2");
    // This is where the controller looks for the video, as the Url check below confirms, so the
    // file has to be in place before the ride starts.
    const std::optional<std::filesystem::path> copy = resources.LocalMoviePath(file);
    ASSERT_TRUE(copy);
    std::filesystem::create_directories(copy->parent_path());
    const SoundFileBytes::Bytes movie = SoundFileBytes::Mp4(600, 30);
    // The stream is a temporary: it is destroyed at the end of this statement, which flushes and
    // closes the file. The video is complete on disk before the ride opens it.
    std::ofstream(*copy, std::ios::binary)
        .write(reinterpret_cast<const char*>(movie.data()), static_cast<std::streamsize>(movie.size()));

    EnterHome();
    ASSERT_TRUE(Ride(GameType::Course, 1002, 3001));
    GameObject* screen = GameObject::Find("VideoScreen");
    ASSERT_NE(screen, nullptr) << "the video scene brings its screen";
    VideoController* video = screen->GetComponent<VideoController>();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->file, file);
    EXPECT_EQ(video->Url(), copy->string());
    EXPECT_EQ(video->audioOutputMode(), VideoPlayer::AudioOutputMode::Direct) << "a course keeps its sound";
    ASSERT_TRUE(StepUntil([&] { return video->isPlaying(); }, 2s));
    // Two seconds of stepping must move the video past 1 second, which leaves room for a slow
    // start but not for a picture that stands still.
    StepFor(2s);
    EXPECT_GT(video->time(), 1.0);

    GameController* ride = GameController::Instance();
    ASSERT_NE(ride, nullptr);
    // A time scale of 0 halts the ride, and the video has to halt with it, then go on when the
    // scale is 1 again.
    ride->SetTimeScale(0);
    Step();
    EXPECT_FALSE(video->isPlaying());
    ride->SetTimeScale(1);
    ASSERT_TRUE(StepUntil([&] { return video->isPlaying(); }, 2s));

    // Quit alone has to pause the video; the scenes are still there until EndGame changes them.
    ride->Quit();
    Step();
    EXPECT_FALSE(video->playing()) << "leaving the ride pauses the video";
    ASSERT_TRUE(root().EndGame(HomeTask::Task::None));
    ASSERT_TRUE(StepUntilSettled());
}

TEST_F(SceneFlowRideTest, ACourseVideoThatDoesNotDecodeOffersTheWayOutOfTheRide) {
    // Bytes that are no video: the case of a damaged download, which shipped data should never be.
    const std::string file = ConfigManager::Instance()->getCourse(1002)->Video();
    ResourceManager& resources = *ResourceManager::Instance();
    resources.Select("http://127.0.0.1:1/res", "3.2.2");
    const std::optional<std::filesystem::path> copy = resources.LocalMoviePath(file);
    ASSERT_TRUE(copy);
    std::filesystem::create_directories(copy->parent_path());
    // The file lies where the working copy lies in the test above, so it is found and opened, and
    // the failure comes from its content.
    std::ofstream(*copy, std::ios::binary) << std::string(4096, '\x5a');

    EnterHome();
    Screen("HomeUI")->GetComponent<UIView>()->Close();
    ASSERT_TRUE(Ride(GameType::Course, 1002, 3001));
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, 5s));
    EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), GamePlayer::VIDEO_FAILED);
    EXPECT_TRUE(Traced("ride video failed"));
    // The test never calls EndGame itself: the tap on this button has to start the way back.
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
    // loading() is also false before the way back has begun, so the wait asks for the first screen
    // as well.
    ASSERT_TRUE(StepUntil([&] { return !root().loading() && Screen("UnitUI") != nullptr; }, 30s));
    EXPECT_EQ(GameController::Instance(), nullptr);
    EXPECT_FALSE(IsLoaded("Video"));
}

TEST_F(SceneFlowRideTest, ARoomRaceWaitsForTheOtherRidersBehindItsFullLoadingView) {
    // A formed room whose riders are still loading: without one the race mode reports the ride lost.
    ChampionData& room = DataHandler::Instance()->ChampionData();
    room.roomId = "champion-1";
    room.gameType = GameType::Champion;
    room.status = GameStatus::NoReady;
    EnterHome();
    bool isPrepared = false;
    // Subscribed before the start, so that the signal cannot pass unnoticed while the scenes load.
    Subscription prepared = GameController::onPrepared.Subscribe([&] { isPrepared = true; });
    // Ride() cannot be used here: it waits for the loading view to close, and in a room race that
    // view stays until GameReady.
    ASSERT_TRUE(root().StartGame(GameType::Champion, 5001, 0));
    ASSERT_TRUE(StepUntil([&] { return isPrepared; }, 30s));
    // Three more seconds show that the view does not close by itself once the ride is prepared.
    StepFor(3s);
    ASSERT_NE(Screen("LoadUI"), nullptr);
    EXPECT_EQ(TextOf("LoadUI", "label"), "等待其他玩家");
    EXPECT_EQ(Screen("PilotUI"), nullptr);

    GameController::Instance()->GameReady();
    EXPECT_TRUE(StepUntil([&] { return !Screen("LoadUI"); }, 5s));
}

TEST_F(SceneFlowRideTest, ARideWhoseRouteSceneIsNotInTheBundlesGoesBackToTheScreenItCameFromAndSaysSo) {
    EnterHome();
    // A name no bundle holds, whatever scenes the shipped data comes to hold.
    ConfigManager::Instance()->getPath(GameType::Training, 2001)->scene = "Bicycle_Nowhere";
    // The start is accepted because the name is well formed; that no bundle holds it comes out
    // only during the scene change. Malformed names are already refused by StartGame, as a later
    // test shows.
    ASSERT_TRUE(root().StartGame(GameType::Training, 2001, 0));
    ASSERT_TRUE(StepUntil([&] { return Traced("ride not started: Training 2001"); }, 30s));
    ASSERT_TRUE(StepUntilSettled());
    ASSERT_TRUE(StepUntil([&] { return !Screen("LoadUI") && Screen("ConfirmUI"); }, 10s));
    // The same first screen that a finished Training ride ends on, so a failed start and a normal
    // end lead to one place.
    EXPECT_NE(Screen("FreeCycleUI"), nullptr);
    EXPECT_EQ(Screen("GameUI"), nullptr);
    EXPECT_EQ(ActiveScene(), "Home");
    EXPECT_FALSE(IsLoaded("Game"));
    EXPECT_EQ(root().uiState(), UIState::Home);
    EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), SceneFlow::RIDE_NOT_OPENED);
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
    EXPECT_TRUE(StepUntil([&] { return !Screen("ConfirmUI"); }, 5s)) << "the dialog's button is the way out";
}

TEST_F(SceneFlowRideTest, ARouteSceneFileThatNamesAnUnknownClassIsRefusedAndTheRiderGoesBack) {
    // Route 101 is the one that course 1001 rides on, so changing it here changes the scene of the
    // ride below.
    Route(101).scene = "Broken"; // tests/shell/sceneflow-assets/Scenes/Broken Low.kelda
    EnterHome();
    ASSERT_TRUE(root().StartGame(GameType::Course, 1001, 3001));
    ASSERT_TRUE(StepUntil([&] { return Traced("ride not started: Course 1001"); }, 30s));
    ASSERT_TRUE(StepUntilSettled());
    EXPECT_FALSE(IsLoaded("Broken Low"));
    // Neither the scene nor its root object may remain, so a load that fails halfway leaves
    // nothing in the world.
    EXPECT_EQ(GameObject::Find("Broken"), nullptr);
    EXPECT_NE(Screen("UnitUI"), nullptr);
    EXPECT_EQ(ActiveScene(), "Home");
}

TEST_F(SceneFlowRideTest, ARouteSceneNameFromTheConfigurationIsCheckedBeforeItNamesABundle) {
    EnterHome();
    DataHandler::Instance()->RefreshData();
    // The number of assets held by the home scene alone. A refused start must leave it unchanged,
    // which shows that nothing was preloaded for the bad name.
    const std::size_t held = root().CachedTaskCount();
    for (const char* name :
         {"../../../etc/passwd", "Bicycle/../Home", "-", " Bicycle", "Bicycle\\x", "Bicycle.kelda", "..", "V2/Home"}) {
        SCOPED_TRACE(name);
        // "V2/Home" is in the list although AssignLightmap accepts it for the home scene: a name
        // with a slash is refused as the scene of a route.
        Route(101).scene = name;
        EXPECT_FALSE(root().StartGame(GameType::Course, 1001, 3001));
        EXPECT_FALSE(root().loading());
        Step();
        EXPECT_EQ(Screen("LoadUI"), nullptr);
        // A started ride stops the refresh, so its still running shows that the refusal comes
        // before that step.
        EXPECT_TRUE(DataHandler::Instance()->IsRefreshing());
        EXPECT_EQ(root().CachedTaskCount(), held);
    }
    // A preload of such a game holds its templates and the figures, and names no scene at all.
    int total = -1;
    int count = -2;
    root().PreLoad(GameType::Course, 1001, [&](int all, int now) {
        total = all;
        count = now;
    });
    ASSERT_TRUE(StepUntil([&] { return total == count; }, 10s));
    EXPECT_EQ(total, 17 + 2); // templates (the comment overlay among them) + the two body materials
}

TEST_F(SceneFlowRideTest, TypesThatAreNoRideAndGamesWithoutConfigurationAreRefused) {
    EnterHome();
    // Course 1001 is a valid ride elsewhere, so the first and third calls fail on their type
    // alone, and the second, with a valid type, on its unknown game id.
    EXPECT_FALSE(root().StartGame(GameType::Unknown, 1001, 0));
    EXPECT_FALSE(root().StartGame(GameType::Course, 424242, 0));
    EXPECT_FALSE(root().StartGame(static_cast<GameType>(12), 1001, 0));
    EXPECT_FALSE(root().loading());
    EXPECT_NE(Screen("HomeUI"), nullptr);
}

} // namespace
