#include <filesystem>

#include <gtest/gtest.h>

#include "server/AccountManager.h"
#include "server/ConfigManager.h"
#include "server/ConfigTestSupport.h"
#include "server/DataHubTest.h"
#include "server/PendingResults.h"
#include "server/RideResultUpload.h"
#include "standin/Database.h"
#include "standin/Envelopes.h"

namespace {

// Base identity for the rides uploaded here. A test passes it unchanged to mean the same ride and
// adds a small offset to mean another one, since the server stores a repeated value once.
constexpr std::int64_t RIDE_END_TICKS = 638'500'000'000'000'000;

class DataHandlerCourseResultsTest : public DataHubTest {
protected:
    // Builds one sample per speed with the other values derived from its 1-based position, so
    // averages can be worked out by hand. For speeds 5, 7, 9 the third fields are 1, 2, 3, the
    // fourth 100, 200, 300 and the fifth 130, 140, 150. An empty list gives no samples.
    static std::vector<PointData> Samples(std::initializer_list<float> speeds) {
        std::vector<PointData> samples;
        int second = 0;
        for (float speed : speeds) {
            ++second;
            samples.push_back(
                {80 + second, speed, static_cast<float>(second), 100.0f * second, 120 + 10 * second, second});
        }
        return samples;
    }
    // Uploads a course result and pumps until the callback; the record it got, if any.
    std::optional<::NotifiedData> Settle(std::vector<PointData> samples, std::int64_t ticks = RIDE_END_TICKS,
                                         const std::string& grade = "S+") {
        bool isDone = false;
        std::optional<::NotifiedData> got;
        // Either callback ends the wait. The result stays empty after an error and also when the
        // success callback is handed a null record, so a caller that needs to tell these apart
        // cannot use Settle. The record is copied out, so the returned value does not depend on
        // the pointer once the callback has returned.
        hub->SetCourseRating(
            101, 1, grade, 250.5f, 1800, 12000, 85, 40, 0.9f, 0.25, std::move(samples), GameType::Course, 0, "", ticks,
            [&](const ::NotifiedData* record) {
                if (record)
                    got = *record;
                isDone = true;
            },
            [&](const std::string&) { isDone = true; });
        EXPECT_TRUE(PumpUntil([&] { return isDone; }, WAIT_BOUND));
        return got;
    }
    // The paths asked since the first-th request, a repeated attempt counted once.
    std::vector<std::string> PathsSince(std::size_t first) const {
        std::vector<std::string> paths;
        const std::vector<standin::RecordedRequest> all = server->Requests().All();
        // Only neighbouring repeats are folded together: A, A, B gives A, B, while A, B, A stays
        // as three entries. A path asked again later in a sequence therefore still shows up in the
        // comparison.
        for (std::size_t i = first; i < all.size(); ++i)
            if (paths.empty() || paths.back() != all[i].path)
                paths.push_back(all[i].path);
        return paths;
    }
};

TEST_F(DataHandlerCourseResultsTest, AResultUploadKeepsItsKeyOrderAndDerivesTheAggregatesFromTheSamples) {
    // One upload and the aggregates its body must carry. The expected values follow from Samples:
    // for speeds 5, 7, 9 the mean watt is (100 + 200 + 300) / 3 = 200, the mean heart rate 140
    // with a maximum of 150, the mean drag 2, and the mean speed 7 with a maximum of 9. Without
    // samples all of them must be 0, so the averages may not divide by the sample count unchecked.
    struct Case {
        const char* what;
        std::vector<PointData> samples;
        float watt, heartRate, averageVelocity, drag, maxAverageVelocity, maxHeartRate;
    };
    const Case CASES[] = {
        {"no samples", {}, 0, 0, 0, 0, 0, 0},
        {"speeds 5, 7, 9", Samples({5, 7, 9}), 200, 140, 7, 2, 9, 150},
        {"one sample", Samples({3.5f}), 100, 130, 3.5f, 1, 3.5f, 130},
    };
    // The order matters here as well as the names, since the vectors are compared element by
    // element. A key added to the upload, or moved within it, has to be changed in this list too.
    const std::vector<std::string> KEYS = {
        "burning",      "cadence", "unlockPath", "comment",   "degree",          "direction",     "distance",
        "during",       "exp",     "fraction",   "path",      "roleId",          "model",         "startpoint",
        "datas",        "rank",    "watt",       "heartRate", "averageVelocity", "drag",          "maxAverageVelocity",
        "maxHeartRate", "roomId",  "ticks",      "modelName", "machineCode",     "deviceUnionId", "wexoUid"};
    std::int64_t ticks = RIDE_END_TICKS;
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // The tick value is raised before each upload, so each row is a ride of its own and not a
        // retry of the one before. The same variable is compared with the body afterwards.
        Settle(c.samples, ++ticks);
        // An ordered_json keeps keys in the order they were read, whereas plain nlohmann::json
        // sorts them by name and would make the order check below meaningless.
        const nlohmann::ordered_json body = LastBody("/datas/courseDataSettlement");
        std::vector<std::string> keys;
        for (const auto& [key, value] : body.items())
            keys.push_back(key);
        EXPECT_EQ(keys, KEYS);
        EXPECT_FLOAT_EQ(body["watt"].get<float>(), c.watt);
        EXPECT_FLOAT_EQ(body["heartRate"].get<float>(), c.heartRate);
        EXPECT_FLOAT_EQ(body["averageVelocity"].get<float>(), c.averageVelocity);
        EXPECT_FLOAT_EQ(body["drag"].get<float>(), c.drag);
        EXPECT_FLOAT_EQ(body["maxAverageVelocity"].get<float>(), c.maxAverageVelocity);
        EXPECT_FLOAT_EQ(body["maxHeartRate"].get<float>(), c.maxHeartRate);
        EXPECT_EQ(body["unlockPath"], "0");
        EXPECT_EQ(body["roleId"], ROLE_ID);
        EXPECT_EQ(body["ticks"], ticks);
        EXPECT_EQ(body["model"], static_cast<int>(GameType::Course));
        EXPECT_EQ(body["datas"].size(), c.samples.size());
        if (!c.samples.empty()) {
            EXPECT_EQ(body["datas"][0].begin().key(), "rate") << "samples keep their own key order";
        }
    }
}

