#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AppRunTest.h"
#include "shell/RiderTaps.h"
#include "standin/RiderRecords.h"
#include "standin/RoomBots.h"
#include "standin/RoomRace.h"

namespace {

class RiderTapsRunTest : public AppRunTest {
protected:
    explicit RiderTapsRunTest(bool withRooms = false) : AppRunTest(withRooms) {}

    // A rider file holding only these taps; its path.
    std::string RiderFile(const nlohmann::json& taps) {
        const std::filesystem::path file = data.Path() / ("rider-" + std::to_string(++riders) + ".json");
        std::ofstream(file) << nlohmann::json{{"taps", taps}}.dump();
        return file.string();
    }
    // The settings file the last run wrote.
    nlohmann::json StoredSettings() const {
        std::ifstream file(data.Path() / std::to_string(runs) / "settings.json");
        return nlohmann::json::parse(file, nullptr, false);
    }
    // Standard error's lines, without those of a video the shipped fixtures do not hold (a
    // missing fixture, not a fault of the run; the line shows once the fixture is there).
    std::vector<std::string> ShownBesideMissingVideos() const {
        static const std::regex MISSING(
            R"(VideoController\.OnErrorReceived video http://[^/]+/video/(\S+): status 404)");
        std::vector<std::string> lines;
        for (const std::string& line : Shown()) {
            std::smatch match;
            if (!std::regex_search(line, match, MISSING) ||
                std::filesystem::exists(Standin::ShippedFixtures("videos") / "video" / match[1].str()))
                lines.push_back(line);
        }
        return lines;
    }
    // The trace's last lines, to show where a run that failed stood.
    std::string TracedTail() const {
        std::string tail;
        for (std::size_t i = traced.size() > 30 ? traced.size() - 30 : 0; i < traced.size(); ++i)
            tail += traced[i] + "\n";
        return tail;
    }
    std::size_t TracedAt(const std::string& line) const {
        return static_cast<std::size_t>(std::find(traced.begin(), traced.end(), line) - traced.begin());
    }
    int riders = 0;
};

TEST_F(RiderTapsRunTest, TapsOpenTheSettingsSwitchMusicOffGoBackAndEndTheRun) {
    const std::string rider = RiderFile(nlohmann::json::array({
        {{"on", "HomeUI"}, {"tap", "bottomUI/setting"}},
        {{"on", "SettingUI"}, {"tap", "panel/music/musicOff"}},
        {{"on", "SettingUI"}, {"tap", "quit"}},
    }));
    ASSERT_EQ(Run(server->BaseUrl(), {"--rider", rider}), 0) << AllShown();
    EXPECT_TRUE(IsTraced("rider taps: step 1: tap HomeUI/bottomUI/setting"));
    EXPECT_TRUE(IsTraced("rider taps: step 3: tap SettingUI/quit"));
    EXPECT_TRUE(IsTraced("rider taps: done"));
    EXPECT_LT(TracedAt("start-up finished: HomeUI"), TracedAt("rider taps: step 1: tap HomeUI/bottomUI/setting"));
    EXPECT_LT(TracedAt("screen opened: LobbyUI/SettingUI"),
              TracedAt("rider taps: step 2: tap SettingUI/panel/music/musicOff"));
    EXPECT_EQ(StoredSettings()["MUSIC_VOLUME"], 0.0) << "the music switch was stored";
    // The back tap's home screen opens before the run ends.
    const auto back = std::find(traced.begin(), traced.end(), "rider taps: step 3: tap SettingUI/quit");
    const auto home = std::find(back, traced.end(), "screen opened: LobbyUI/HomeUI");
    EXPECT_LT(home, std::find(back, traced.end(), "rider taps: done"));
}

// A rider file's name as a test's: "free-ride.json" is "free_ride".
std::string TestNameOf(std::string file) {
    file = file.substr(0, file.find('.'));
    std::replace(file.begin(), file.end(), '-', '_');
    return file;
}

// Each shipped rider is a test of its own, so each whole road has its own time bound.
struct ShippedRider {
    const char* file;
    const char* result;
    bool hasSteps;         // a course changes its steps during the ride
    bool isBackHome;       // the FTP test's end quits the application instead
    const char* figure;    // the result screen's figure that its trace line names
    int model;             // the game type friends see at "/state/update"; 0: none is sent
    const char* levelTerm; // what the mode's term of the load level follows
};

class ShippedRiderRunTest : public RiderTapsRunTest, public ::testing::WithParamInterface<ShippedRider> {};

TEST_P(ShippedRiderRunTest, RidesToItsResultAndThenHomeOrOut) {
    const ShippedRider& c = GetParam();
    const std::string rider = std::string(CYCLEGAME_RIDERS_DIR) + "/" + c.file;
    ASSERT_EQ(Run(server->BaseUrl(), {"--rider", rider}), 0) << AllShown() << TracedTail();
    const std::size_t started = TracedAt("hud count-down over: riding");
    const std::size_t finished = TracedAt("hud finish");
    const std::size_t result = TracedAt(std::string("hud result screen: ") + c.result);
    const std::size_t done = TracedAt("rider taps: done");
    ASSERT_LT(started, traced.size()) << AllShown();
    EXPECT_LT(started, finished);
    EXPECT_LT(finished, result);
    EXPECT_LT(result, done);
    EXPECT_EQ(std::any_of(traced.begin() + static_cast<std::ptrdiff_t>(started),
                          traced.begin() + static_cast<std::ptrdiff_t>(std::min(finished, traced.size())),
                          [](const std::string& line) { return line.starts_with("hud course step "); }),
              c.hasSteps);
    const auto home = std::find(traced.begin() + static_cast<std::ptrdiff_t>(std::min(result, traced.size())),
                                traced.end(), "screen opened: LobbyUI/HomeUI");
    if (c.isBackHome) {
        EXPECT_LT(home, traced.begin() + static_cast<std::ptrdiff_t>(std::min(done, traced.size())))
            << "back home before the run ends";
    } else {
        EXPECT_EQ(home, traced.end()) << "no home screen after the result";
    }

    // Friends see the rider riding from the start and idle again once the result shows.
    std::vector<nlohmann::json> states;
    for (const standin::RecordedRequest& sent :
         server->Requests().ForPath(standin::StandinServer::GamePath("/state/update")))
        states.push_back(nlohmann::json::parse(sent.body, nullptr, false));
    if (c.model == 0) {
        EXPECT_TRUE(states.empty());
        return;
    }
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["model"], c.model);
    EXPECT_EQ(states[0]["state"], 1);
    EXPECT_EQ(states[1]["model"], c.model);
    EXPECT_EQ(states[1]["state"], 0);
}

