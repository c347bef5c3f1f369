/*
 * Feeds malformed replies to the data hub and checks that the caller still hears of the failure. A
 * table row pairs a route and a payload with an operation, which folds the callback of its request
 * into one bool. Run serves the payload, starts the operation and pumps until that bool arrives.
 * One hub serves all rows of the table, so its caches are checked once, after the last row. The
 * other tests cover ids that match nothing and replies that cannot be read at all.
 */
#include <functional>

#include <gtest/gtest.h>

#include "server/DataHubTest.h"
#include "standin/Envelopes.h"
#include "support/LogCapture.h"
#include "support/UnreadableReplies.h"

namespace {

class DataHandlerBadRepliesTest : public DataHubTest {
protected:
    // Starts an operation whose answer says whether the caller got its failure or empty answer.
    using Operation = std::function<void(DataHandler&, std::function<void(bool isFailedOrEmpty)>)>;

    // Serves data as the payload of a successful envelope, runs the operation to its answer.
    std::optional<bool> Run(const std::string& method, const std::string& path, const char* payloadText,
                            const Operation& operation) {
        // The payload must be well-formed JSON, since parse throws otherwise. What is wrong with
        // it is the type or range of a member.
        const nlohmann::ordered_json payload = nlohmann::ordered_json::parse(payloadText);
        Serve(method, path, payload);
        // The optional keeps "no answer in time" apart from an answer of false: after a timeout it
        // stays empty and the caller's ASSERT ends the test.
        std::optional<bool> answer;
        operation(*hub, [&answer](bool isFailedOrEmpty) { answer = isFailedOrEmpty; });
        EXPECT_TRUE(PumpUntil([&] { return answer.has_value(); }, WAIT_BOUND));
        return answer;
    }
};

TEST_F(DataHandlerBadRepliesTest, AReplyWithABadMemberGivesTheCallerItsFailureAndNamesTheMember) {
    struct Case {
        const char* what;
        const char* method;
        const char* path;
        const char* data;
        const char* member; // as the log line names it
        Operation operation;
    };
    // Where a callback passes both a flag and a pointer, the operation answers true only if the
    // flag is false and the pointer null, so a failure that still hands over data does not pass.
    const Case CASES[] = {
        {"a count that is a text", "GET", "/dynamic/list", R"([{"id": 1, "likeNum": "many"}])",
         "FriendMomentData.likeNum",
         [](DataHandler& handler, auto answer) {
             handler.GetFriendMomentList([answer](bool success, const auto* list) { answer(!success && !list); }, {});
         }},
        {"a list that is no list", "POST", "/friend/friendDetails", R"({"id": 10003, "dynamicList": {}})",
         "FriendDetailsData.dynamicList",
         [](DataHandler& handler, auto answer) {
             // The reply holds an empty object where a list belongs, and it must not pass for an
             // empty list.
             handler.GetFriendDetails(10003, [answer](const FriendDetailsData* details) { answer(!details); }, {});
         }},
        {"a second that is a text", "POST", "/barrage/list", R"([{"coursesId": "1", "second": "late"}])",
         "BulletData.second",
         [](DataHandler& handler, auto answer) {
             handler.GetBullets(1, 0, 60, [answer](bool success, const auto* list) { answer(!success && !list); });
         }},
        {"an item id that is a number", "POST", "/career/save", R"({"equipmentId": 1103})", "CareerReward.equipmentId",
         [](DataHandler& handler, auto answer) {
             // The id is sent as the text "1103" and comes back as the number 1103, which counts
             // as unreadable and is not converted.
             handler.UpdateCareerData(12, "1103", [answer](bool success, const std::string&) { answer(!success); }, {});
         }},
        {"a level out of range", "POST", "/datas/courseDataSettlement", R"({"level": 1000000000000})",
         "NotifiedData.level",
         [](DataHandler& handler, auto answer) {
             // An unreadable reply is a failure of the upload, which the rider may retry.
             handler.SetCourseRating(
                 101, 0, "A", 1, 1, 1, 1, 1, 1, 0, {}, GameType::Course, 0, "", 1,
                 [answer](const ::NotifiedData*) { answer(false); }, [answer](const std::string&) { answer(true); });
         }},
        {"a plan time that is a text", "POST", "/courses/generateMyCourse",
         R"({"courseName": null, "remainTime": "soon"})", "CourseGroupData.remainTime",
         [](DataHandler& handler, auto answer) {
             // The payload has a null name as well as a textual time, and the expected log line
             // names only the time.
             handler.CreatCourseGroup(
                 "x", [answer](bool success, const std::string&, const auto* plan) { answer(!success && !plan); }, {});
         }},
        {"rankings that are no list", "POST", "/rank", R"({"rows": []})", "data",
         [](DataHandler& handler, auto answer) {
             // Here the payload itself has the wrong shape, an object in place of the list, so the
             // log names the envelope's "data" and not a member of a row.
             handler.GetRankData(1, 1, [answer](const auto* rows) { answer(!rows); }, {});
         }},
        {"a friend id that is a text", "GET", "/friend/list", R"([{"id": "ten"}])", "FriendData.id",
         [](DataHandler& handler, auto answer) {
             handler.GetFriendList([answer](bool success) { answer(!success); }, {});
         }},
        {"a moment without its kind", "POST", "/dynamic/like/", R"({"id": 1, "dynamicType": [1]})",
         "FriendMomentData.dynamicType",
         [](DataHandler& handler, auto answer) {
             // The reply carries the same id as the moment sent, so the bad dynamicType is what
             // makes it fail.
             FriendMomentData moment;
             moment.id = 1;
             handler.LikeMoment(
                 moment, [answer](bool success, const std::string&, const auto* liked) { answer(!success && !liked); });
         }},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // A fresh capture for each row keeps a line logged for an earlier row from satisfying this
        // one.
        LogCapture log;
        const std::optional<bool> answer = Run(c.method, c.path, c.data, c.operation);
        ASSERT_TRUE(answer.has_value());
        EXPECT_TRUE(*answer);
        EXPECT_GE(log.CountContaining(c.member), 1) << "one line names the member";
    }
    // Friends, settlement and course plan each had a bad reply above, so a value left by any of
    // them would show here.
    EXPECT_TRUE(hub->FriendList().empty()) << "nothing of a bad reply reaches a cache";
    EXPECT_EQ(hub->NotifiedData().Level(), 0);
    EXPECT_EQ(hub->CourseGroupData(), nullptr);
}

TEST_F(DataHandlerBadRepliesTest, IdsThatNameNothingGiveTheFailureOrTheEmptyAnswer) {
    std::optional<bool> liked;
    FriendMomentData missing;
    missing.id = 987654;
    // The answer becomes true if either the flag or a record arrives, so the check below demands
    // that both are absent.
    hub->LikeMoment(
        missing, [&](bool success, const std::string&, const FriendMomentData* record) { liked = success || record; });
    std::optional<bool> claimed;
    hub->UpdateCareerData(77, "1", [&](bool success, const std::string&) { claimed = success; }, {});
    std::optional<bool> asked;
    ::UserDataByName nobody;
    nobody.id = 987654;
    hub->SendFriendApply(nobody, [&](bool success, const std::string&, std::int64_t) { asked = success; });
    // The three requests run side by side. The condition asks whether each optional is filled and
    // not what it holds, so answers of false end the wait as well.
    ASSERT_TRUE(PumpUntil([&] { return liked && claimed && asked; }, WAIT_BOUND));
    EXPECT_FALSE(*liked);
    EXPECT_FALSE(*claimed);
    EXPECT_FALSE(*asked);
}

TEST_F(DataHandlerBadRepliesTest, AnUnreadableFtpReplyStillReachesTheErrorCallback) {
    for (const UnreadableReply& bad : UNREADABLE_REPLIES) {
        SCOPED_TRACE(bad.what);
        // Captures a copy of the entry, so the handler does not depend on the loop variable. The
        // reply is built anew for each request.
        server->AccountApi().AddRaw("PATCH", "/quenlo", [bad](const standin::ApiRequest&) { return bad.Reply(); });
        bool isStored = false;
        std::optional<std::string> error;
        hub->SetFTPResult(
            180, [&](const std::string&) { isStored = true; }, [&](const std::string& text) { error = text; });
        // Waits for the error alone, so a reply taken for a success would run into the time limit
        // and fail here.
        ASSERT_TRUE(PumpUntil([&] { return error.has_value(); }, WAIT_BOUND));
        EXPECT_FALSE(isStored);
    }
}

} // namespace