TEST_F(DataHandlerCourseResultsTest, AnUploadRefreshesStatisticsRoleAndGradeMapInTurnBeforeTheCallback) {
    struct Case {
        const char* what;
        bool isRefused;
    };
    // The accepted round has to come first: the refused one checks that the record, the statistics
    // and the grade map left by it are still held.
    for (const Case c : {Case{"accepted", false}, Case{"refused by the envelope", true}}) {
        SCOPED_TRACE(c.what);
        if (c.isRefused)
            ServeFailure("POST", "/datas/courseDataSettlement");
        // The log already holds earlier requests, so its length is taken as the starting point and
        // only what this upload causes is compared.
        const std::size_t first = server->Requests().All().size();
        // The refused round uses a tick value one higher, so it is a separate ride and not a
        // repeat of the one just accepted.
        const std::optional<::NotifiedData> got = Settle(Samples({4, 6}), RIDE_END_TICKS + (c.isRefused ? 1 : 0));
        const std::vector<std::string> accepted = {GamePath("/datas/courseDataSettlement"),
                                                   GamePath("/datas/index/10001"), GamePath("/role"),
                                                   GamePath("/game/getQualifyingMap")};
        // A refusal is a failure like a lost transfer: it reaches the error callback, nothing follows it.
        EXPECT_EQ(PathsSince(first),
                  c.isRefused ? std::vector<std::string>{GamePath("/datas/courseDataSettlement")} : accepted);
        EXPECT_EQ(got.has_value(), !c.isRefused) << "a refusal carries no record";
        EXPECT_EQ(hub->NotifiedData().RoleId(), ROLE_ID) << "the record of the accepted upload stays";
        ASSERT_NE(hub->UserStatistics(), nullptr);
        ASSERT_NE(hub->GradeMatch(), nullptr);
    }
}