TEST_P(ShippedRiderRunTest, TellsTheRideAndItsResultInTheTraceAndKeepsStandardErrorEmpty) {
    const ShippedRider& c = GetParam();
    const std::string rider = std::string(CYCLEGAME_RIDERS_DIR) + "/" + c.file;
    ASSERT_EQ(Run(server->BaseUrl(), {"--rider", rider}), 0) << AllShown() << TracedTail();
    EXPECT_TRUE(ShownBesideMissingVideos().empty()) << "a good run at the default level: " << AllShown();

    const auto finished = std::find(traced.begin(), traced.end(), "hud finish");
    ASSERT_NE(finished, traced.end());
    const auto isReadout = [](const std::string& line) { return line.starts_with("hud 00:"); };
    EXPECT_GT(std::count_if(traced.begin(), finished, isReadout), 0);
    EXPECT_EQ(std::count_if(finished, traced.end(), isReadout), 0) << "no readout after the finish";
    const auto withDistance = std::find_if(traced.begin(), finished, isReadout);
    EXPECT_NE(withDistance->find(" km | "), std::string::npos) << *withDistance;
    const auto level = std::find_if(traced.begin(), finished,
                                    [](const std::string& line) { return line.starts_with("hud load level "); });
    ASSERT_NE(level, finished);
    // "hud load level 2: course step's level 3 - last grade 1": the mode's term is a level, not a step's number.
    EXPECT_NE(level->find(std::string(": ") + c.levelTerm + "'s level "), std::string::npos) << *level;

    const auto figures =
        std::find_if(finished, traced.end(), [](const std::string& line) { return line.starts_with("hud result: "); });
    ASSERT_NE(figures, traced.end()) << "the result screen's figures are traced";
    EXPECT_NE(figures->find(c.figure), std::string::npos) << *figures;
}

INSTANTIATE_TEST_SUITE_P(
    Riders, ShippedRiderRunTest,
    ::testing::Values(ShippedRider{"course.json", "CourseResultUI", true, true, "grade ", 1, "course step"},
                      ShippedRider{"free-ride.json", "TrainingResultUI", false, true, " KM", 2, "route"},
                      ShippedRider{"promotion.json", "GradeResultUI", false, true, "place ", 3, "route"},
                      ShippedRider{"ftp.json", "FTPResultUI", false, false, "FTP ", 0, "FTP step"},
                      ShippedRider{"plan-day.json", "CourseResultUI", true, true, "grade ", 4, "course step"},
                      ShippedRider{"video-course.json", "CourseResultUI", true, true, "grade ", 1, "course step"}),
    [](const ::testing::TestParamInfo<ShippedRider>& rider) { return TestNameOf(rider.param.file); });

// The shipped room riders race the stand-in's bots as the stand-in program sets its room service
// up: the room's race runs on the server's clock, which --fast cannot speed up; each rides in real
// time and with --fast, whose first taps may come before the room connection has opened. The
// room table holds the program's own riders too: the friend who accepts an invitation and the
// team bots that fill a started team room.
class RoomRaceRunTest : public RiderTapsRunTest {
protected:
    RoomRaceRunTest() : RiderTapsRunTest(true) {
        std::ifstream file(Standin::ShippedFixtures("config") / "match.json");
        const nlohmann::json match = nlohmann::json::parse(file);
        for (const nlohmann::json& route : match.at("pathLines"))
            if (route.at("pathId") == 107) // the champion map's route
                metres = route.at("distance");
        race = standin::RoomRace::Attach(server.Rooms(), {.distanceMetres = metres, .timeLimitSeconds = 1800});
        race->SetChampionBots(standin::RoomBots::Field(900001, 3, 7.5, 60, false));
        server.Rooms().Table().SetBots(standin::RoomBots::TableRiders());
    }
    ~RoomRaceRunTest() override { race.reset(); }

    // Rides the shipped rider file to the result screen and home again; the race's room, or
    // empty when the run did not get there. A team rider's result opens at its own finish, while
    // the room may still race: the race's end ("hud finish") then need not come before it.
    std::string RideToResultAndHome(const std::string& file, const std::string& resultScreen,
                                    bool isResultAtTheEnd = true) {
        const std::string rider = std::string(CYCLEGAME_RIDERS_DIR) + "/" + file;
        const int exitCode = Run(server->BaseUrl(), {"--rider", rider, "--max-seconds", "300"});
        std::string trace;
        for (const std::string& line : traced)
            trace += line + "\n";
        EXPECT_EQ(exitCode, 0) << trace;
        const std::size_t started = TracedAt("hud count-down over: riding");
        const std::size_t finished = TracedAt("hud finish");
        const std::size_t result = TracedAt("hud result screen: " + resultScreen);
        EXPECT_LT(started, traced.size()) << AllShown();
        EXPECT_LT(started, result);
        if (isResultAtTheEnd) {
            EXPECT_LT(started, finished);
            EXPECT_LT(finished, result);
        }
        const std::size_t done = TracedAt("rider taps: done");
        EXPECT_LT(result, done);
        const auto home = std::find(traced.begin() + static_cast<std::ptrdiff_t>(std::min(result, traced.size())),
                                    traced.end(), "screen opened: LobbyUI/HomeUI");
        EXPECT_LT(home, traced.begin() + static_cast<std::ptrdiff_t>(std::min(done, traced.size()))) << "home again";
        return exitCode == 0 && done < traced.size() ? race->RoomOf(10001) : std::string();
    }
    // The race in the room is over, within a real-time bound for the bots still riding after the
    // rider left; its members as many as given, the rider among the finishers.
    void ExpectOverWithTheRider(const std::string& room, std::size_t members) const {
        ASSERT_FALSE(room.empty());
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(180);
        while (!race->IsOver(room) && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(race->IsOver(room));
        const std::vector<standin::RoomRace::Standing> standings = race->Standings(room);
        EXPECT_EQ(standings.size(), members);
        EXPECT_TRUE(std::any_of(standings.begin(), standings.end(), [](const standin::RoomRace::Standing& standing) {
            return standing.roleId == 10001 && standing.isOver;
        }));
    }

    double metres = 0;
    std::unique_ptr<standin::RoomRace> race;
};

// With --fast or in real time.
class ChampionRiderRunTest : public RoomRaceRunTest, public ::testing::WithParamInterface<bool> {};

std::string SpeedName(bool isFast) { return isFast ? "fast" : "real_time"; }

TEST_P(ChampionRiderRunTest, RacesTheStandinsBotsToTheResultAndGoesHome) {
    isFast = GetParam();
    ASSERT_GT(metres, 0);
    const std::string room = RideToResultAndHome("champion.json", "ChampionResultUI");
    ExpectOverWithTheRider(room, 4); // the rider and three bots
}

INSTANTIATE_TEST_SUITE_P(Riders, ChampionRiderRunTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& speed) { return SpeedName(speed.param); });