TEST_F(DataHandlerCourseResultsTest, AFreeRideUploadFetchesStatisticsRoleAndGradeMapAgainBeforeItsCallback) {
    RideResultUpload::Ride ride;
    ride.pathID = 101;
    ride.comment = "S";
    ride.duration = 60;
    ride.distance = 400;
    ride.datas = Samples({4, 6});
    ride.ticks = RIDE_END_TICKS + 7;
    const std::size_t first = server->Requests().All().size();
    bool isCalledBack = false;
    // Send is not given a hub, yet the same three fetches must follow the upload. The paths are
    // read as soon as the callback has run, so a fetch that started only after the callback could
    // be absent and fail the comparison.
    RideResultUpload::Send(ride, [&](const ::NotifiedData*) { isCalledBack = true; }, {});
    ASSERT_TRUE(PumpUntil([&] { return isCalledBack; }, WAIT_BOUND));
    EXPECT_EQ(PathsSince(first),
              (std::vector<std::string>{GamePath("/datas/courseDataSettlement"), GamePath("/datas/index/10001"),
                                        GamePath("/role"), GamePath("/game/getQualifyingMap")}));
}

TEST_F(DataHandlerCourseResultsTest, AnUploadThatFailsInTransportReachesOnlyTheErrorCallback) {
    // The fault is permanent because an upload may be attempted more than once; a single 503 could
    // let a later attempt succeed, and the error callback would not come.
    server->Faults().Set(GamePath("/datas/courseDataSettlement"), standin::Fault::Status(503),
                         standin::FaultRepeat::Always());
    std::vector<std::string> errors;
    bool isCalledBack = false;
    hub->SetCourseRating(
        101, 1, "S", 1, 1, 1, 1, 1, 1, 0, Samples({1}), GameType::Course, 0, "", RIDE_END_TICKS,
        [&](const ::NotifiedData*) { isCalledBack = true; }, [&](const std::string& text) { errors.push_back(text); });
    ASSERT_TRUE(PumpUntil([&] { return !errors.empty(); }, WAIT_BOUND));
    EXPECT_FALSE(isCalledBack);
    EXPECT_EQ(SentTo("/datas/index/10001"), 0u) << "no follow-up after a transport failure";
}

// A result the server never took stays in the data folder and goes again, as it stands, at the
// next load of the rider's data; a copy of a ride the server already took is stored once.
TEST_F(DataHandlerCourseResultsTest, AResultWithoutAnAnswerIsKeptAndSentAgainAtTheNextLoadAndStoredOnce) {
    // Counts the role's rows in the server's own database, which shows what was really stored
    // rather than what the client believes. A failed query or an unreadable number gives -1, so it
    // cannot pass for a count of 0.
    const auto storedRides = [this] {
        auto rows = server->Data().Query("SELECT COUNT(*) FROM course_settles WHERE roleId = ?", {ROLE_ID});
        return rows ? standin::Database::Integer((*rows)[0][0]).value_or(-1) : -1;
    };
    server->Faults().Set(GamePath("/datas/courseDataSettlement"), standin::Fault::Status(503),
                         standin::FaultRepeat::Always());
    bool isRefused = false;
    hub->SetCourseRating(
        101, 1, "S", 1, 1, 1, 1, 1, 1, 0, Samples({1}), GameType::Course, 0, "", RIDE_END_TICKS,
        [](const ::NotifiedData*) {}, [&](const std::string&) { isRefused = true; });
    ASSERT_TRUE(PumpUntil([&] { return isRefused; }, WAIT_BOUND));
    // The error callback has run by now, and the ride must already be in the folder under its
    // original tick value with nothing stored on the server.
    std::vector<PendingResults::Pending> kept = PendingResults::Of(ROLE_ID);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].ticks, RIDE_END_TICKS);
    EXPECT_EQ(storedRides(), 0);

    server->Faults().ClearAll();
    // Both callbacks call done, because only the end of the load matters here, not its outcome.
    // The kept ride is sent as part of this load, now that the fault is gone.
    Answered([this](auto done) { hub->LoadData([done] { done(); }, [done](const std::string&) { done(); }); });
    ASSERT_TRUE(PumpUntil([] { return PendingResults::Of(ROLE_ID).empty(); }, WAIT_BOUND));
    EXPECT_EQ(LastBody("/datas/courseDataSettlement")["ticks"], RIDE_END_TICKS) << "the same identity";
    EXPECT_EQ(storedRides(), 1);

    // The server took the ride but its answer was lost: the kept copy goes again and counts once.
    ASSERT_TRUE(PendingResults::Keep(ROLE_ID, RIDE_END_TICKS, PendingResults::Kind::Ride,
                                     LastBody("/datas/courseDataSettlement").dump()));
    Answered([this](auto done) { hub->LoadData([done] { done(); }, [done](const std::string&) { done(); }); });
    ASSERT_TRUE(PumpUntil([] { return PendingResults::Of(ROLE_ID).empty(); }, WAIT_BOUND));
    // The copy put back above has the tick value of a stored ride, so the server answers it
    // without adding a row: the folder empties and the count stays at 1.
    EXPECT_EQ(storedRides(), 1);
}