// The FTP exam's value reaches the account server before its end button quits the application.
// The rider pedals through the ramp (the shipped FTP rider's pedalling stops before it begins).
TEST_F(RiderTapsRunTest, TheFtpValueIsStoredOnTheAccountServerBeforeTheApplicationQuits) {
    const std::filesystem::path file = data.Path() / "ftp-measured.json";
    std::ofstream(file) << nlohmann::json{{"cadence", {{"kind", "constant"}, {"value", 85}}},
                                          {"heartRate", {{"kind", "constant"}, {"value", 140}}},
                                          {"world", {{"host", {{"isFtp", true}}}}},
                                          {"taps",
                                           nlohmann::json::array(
                                               {{{"on", "ChangeSexUI"}, {"tap", "btn_finish"}},
                                                {{"on", "ChangeWeightUI"}, {"tap", "btn_finish"}},
                                                {{"on", "FTPResultUI"}, {"tap", "panel/end"}, {"seconds", 3000}}})}}
                               .dump();
    ASSERT_EQ(Run(server->BaseUrl(), {"--rider", file.string(), "--max-seconds", "600"}), 0) << AllShown();
    const std::size_t uploaded = TracedAt("ftp result uploaded");
    ASSERT_LT(uploaded, traced.size()) << AllShown();
    EXPECT_LT(TracedAt("ftp result upload"), uploaded);
    EXPECT_LT(uploaded, TracedAt("quit"));
    const std::vector<standin::RecordedRequest> patches =
        server->Requests().ForPath(standin::StandinServer::AccountPath("/quenlo"));
    ASSERT_FALSE(patches.empty());
    EXPECT_EQ(patches.back().method, "PATCH");
}

// The friend and team riders, each a test of its own: the stand-in's simulated friend accepts
// the invitation (into the team room too), its team bots fill the rider's room as it starts;
// all race like the bots.
struct RoomRider {
    const char* file;
    const char* result;
    std::size_t members;
    bool isResultAtTheEnd;
    bool isFast;
};

class RoomRiderRunTest : public RoomRaceRunTest, public ::testing::WithParamInterface<RoomRider> {};

TEST_P(RoomRiderRunTest, RacesTheStandinsRidersToTheResultAndGoesHome) {
    const RoomRider& c = GetParam();
    isFast = c.isFast;
    const std::string room = RideToResultAndHome(c.file, c.result, c.isResultAtTheEnd);
    ExpectOverWithTheRider(room, c.members);
    for (const std::int64_t role : {std::int64_t{10001}, standin::RoomBots::FRIEND_ROLE})
        EXPECT_FALSE(server.Rooms().Table().RoomOf(role)) << role << " is free for the next race";
}

INSTANTIATE_TEST_SUITE_P(Riders, RoomRiderRunTest,
                         ::testing::Values(RoomRider{"friend-race.json", "FriendPKResultUI", 2, true, false},
                                           RoomRider{"team-race.json", "TeamPKResultUI", 8, false, false},
                                           RoomRider{"friend-race.json", "FriendPKResultUI", 2, true, true},
                                           RoomRider{"team-race.json", "TeamPKResultUI", 8, false, true}),
                         [](const ::testing::TestParamInfo<RoomRider>& rider) {
                             return TestNameOf(rider.param.file) + (rider.param.isFast ? "_fast" : "");
                         });

// The shipped rider tries on an owned bike suit and keeps it, then claims the one open rung
// of the ladder: the stand-in holds the new suit and the claim.
TEST_F(RiderTapsRunTest, TheEquipmentRiderKeepsABikeAndClaimsAnOpenRung) {
    constexpr std::int64_t ROLE = 10001;
    standin::RiderRecords records(server->Data());
    const auto Stored = [&](const std::string& kind) {
        standin::Outcome<nlohmann::ordered_json> record = records.Get(kind, ROLE);
        return record ? *record : nlohmann::ordered_json();
    };
    const auto IsClaimed = [&](int level) {
        for (const nlohmann::ordered_json& rung : Stored("career"))
            if (rung.value("rewardlevel", 0) == level)
                return rung.value("isdraw", false);
        return false;
    };
    ASSERT_EQ(Stored("equipment").value("equipments", ""), "1501,1201");
    ASSERT_FALSE(IsClaimed(3));

    const std::string rider = std::string(CYCLEGAME_RIDERS_DIR) + "/equipment.json";
    ASSERT_EQ(Run(server->BaseUrl(), {"--rider", rider}), 0) << AllShown();
    EXPECT_TRUE(Shown().empty()) << "a good run at the default level: " << AllShown();
    const std::size_t kept =
        TracedAt("rider taps: step 4: tap EquipmentUI/mvs_equipmentList/Viewport/Content/1/btn_item");
    const std::size_t claimed =
        TracedAt("rider taps: step 7: tap CareerUI/sv_career/Viewport/Content/2/path/trans_reward/go_unlock/btn_get");
    ASSERT_LT(kept, claimed) << AllShown();
    EXPECT_TRUE(IsTraced("rider taps: done"));

    // The second suit of the bike tab (most stars first, the first one not owned) was kept.
    EXPECT_EQ(Stored("equipment").value("equipments", ""), "1501,1202");
    EXPECT_TRUE(IsClaimed(3));
    EXPECT_FALSE(IsClaimed(5)) << "a rung above the rider's level stays unclaimed";
    const nlohmann::ordered_json owned = Stored("equipment").value("roleEquipmentVos", nlohmann::ordered_json());
    EXPECT_EQ(std::count(owned.begin(), owned.end(), "1501"), 1) << "the rung's reward is owned once";
}

TEST_F(RiderTapsRunTest, TheShippedSettingsRiderSwitchesTheMusicOffQuietly) {
    const std::string rider = std::string(CYCLEGAME_RIDERS_DIR) + "/settings-taps.json";
    ASSERT_EQ(Run(server->BaseUrl(), {"--rider", rider}), 0) << AllShown();
    EXPECT_TRUE(IsTraced("rider taps: done"));
    EXPECT_EQ(StoredSettings()["MUSIC_VOLUME"], 0.0);
    EXPECT_TRUE(Shown().empty()) << "a good run at the default level: " << AllShown();
}

TEST_F(RiderTapsRunTest, AStepThatCannotHappenEndsTheRunNamingTheStepAndTheReason) {
    struct Case {
        const char* what;
        nlohmann::json step;
        const char* traced;
    };
    const Case CASES[] = {
        {"a hidden button",
         {{"on", "HomeUI"}, {"tap", "top/btn_bluetooth"}, {"seconds", 1}},
         "rider taps: step 1 (tap HomeUI/top/btn_bluetooth) failed: \"top/btn_bluetooth\" under "},
        {"a screen that no template makes",
         {{"on", "NoSuchUI"}, {"tap", "button"}, {"seconds", 1}},
         "rider taps: step 1 (tap NoSuchUI/button) failed: no screen is named NoSuchUI (open now: "},
        {"a screen that is not open",
         {{"on", "SettingUI"}, {"tap", "quit"}, {"seconds", 1}},
         "rider taps: step 1 (tap SettingUI/quit) failed: the screen SettingUI is not open (open now: "},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        const std::string rider = RiderFile(nlohmann::json::array({c.step}));
        EXPECT_EQ(Run(server->BaseUrl(), {"--rider", rider}), RiderTaps::TAP_FAILED) << AllShown();
        EXPECT_TRUE(std::any_of(traced.begin(), traced.end(),
                                [&](const std::string& line) { return line.starts_with(c.traced); }));
        EXPECT_FALSE(IsTraced("rider taps: done"));
        const std::string reason = std::string(c.traced).substr(std::string("rider taps: ").size());
        EXPECT_TRUE(IsShown(reason)) << "standard error names the reason also without the trace: " << AllShown();
        if (std::string(c.what).find("screen") != std::string::npos) {
            EXPECT_TRUE(std::any_of(traced.begin(), traced.end(), [](const std::string& line) {
                return line.find("open now: ") != std::string::npos && line.find("HomeUI") != std::string::npos;
            })) << "the open screens are named";
        }
    }
}