// Only a server's answer ends the keeping: a kept ride whose resend fails in transport, or whose
// reply cannot be read, stays kept for the next start; one the server refuses is let go.
TEST_F(DataHandlerCourseResultsTest, AKeptResultIsForgottenOnlyWhenTheServerAnswersItsResend) {
    // One way for a resend to end. A fault set on the path leaves the client without a readable
    // answer, so the ride stays; without a fault the server sends a refusal, which is an answer
    // and ends the keeping.
    struct Case {
        const char* what;
        std::optional<standin::Fault> fault;
        bool isKept;
    };
    const Case CASES[] = {
        {"a failed transfer", standin::Fault::Status(503), true},
        {"a reply cut short", standin::Fault::Truncate(), true},
        {"a refusal", std::nullopt, false},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(PendingResults::Keep(ROLE_ID, RIDE_END_TICKS, PendingResults::Kind::Ride,
                                         nlohmann::json{{"roleId", ROLE_ID}, {"ticks", RIDE_END_TICKS}}.dump()));
        if (c.fault)
            server->Faults().Set(GamePath("/datas/courseDataSettlement"), *c.fault, standin::FaultRepeat::Always());
        else
            ServeFailure("POST", "/datas/courseDataSettlement");
        const std::size_t sent = SentTo("/datas/courseDataSettlement");
        // The client's requests go one at a time in order, so the load ends after the resend's answer.
        Answered([this](auto done) { hub->LoadData([done] { done(); }, [done](const std::string&) { done(); }); });
        // Checked as greater, not as exactly one more, because a failing transfer may be attempted
        // several times within one load.
        EXPECT_GT(SentTo("/datas/courseDataSettlement"), sent);
        EXPECT_EQ(PendingResults::Of(ROLE_ID).size(), c.isKept ? 1u : 0u);
        server->Faults().ClearAll();
        // Rows that leave the ride in the folder would otherwise hand it to the next row, whose
        // count has to start from an empty folder.
        for (const PendingResults::Pending& left : PendingResults::Of(ROLE_ID))
            PendingResults::Forget(left.file);
    }
}

TEST_F(DataHandlerCourseResultsTest, AKeptResultDamagedOnDiskIsSetAsideNotSent) {
    const std::string whole = nlohmann::json{{"roleId", ROLE_ID}, {"ticks", RIDE_END_TICKS}}.dump();
    // Three kinds of damage: a JSON text cut in half, bytes that are not JSON at all, and valid
    // JSON that is an array where an object is needed. The last shows that parsing successfully is
    // not enough for a copy to be sent.
    for (const std::string& damaged :
         {whole.substr(0, whole.size() / 2), std::string("\x01\xff garbage"), std::string("[1]")}) {
        SCOPED_TRACE(damaged);
        Result<std::filesystem::path> kept =
            PendingResults::Keep(ROLE_ID, RIDE_END_TICKS, PendingResults::Kind::Ride, damaged);
        ASSERT_TRUE(kept);
        const std::size_t sent = SentTo("/datas/courseDataSettlement");
        Answered([this](auto done) { hub->LoadData([done] { done(); }, [done](const std::string&) { done(); }); });
        EXPECT_EQ(SentTo("/datas/courseDataSettlement"), sent);
        EXPECT_TRUE(PendingResults::Of(ROLE_ID).empty());
        std::filesystem::path aside = *kept;
        // The += operator appends to the file name itself, while /= would add a new path
        // component. The copy set aside thus sits in the same folder under its old name plus the
        // suffix, where Of no longer lists it.
        aside += ".damaged";
        EXPECT_TRUE(std::filesystem::exists(aside)) << "the damaged copy is kept beside, not lost";
        // Removed so that the existence check of the next round cannot be met by a file left from
        // this one.
        std::filesystem::remove(aside);
    }
}