TEST_F(RiderTapsRunTest, AFailedStepNamesTheOpenScreensTapPathsNearestToItsOwn) {
    struct Case {
        const char* what;
        nlohmann::json step;
        const char* nearest; // the first path named
    };
    const Case CASES[] = {
        {"a misspelt path", {{"on", "HomeUI"}, {"tap", "bottomUI/setings"}, {"seconds", 1}}, "HomeUI/bottomUI/setting"},
        {"a misspelt screen", {{"on", "HomeUi"}, {"tap", "bottomUI/course"}, {"seconds", 1}}, "HomeUI/bottomUI/course"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        const std::string rider = RiderFile(nlohmann::json::array({c.step}));
        EXPECT_EQ(Run(server->BaseUrl(), {"--rider", rider}), RiderTaps::TAP_FAILED) << AllShown();
        const auto failed = std::find_if(traced.begin(), traced.end(), [](const std::string& line) {
            return line.starts_with("rider taps: step 1 (");
        });
        ASSERT_NE(failed, traced.end()) << TracedTail();
        const std::string marker = "; nearest tap paths: ";
        const std::size_t at = failed->find(marker);
        ASSERT_NE(at, std::string::npos) << *failed;
        const std::string named = failed->substr(at + marker.size());
        EXPECT_TRUE(named.starts_with(std::string(c.nearest) + ", ")) << named;
        // The few nearest, all on the one open screen.
        std::size_t count = 0;
        for (std::size_t start = 0; start != std::string::npos; ++count) {
            EXPECT_TRUE(named.compare(start, 7, "HomeUI/") == 0) << named;
            start = named.find(", ", start);
            start = start == std::string::npos ? start : start + 2;
        }
        EXPECT_EQ(count, RiderTaps::NEAREST_PATHS) << named;
        EXPECT_TRUE(IsShown(named)) << "standard error names them too: " << AllShown();
    }
}

TEST_F(RiderTapsRunTest, ARiderFileWithAMalformedStepIsRefusedBeforeTheRunStarts) {
    const std::string rider = RiderFile(nlohmann::json::array({{{"on", "HomeUI"}, {"tapp", "bottomUI/setting"}}}));
    EXPECT_EQ(Run(server->BaseUrl(), {"--rider", rider}), 2);
    EXPECT_FALSE(IsTraced("start-up finished: HomeUI"));
}

TEST(RiderTapsParseTest, RefusesStepsAFingerCouldNotMakeNamingTheStepAndMember) {
    struct Case {
        const char* what;
        nlohmann::json taps;
        const char* message;
    };
    const Case CASES[] = {
        {"no list", nlohmann::json::object(), "taps is no list of steps"},
        {"unknown member", nlohmann::json::array({{{"on", "A"}, {"tap", "b"}, {"wait", 1}}}),
         "taps step 1: has no member \"wait\""},
        {"two kinds", nlohmann::json::array({{{"on", "A"}, {"tap", "b"}, {"drag", "b"}, {"by", {1, 2}}}}),
         "taps step 1: needs exactly one of"},
        {"no screen", nlohmann::json::array({{{"tap", "b"}}}), "taps step 1: names no screen"},
        {"type without text", nlohmann::json::array({{{"on", "A"}, {"type", "b"}}}), "taps step 1: \"type\" needs"},
        {"a bad second step",
         nlohmann::json::array({{{"on", "A"}, {"tap", "b"}}, {{"on", "A"}, {"choose", "c"}, {"index", "one"}}}),
         "taps step 2: \"index\" is no whole number"},
        {"an index outside its range", nlohmann::json::array({{{"on", "A"}, {"choose", "c"}, {"index", 1e300}}}),
         "taps step 1: \"index\" is no whole number"},
        {"a wait past what the clock counts", nlohmann::json::array({{{"on", "A"}, {"tap", "b"}, {"seconds", 1e300}}}),
         "taps step 1: \"seconds\" is no number above 0"},
        {"a drag past a float", nlohmann::json::array({{{"on", "A"}, {"drag", "b"}, {"by", {1e300, 0}}}}),
         "taps step 1: \"by\" is no [dx, dy]"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        Result<std::vector<RiderTap>> parsed = RiderTaps::Parse(c.taps);
        ASSERT_FALSE(parsed);
        EXPECT_TRUE(parsed.error().message.starts_with(c.message)) << parsed.error().message;
    }
    Result<std::vector<RiderTap>> good =
        RiderTaps::Parse(nlohmann::json::array({{{"on", "A"}, {"type", "f"}, {"text", "hi"}},
                                                {{"on", "A"}, {"drag", "d"}, {"by", {0, -300}}},
                                                {{"on", "A"}, {"choose", "c"}, {"index", 2}, {"seconds", 5}}}));
    ASSERT_TRUE(good) << good.error().message;
    ASSERT_EQ(good->size(), 3u);
    EXPECT_EQ((*good)[0].Describe(), "type into A/f");
    EXPECT_EQ((*good)[1].by.y, -300);
    EXPECT_EQ((*good)[2].index, 2);
    EXPECT_EQ((*good)[2].seconds, 5);
}

} // namespace