// The FTP result is kept like a ride's until the account server answers; the newest value
// replaces an older kept one, and the next load sends it and makes it the account's.
TEST_F(DataHandlerCourseResultsTest, AnFtpWithoutAnAnswerIsKeptNewestFirstAndSentAgainAtTheNextLoad) {
    const std::string ftpPath = standin::StandinServer::AccountPath("/quenlo");
    server->Faults().Set(ftpPath, standin::Fault::Status(503), standin::FaultRepeat::Always());
    // Two failures in a row: 180 is kept first, then 215.5 takes its place. Each round waits for
    // its error before the next begins, so the order in which the values are kept is certain.
    // Unlike rides, which are told apart by their ticks, the role keeps one FTP result.
    for (const float ftp : {180.0f, 215.5f}) {
        std::optional<std::string> error;
        hub->SetFTPResult(
            ftp, [](const std::string&) {}, [&](const std::string& text) { error = text; });
        ASSERT_TRUE(PumpUntil([&] { return error.has_value(); }, WAIT_BOUND));
    }
    std::vector<PendingResults::Pending> kept = PendingResults::Of(ROLE_ID);
    ASSERT_EQ(kept.size(), 1u) << "one FTP a role, the newest";
    EXPECT_EQ(kept[0].kind, PendingResults::Kind::Ftp);

    server->Faults().ClearAll();
    server->AccountApi().Add("PATCH", "/quenlo",
                             [](const standin::ApiRequest&) { return standin::ZumiroData::Ok("stored"); });
    const std::size_t sent = server->Requests().ForPath(ftpPath).size();
    Answered([this](auto done) { hub->LoadData([done] { done(); }, [done](const std::string&) { done(); }); });
    const std::vector<standin::RecordedRequest> patches = server->Requests().ForPath(ftpPath);
    // Exactly one more request: had the older value been kept as well, the load would have sent
    // two.
    ASSERT_EQ(patches.size(), sent + 1);
    EXPECT_DOUBLE_EQ(nlohmann::json::parse(patches.back().body)["ftp"].get<double>(), 215.5);
    EXPECT_TRUE(PendingResults::Of(ROLE_ID).empty());
    ASSERT_NE(AccountManager::Instance()->Current(), nullptr);
    // The current account takes over the value once the resend is answered, so a result kept
    // through a failure ends in the same state as one stored at the first try.
    EXPECT_FLOAT_EQ(AccountManager::Instance()->Current()->ftp, 215.5f);
}

// The server recognises a ride by its tick value. SS is stored first, SSS+ arrives with the same
// ticks and is ignored although it is higher, and A comes with new ticks. The best grade therefore
// stays SS while the latest becomes A.
TEST_F(DataHandlerCourseResultsTest, ARetriedUploadOfTheSameRideChangesTheStoredGradeOnlyOnce) {
    Settle(Samples({5}), RIDE_END_TICKS, "SS");
    Settle(Samples({5}), RIDE_END_TICKS, "SSS+"); // the same ride end: a retry
    Settle(Samples({5}), RIDE_END_TICKS + 1, "A");
    // This overload fetches the ratings from the server, while the two calls below read the
    // fetched list by route. Without the fetch they would not show what the server stored.
    Answered([this](auto done) { hub->GetCourseRating([done](bool) { done(); }, {}); });
    EXPECT_EQ(hub->GetCourseRating(101, GameType::Course), "SS");
    EXPECT_EQ(hub->GetCourseLatestRating(101, GameType::Course), "A");
}

TEST_F(DataHandlerCourseResultsTest, AGradeReplacesTheBestOnlyWhenItRanksStrictlyHigher) {
    struct Case {
        const char* what;
        std::int64_t path;
        const char* grade;
        const char* best;
        const char* latest;
    };
    // The rows run in order on one list and build on each other. Route 103 gets a and then A: the
    // rank is equal, so the best keeps its first spelling while the latest changes. Route 104 gets
    // xyz, which has no rank, and then E, which replaces it because a ranked grade counts as
    // higher than an unranked one.
    const Case CASES[] = {
        {"lower than the best S", 101, "A+", "S", "A+"},
        {"higher than the best B", 102, "SS+", "SS+", "SS+"},
        {"equal rank in another case", 103, "a", "a", "a"},
        {"equal rank in another case, again", 103, "A", "a", "A"},
        {"a new route with an unranked text", 104, "xyz", "xyz", "xyz"},
        {"unranked after a ranked one", 104, "E", "E", "E"},
    };
    Answered([this](auto done) { hub->GetCourseRating([done](bool) { done(); }, {}); });
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        hub->UpdateCourseRating(c.path, c.grade);
        EXPECT_EQ(hub->GetCourseRating(c.path, GameType::Course), c.best);
        EXPECT_EQ(hub->GetCourseLatestRating(c.path, GameType::Course), c.latest);
    }
    hub->Clear();
    EXPECT_EQ(hub->GetCourseRating(101, GameType::Course), "");
    // Clear has dropped the list, so this update finds none to change and has to create it before
    // it can add the route.
    hub->UpdateCourseRating(105, "B");
    EXPECT_EQ(hub->GetCourseRating(105, GameType::Course), "B") << "a hub without a list starts one";
}

TEST_F(DataHandlerCourseResultsTest, APlanIsCreatedFetchedAgainAndDeletedWithItsHistory) {
    std::string createdName;
    Answered([&](auto done) {
        hub->CreatCourseGroup("7天入门计划",
                              [&, done](bool success, const std::string&, const ::CourseGroupData* plan) {
                                  EXPECT_TRUE(success);
                                  if (plan)
                                      createdName = plan->CourseName();
                                  done();
                              },
                              {});
    });
    EXPECT_EQ(createdName, "7天入门计划");
    EXPECT_EQ(LastBody("/courses/generateMyCourse"),
              (nlohmann::ordered_json{{"courseName", "7天入门计划"}, {"roleId", ROLE_ID}}));
    // The plan is fetched again rather than taken from the creation's callback, which proves that
    // the server kept the name.
    Answered([this](auto done) { hub->GetMyCourseGroup([done](bool) { done(); }, {}); });
    ASSERT_NE(hub->CourseGroupData(), nullptr);
    EXPECT_EQ(hub->CourseGroupData()->CourseName(), "7天入门计划") << "kept by the server";

    const std::size_t first = server->Requests().All().size();
    bool deleted = false;
    Answered([&](auto done) {
        hub->DeleteCourseGroup(
            [&, done](bool success, const std::string&) {
                deleted = success;
                done();
            },
            {});
    });
    EXPECT_TRUE(deleted);
    // The deletion is followed by a fetch of the plan and of its history, in that order. The
    // plan's fetch leaves the hub with a null plan, while the history's fetch still yields a
    // report object, so callers cannot take one as a sign of the other.
    EXPECT_EQ(PathsSince(first),
              (std::vector<std::string>{GamePath("/courses/deleteMyCourse"), GamePath("/courses/getMyCourse/10001"),
                                        GamePath("/courses/getHistoryIsComplete/10001")}));
    EXPECT_EQ(hub->CourseGroupData(), nullptr);
    EXPECT_NE(hub->CourseReportData(), nullptr);
}

TEST_F(DataHandlerCourseResultsTest, ARefusedPlanCancellationAnswersAtOnceAndKeepsThePlan) {
    // A plan must be held before the refusal, otherwise the final check that it survived would
    // have nothing to look at.
    Answered([this](auto done) { hub->GetMyCourseGroup([done](bool) { done(); }, {}); });
    ServeFailure("DELETE", "/courses/deleteMyCourse");
    const std::size_t first = server->Requests().All().size();
    std::optional<std::pair<bool, std::string>> answer;
    hub->DeleteCourseGroup([&](bool success, const std::string& message) { answer.emplace(success, message); }, {});
    ASSERT_TRUE(PumpUntil([&] { return answer.has_value(); }, WAIT_BOUND));
    EXPECT_FALSE(answer->first);
    EXPECT_EQ(answer->second, "refused by the test") << "the reason shown to the rider";
    EXPECT_EQ(PathsSince(first), std::vector<std::string>{GamePath("/courses/deleteMyCourse")}) << "nothing fetched";
    ASSERT_NE(hub->CourseGroupData(), nullptr);
}

TEST_F(DataHandlerCourseResultsTest, ARefusedPlanCreationCallsBackWithThePlanHeldBefore) {
    Answered([this](auto done) { hub->GetMyCourseGroup([done](bool) { done(); }, {}); });
    ServeFailure("POST", "/courses/generateMyCourse");
    std::string heldName;
    // Starts as true so that only a callback reporting failure can turn it; a callback that never
    // ran would not pass as a refusal.
    bool answer = true;
    Answered([&](auto done) {
        hub->CreatCourseGroup("新计划",
                              [&, done](bool success, const std::string&, const ::CourseGroupData* plan) {
                                  answer = success;
                                  heldName = plan ? plan->CourseName() : "";
                                  done();
                              },
                              {});
    });
    EXPECT_FALSE(answer);
    // This is the plan fetched at the start, not the name just asked for: on a refusal the
    // callback gets the hub's current plan, so a non-null plan alone does not mean that the
    // creation worked.
    EXPECT_EQ(heldName, "21天燃脂计划");
}

TEST_F(DataHandlerCourseResultsTest, APlanRideMayStartWhenTheEnvelopeSucceedsWhateverItsFlag) {
    std::string reason;
    auto available = [this, &reason](std::int32_t day, std::int32_t courseNumber) {
        std::optional<bool> answer;
        hub->GetCourseAvailable(day, courseNumber,
                                [&](bool success, const std::string& message) {
                                    answer = success;
                                    reason = message;
                                },
                                {});
        EXPECT_TRUE(PumpUntil([&] { return answer.has_value(); }, WAIT_BOUND));
        // A call that got no answer counts as available, so the checks that expect false cannot
        // pass merely because nothing came back.
        return answer.value_or(true);
    };
    EXPECT_TRUE(available(1, 2)) << "not ridden yet";
    EXPECT_FALSE(available(1, 1)) << "done: the server refuses";
    EXPECT_EQ(reason, "今天的课程已完成");
    EXPECT_FALSE(available(9, 1)) << "no such ride";

    bool isDone = false;
    // Uploads ride 2 of day 1, the one found available above, so that the server marks it done and
    // the same question is then refused.
    hub->SetCourseDIYRating(1002, 0, 3600, 2, 1, "", 100, 600, 3000, 80, 10, 1, 0, Samples({6}), GameType::DiyCourse, 0,
                            RIDE_END_TICKS, [&](const ::NotifiedData*) { isDone = true; }, {});
    ASSERT_TRUE(PumpUntil([&] { return isDone; }, WAIT_BOUND));
    const nlohmann::ordered_json body = LastBody("/datas/myCourseDataSettlement");
    std::vector<std::string> tail;
    for (const auto& [key, value] : body.items())
        tail.push_back(key);
    ASSERT_GE(tail.size(), 3u);
    // Only the last three keys are compared; the length check before it keeps the iterator
    // arithmetic within the vector.
    EXPECT_EQ(std::vector<std::string>(tail.end() - 3, tail.end()),
              (std::vector<std::string>{"courseNo", "day", "mapDuring"}));
    EXPECT_EQ(body["roomId"], "");
    EXPECT_FALSE(available(1, 2)) << "the upload marked it done";

    // A server may leave the flag false or out: the envelope's success alone answers.
    for (const nlohmann::ordered_json& flag : {nlohmann::ordered_json(false), nlohmann::ordered_json()}) {
        SCOPED_TRACE(flag.dump());
        Serve("POST", "/courses/checkMyCourse", flag);
        EXPECT_TRUE(available(1, 2));
    }
    ASSERT_NE(hub->CourseGroupData(), nullptr) << "the follow-up fetched the plan";
    // Indexes count from zero while days and rides count from one, so ride 2 of day 1 is element 1
    // of the route in element 0.
    EXPECT_TRUE(hub->CourseGroupData()->CourseModel()[0].Route()[1].CompleteFlag());
}

TEST_F(DataHandlerCourseResultsTest, TheFtpValueCountsAsStoredOnlyWhenTheReplyStatusSaysSo) {
    struct Case {
        const char* what;
        int status;
        bool isStored;
    };
    for (const Case c : {Case{"status 1", standin::ZumiroData::SUCCESS, true},
                         Case{"status 0 in an HTTP 200", standin::ZumiroData::FAILURE, false}}) {
        SCOPED_TRACE(c.what);
        // The case is captured by value because the handler stays registered on the server after
        // the loop variable is gone. Adding the same route again in the second round has to take
        // the place of the first handler.
        server->AccountApi().Add("PATCH", "/quenlo", [c](const standin::ApiRequest&) {
            return c.status == standin::ZumiroData::SUCCESS ? standin::ZumiroData::Ok("stored")
                                                            : standin::ZumiroData::Fail();
        });
        std::optional<std::string> stored;
        std::optional<std::string> error;
        hub->SetFTPResult(
            215.5f, [&](const std::string& text) { stored = text; }, [&](const std::string& text) { error = text; });
        ASSERT_TRUE(PumpUntil([&] { return stored || error; }, WAIT_BOUND));
        EXPECT_EQ(stored.has_value(), c.isStored);
        EXPECT_EQ(error.has_value(), !c.isStored);
        if (c.isStored) {
            EXPECT_EQ(*stored, "stored");
        }
    }
    const std::vector<standin::RecordedRequest> sent =
        server->Requests().ForPath(standin::StandinServer::AccountPath("/quenlo"));
    ASSERT_FALSE(sent.empty());
    // The value 215.5 has an exact binary form, so it passes from float through JSON to double
    // unchanged and can be compared as a double.
    EXPECT_DOUBLE_EQ(nlohmann::json::parse(sent.back().body)["ftp"].get<double>(), 215.5);
}

TEST_F(DataHandlerCourseResultsTest, RecordedRidersOfAnUnknownRouteAnswerFalseWithoutARequest) {
    std::optional<bool> answer;
    hub->GetNPC(GameType::Course, 424242, [&](bool success) { answer = success; });
    // There is no pumping before this check: for an id that cannot be resolved, the callback runs
    // inside GetNPC itself, before the call returns.
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(*answer);
    EXPECT_EQ(SentTo("/datas/getShowData"), 0u);
}

TEST_F(DataHandlerCourseResultsTest, RecordedRidersOfAGamesRouteAreFetchedWithTheirDistances) {
    ConfigManager& store = ConfigManager::Initialize();
    store.SetAssets(std::make_unique<TestAssets>(std::make_shared<TestAssets::Shared>()));
    // The table is what lets the hub turn the game's id 1001 into the route 101 seen in the
    // request body; it has to be stored before GetNPC is called.
    store.StoreTable(1, Envelope(ReadConfigFixture("match.json")));
    Serve("POST", "/datas/getShowData",
          nlohmann::ordered_json::array(
              {{{"id", "1"},
                {"userName", "晨风"},
                {"equipments", "1501,1101"},
                {"datas", {{{"speed", 5.0}, {"timer", 1.0}}, {{"speed", 7.5}, {"timer", 2.0}}}}}}));
    std::optional<bool> answer;
    hub->GetNPC(GameType::Course, 1001, [&](bool success) { answer = success; });
    ASSERT_TRUE(PumpUntil([&] { return answer.has_value(); }, WAIT_BOUND));
    EXPECT_TRUE(*answer);
    EXPECT_EQ(LastBody("/datas/getShowData"), (nlohmann::ordered_json{{"model", 1}, {"routeId", 101}}));
    ASSERT_NE(hub->NPC(), nullptr);
    ASSERT_EQ(hub->NPC()->size(), 1u);
    // The two samples lie one second apart, and the expected distance is the sum of their speeds
    // over those seconds: 5.0 + 7.5 = 12.5. The served reply holds no total, so the client has to
    // work it out.
    EXPECT_FLOAT_EQ(hub->NPC()->front().totalDistance, 12.5f);
}

} // namespace
