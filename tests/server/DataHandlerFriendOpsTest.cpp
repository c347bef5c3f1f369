#include <algorithm>

#include <gtest/gtest.h>

#include "server/DataHubTest.h"
#include "standin/Envelopes.h"
#include "standin/FriendRoutes.h"
#include "standin/RiderRecords.h"
#include "support/LogCapture.h"
#include "transport/Request.h"

namespace {

constexpr std::int64_t APPLICANT = 10005;

class DataHandlerFriendOpsTest : public DataHubTest {
protected:
    // Both events are static members of DataHandler, so they are not tied to one hub. The handlers
    // capture this and may run during any later pump, including the fetches that a test uses only
    // as preparation.
    DataHandlerFriendOpsTest() {
        subscriptions.Add(DataHandler::onFriendListUpdated.Subscribe([this] { events.push_back("friends"); }));
        subscriptions.Add(DataHandler::onFriendApplyListUpdated.Subscribe([this] { events.push_back("applies"); }));
    }
    // Waits for the first list before asking for the second. The clear comes last because a fetch
    // raises list events too, and those would otherwise be counted as the result of the operation
    // under test.
    void FetchLists() {
        Answered([this](auto done) { hub->GetFriendList([done](bool) { done(); }, {}); });
        Answered([this](auto done) { hub->GetFriendApplyList([done](bool) { done(); }, {}); });
        events.clear();
    }
    // Reduces records to their ids in list order, so one comparison covers membership, order and
    // duplicates.
    static std::vector<std::int64_t> Roles(const std::vector<FriendData>& list) {
        std::vector<std::int64_t> roles;
        for (const FriendData& entry : list)
            roles.push_back(entry.RoleID());
        return roles;
    }
    // Returns the names handed to the callback. The success flag is ignored, so a failed search
    // and one without a match both give an empty vector; the hub's own copy of the result is read
    // through UserDataByName().
    std::vector<std::string> Search(const std::string& name) {
        std::vector<std::string> names;
        Answered([&](auto done) {
            hub->GetUserListByName(name, [&, done](bool, const std::vector<::UserDataByName>& found) {
                for (const ::UserDataByName& user : found)
                    names.push_back(user.userName);
                done();
            });
        });
        return names;
    }
    // isNew is 0 here, so the new mark expected after an acceptance cannot have been copied from
    // this record.
    static nlohmann::ordered_json Applicant() {
        return {{"id", APPLICANT}, {"userId", APPLICANT}, {"userName", "远山"},
                {"isNew", 0},      {"state", "空闲"},     {"expire", 0}};
    }

    // Declared before subscriptions and therefore destroyed after it: the handlers write into this
    // vector.
    std::vector<std::string> events;
    SubscriptionSet subscriptions;
};

// The order of the cases matters. The refused case expects the last friend to be somebody else,
// which would no longer hold once the accepted case had appended the applicant to the friends.
TEST_F(DataHandlerFriendOpsTest, AnAnsweredApplicationLeavesTheListAndAnAcceptedOneJoinsTheFriendsAsNew) {
    struct Case {
        const char* what;
        std::int32_t operate;
        std::vector<std::string> events;
    };
    const Case CASES[] = {
        {"refused", Request::REFUES, {"applies"}},
        {"accepted", Request::AGREE, {"applies", "friends"}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // Stored anew in each pass, because the answer given in the pass before removed the
        // application on the server as well.
        ASSERT_TRUE(standin::RiderRecords(server->Data())
                        .Put("friendApplies", ROLE_ID, nlohmann::ordered_json::array({Applicant()})));
        FetchLists();
        std::vector<FriendData>& friends = hub->FriendList();
        // The address of the cached vector, compared after the operation: the hub must change the
        // list in place, so that references such as friends stay valid.
        const std::vector<FriendData>* identity = &friends;
        // Part of the wait condition below, so an unexpected callback ends the wait and fails the
        // next check at once instead of using up WAIT_BOUND.
        bool isCalledBack = false;
        hub->OpFriendApply(APPLICANT, c.operate, [&](bool) { isCalledBack = true; });
        // Success calls nothing back: the list events, raised together, are the answer.
        ASSERT_TRUE(PumpUntil([&] { return !events.empty() || isCalledBack; }, WAIT_BOUND));
        EXPECT_FALSE(isCalledBack) << "success shows through the list events";
        // The order counts: a single acceptance raises applies before friends, while accepting all
        // raises them the other way round. The wait ends at the first event, so the second must
        // follow before the condition is checked again.
        EXPECT_EQ(events, c.events);
        EXPECT_TRUE(hub->FriendApplyList().empty());
        EXPECT_EQ(&hub->FriendList(), identity);
        const bool isFriend = c.operate == Request::AGREE;
        EXPECT_EQ(Roles(friends).back() == APPLICANT, isFriend);
        if (isFriend) {
            EXPECT_TRUE(friends.back().NewFriend());
        }
        EXPECT_EQ(LastBody("/friend/agreeOrRefuse")["friendId"], std::to_string(APPLICANT)) << "the id as a text";

        // Replaces the locally edited lists with the server's, which shows that the answer was
        // stored there and not only applied to the cache.
        FetchLists();
        EXPECT_EQ(Roles(hub->FriendList()).back() == APPLICANT, isFriend) << "as the server keeps it";
        EXPECT_TRUE(hub->FriendApplyList().empty());
    }
}

TEST_F(DataHandlerFriendOpsTest, AnApplicationTheServerRefusesChangesNoListAndCallsBackFalse) {
    FetchLists();
    const std::vector<std::int64_t> friendsBefore = Roles(hub->FriendList());
    std::vector<bool> answers;
    hub->OpFriendApply(424242, Request::AGREE, [&](bool success) { answers.push_back(success); });
    ServeFailure("POST", "/friend/batchAgreeOrRefuse");
    hub->OpAllFriendApply(Request::AGREE, [&](bool success) { answers.push_back(success); });
    // Waits for both answers, since both callbacks write into the local vector. They are expected
    // to be equal, so it does not matter which arrives first.
    ASSERT_TRUE(PumpUntil([&] { return answers.size() == 2; }, WAIT_BOUND));
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    EXPECT_EQ(Roles(hub->FriendList()), friendsBefore);
    EXPECT_EQ(Roles(hub->FriendApplyList()), std::vector<std::int64_t>{APPLICANT});
    EXPECT_TRUE(events.empty());
}

TEST_F(DataHandlerFriendOpsTest, AcceptingAllAppendsEachInOrderAsNewThenEmptiesTheApplications) {
    nlohmann::ordered_json applies = nlohmann::ordered_json::array();
    // Stored with isNew 0 and in ascending order; the checks below expect the same order at the
    // end of the friend list, with the new mark set by the acceptance.
    for (std::int64_t id : {20001, 20002, 20003})
        applies.push_back({{"id", id}, {"userId", id}, {"isNew", 0}, {"state", "空闲"}, {"expire", 0}});
    ASSERT_TRUE(standin::RiderRecords(server->Data()).Put("friendApplies", ROLE_ID, applies));
    FetchLists();
    bool isCalledBack = false;
    hub->OpAllFriendApply(Request::AGREE, [&](bool) { isCalledBack = true; });
    ASSERT_TRUE(PumpUntil([&] { return !events.empty() || isCalledBack; }, WAIT_BOUND));
    EXPECT_FALSE(isCalledBack);
    EXPECT_EQ(events, (std::vector<std::string>{"friends", "applies"}));
    const std::vector<FriendData>& friends = hub->FriendList();
    // Has to stop the test when it fails: end() - 3 is undefined on a shorter list.
    ASSERT_GE(friends.size(), 3u);
    const std::vector<std::int64_t> roles = Roles(friends);
    EXPECT_EQ(std::vector<std::int64_t>(roles.end() - 3, roles.end()),
              (std::vector<std::int64_t>{20001, 20002, 20003}));
    EXPECT_TRUE(std::all_of(friends.end() - 3, friends.end(), [](const FriendData& f) { return f.NewFriend(); }));
    EXPECT_TRUE(hub->FriendApplyList().empty());
    // The batch route takes the ids as numbers in an array, unlike the single answer, which sends
    // its one id as text.
    EXPECT_EQ(LastBody("/friend/batchAgreeOrRefuse")["friendIds"], (nlohmann::ordered_json{20001, 20002, 20003}));
}

// The server reports success in both cases. What differs is the record: 10002 is cached and comes
// back, while 424242 is not and gives a null entry, so removed stays 0.
TEST_F(DataHandlerFriendOpsTest, DeletingAFriendHandsBackTheRemovedRecordOrNoneWhenNotCached) {
    FetchLists();
    struct Case {
        const char* what;
        std::int64_t roleId;
        bool isCached;
    };
    for (const Case c : {Case{"a cached friend", 10002, true}, Case{"a rider not cached", 424242, false}}) {
        SCOPED_TRACE(c.what);
        std::optional<bool> answer;
        std::int64_t removed = 0;
        // Only the id is taken from entry, inside the callback. The record has left the cached
        // list by then, so the pointer is not kept for later.
        hub->DeleteFriend(c.roleId, [&](bool success, const FriendData* entry) {
            answer = success;
            removed = entry ? entry->RoleID() : 0;
        });
        ASSERT_TRUE(PumpUntil([&] { return answer.has_value(); }, WAIT_BOUND));
        EXPECT_TRUE(*answer);
        EXPECT_EQ(removed, c.isCached ? c.roleId : 0);
        const std::vector<std::int64_t> roles = Roles(hub->FriendList());
        EXPECT_EQ(std::count(roles.begin(), roles.end(), c.roleId), 0);
    }
    FetchLists();
    const std::vector<std::int64_t> stored = Roles(hub->FriendList());
    EXPECT_EQ(std::count(stored.begin(), stored.end(), 10002), 0) << "gone on the server too";
}

TEST_F(DataHandlerFriendOpsTest, ASearchFindsOthersByNameAndAFailedOneLeavesAnEmptyList) {
    EXPECT_EQ(Search("山"), (std::vector<std::string>{"远山", "山岚"})) << "applicants and friends alike";
    // This route ignores the searched text and returns the rider among the hits, so the missing
    // own entry in the result must come from the hub's filtering.
    server->GameApi().Add("POST", "/friend/getListLikeName", [](const standin::ApiRequest&) {
        return standin::MotionData::Ok(nlohmann::ordered_json::array(
            {{{"id", ROLE_ID}, {"userName", "me"}}, {{"id", 10003}, {"userName", "山岚"}}}));
    });
    EXPECT_EQ(Search("a"), (std::vector<std::string>{"山岚"})) << "without the rider's own entry";
    ServeFailure("POST", "/friend/getListLikeName");
    // The search before this one left one hit in the hub. The failure has to empty that list, not
    // merely report nothing to the caller.
    EXPECT_TRUE(Search("岚").empty());
    ASSERT_NE(hub->UserDataByName(), nullptr);
    EXPECT_TRUE(hub->UserDataByName()->empty());
    // rfind with position 0 is a prefix test. The three UTF-8 bytes of the searched character are
    // E5 B2 9A, hence %E5%B2%9A, and the & shows that another form field follows.
    EXPECT_EQ(server->Requests().ForPath(GamePath("/friend/getListLikeName")).back().body.rfind("name=%E5%B2%9A&", 0),
              0u)
        << "a form body, percent-encoded";
}

TEST_F(DataHandlerFriendOpsTest, AFoundRiderCountsAsAskedOnlyWhenTheApplicationWasTaken) {
    ASSERT_EQ(Search("Lin").size(), 1u);
    // A copy, while the checks below read the hub's own entry: the asked mark has to reach the
    // cached record even though the caller passed a different object.
    const ::UserDataByName found = hub->UserDataByName()->front();
    struct Case {
        const char* what;
        bool isRefused;
        bool isAsked;
    };
    // The cases build on each other within one search result: the refusal leaves the mark unset,
    // the accepted request sets it, and the repeated one succeeds and leaves it set.
    for (const Case c : {Case{"refused", true, false}, Case{"taken", false, true}, Case{"sent again", false, true}}) {
        SCOPED_TRACE(c.what);
        if (c.isRefused)
            ServeFailure("POST", "/friendApply/appleFriend");
        std::optional<bool> answer;
        hub->SendFriendApply(found, [&](bool success, const std::string&, std::int64_t) { answer = success; });
        ASSERT_TRUE(PumpUntil([&] { return answer.has_value(); }, WAIT_BOUND));
        EXPECT_EQ(*answer, !c.isRefused);
        EXPECT_EQ(hub->UserDataByName()->front().SendFlag(), c.isAsked);
        if (c.isRefused) {
            ASSERT_TRUE(standin::FriendRoutes::Register(*server, {})) << "the real route again";
        }
    }
    // Applications are stored under the rider who receives them, here the one found by the search.
    // Two requests succeeded, yet one entry is expected.
    const standin::Outcome<nlohmann::ordered_json> applies =
        standin::RiderRecords(server->Data()).List("friendApplies", 10004);
    ASSERT_TRUE(applies);
    EXPECT_EQ(applies->size(), 1u) << "asked once, however often the request came";
}

TEST_F(DataHandlerFriendOpsTest, ApplyingToAllFoundSendsTheUnaskedIdsAsABareArray) {
    server->GameApi().Add("POST", "/friend/getListLikeName", [](const standin::ApiRequest&) {
        return standin::MotionData::Ok(
            nlohmann::ordered_json::array({{{"id", 10002}}, {{"id", 10003}}, {{"id", 10004}}}));
    });
    Search("x");
    std::optional<bool> first;
    // Asks the first hit, 10002, on its own, so the call to all has 10003 and 10004 left to send.
    hub->SendFriendApply(hub->UserDataByName()->front(),
                         [&](bool success, const std::string&, std::int64_t) { first = success; });
    ASSERT_TRUE(PumpUntil([&] { return first.has_value(); }, WAIT_BOUND));
    std::optional<bool> all;
    hub->SendFriendApplyToAll([&](bool success) { all = success; });
    ASSERT_TRUE(PumpUntil([&] { return all.has_value(); }, WAIT_BOUND));
    EXPECT_TRUE(*all);
    // Compared as text rather than parsed, which also rules out an object around the array and ids
    // sent as strings.
    EXPECT_EQ(server->Requests().ForPath(GamePath("/friendApply/batchAppleFriend")).back().body, "[10003,10004]");
    for (const ::UserDataByName& user : *hub->UserDataByName())
        EXPECT_TRUE(user.SendFlag()) << user.RoleID();
}

TEST_F(DataHandlerFriendOpsTest, AMomentIsPostedListedLikedOnceAndCountedOnTheDetailPage) {
    std::optional<bool> posted;
    // The text holds a space and an &, which would end the form value early if it were sent
    // unencoded.
    hub->AddMoment("今天骑了 40 公里 & 一路顺风", [&](bool success) { posted = success; });
    ASSERT_TRUE(PumpUntil([&] { return posted.has_value(); }, WAIT_BOUND));
    EXPECT_TRUE(*posted);

    std::vector<FriendMomentData> moments;
    Answered([&](auto done) {
        hub->GetFriendMomentList(
            [&, done](bool, const std::vector<FriendMomentData>* list) {
                if (list)
                    moments = *list;
                done();
            },
            {});
    });
    ASSERT_EQ(moments.size(), 1u);
    EXPECT_EQ(moments[0].Content(), "今天骑了 40 公里 & 一路顺风") << "the form value travels percent-encoded";

    // The second pass likes the same moment again. The count must stay at 1, and the record passed
    // in already carries the like, because Update has copied the first answer into it.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        std::optional<FriendMomentData> liked;
        Answered([&](auto done) {
            hub->LikeMoment(moments[0], [&, done](bool, const std::string&, const FriendMomentData* record) {
                if (record)
                    liked = *record;
                done();
            });
        });
        ASSERT_TRUE(liked.has_value());
        EXPECT_EQ(liked->LikeNum(), 1) << "one like per rider";
        EXPECT_TRUE(liked->Liked());
        moments[0].Update(*liked);
    }
    // Both likes were sent although the second changed nothing, so the hub does not hold back a
    // repeated like; the unchanged count comes with the server's answer.
    EXPECT_EQ(server->Requests().ForPath(GamePath("/dynamic/like/1")).size(), 2u);

    // Empties the recorded events, so that the one expected below can only come from the details
    // call.
    FetchLists();
    std::optional<FriendDetailsData> details;
    Answered([&](auto done) {
        hub->GetFriendDetails(ROLE_ID,
                              [&, done](const FriendDetailsData* record) {
                                  if (record)
                                      details = *record;
                                  done();
                              },
                              {});
    });
    EXPECT_EQ(events, std::vector<std::string>{"friends"}) << "raised also for a rider who is no friend";
    ASSERT_TRUE(details.has_value());
    ASSERT_EQ(details->DynamicList().size(), 1u);
    EXPECT_EQ(details->TotalLikeNum(), 1);
    // Changes the local copy from 1 to 5 without another fetch. The total follows, so it is
    // computed from the listed moments rather than stored when the reply was read.
    details->DynamicList()[0].likeNum = 5;
    EXPECT_EQ(details->TotalLikeNum(), 5) << "follows the listed moments' counts";
}

TEST_F(DataHandlerFriendOpsTest, OpeningAFriendsPageMarksTheCachedFriendRead) {
    FetchLists();
    const auto newOne = std::find_if(hub->FriendList().begin(), hub->FriendList().end(),
                                     [](const FriendData& entry) { return entry.NewFriend(); });
    ASSERT_NE(newOne, hub->FriendList().end());
    // Taken before the call, so the iterator is not needed again once the hub has worked on the
    // list.
    const std::int64_t roleId = newOne->RoleID();
    Answered([&](auto done) { hub->GetFriendDetails(roleId, [done](const FriendDetailsData*) { done(); }, {}); });
    EXPECT_FALSE(hub->NewFriend());
}

TEST_F(DataHandlerFriendOpsTest, ACommentReachesTheServerAndTheListButNeverTheLog) {
    const std::string comment = "冲啊 keep going 13800138000";
    // Created before the comment is sent, so it covers the lines written while sending as well as
    // those written while reading the list.
    LogCapture log;
    std::optional<bool> added;
    hub->AddBullet(comment, 1001, 42, [&](bool success, std::int64_t, const std::string&) { added = success; });
    ASSERT_TRUE(PumpUntil([&] { return added.has_value(); }, WAIT_BOUND));
    EXPECT_TRUE(*added);
    std::vector<BulletData> bullets;
    Answered([&](auto done) {
        // The range from 0 to 60 includes the time 42 at which the comment was added.
        hub->GetBullets(1001, 0, 60, [&, done](bool, const std::vector<BulletData>* list) {
            if (list)
                bullets = *list;
            done();
        });
    });
    ASSERT_EQ(bullets.size(), 1u);
    EXPECT_EQ(bullets[0].content, comment);
    EXPECT_TRUE(log.Contains("获取课程弹幕，课程： 1001，开始时间：0，结束时间：60，弹幕数量：1"));
    EXPECT_GE(log.CountContaining("添加课程弹幕，课程： 1001，添加时间：42"), 1);
    // The log may name the course and the time, as checked above, but no line may carry the
    // comment's text.
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find("keep going"), std::string::npos) << line;
}

TEST_F(DataHandlerFriendOpsTest, TheRidersStateGoesAsTwoNumbers) {
    std::optional<bool> answer;
    hub->UpdateFriendState(2, 1, [&](bool success) { answer = success; });
    ASSERT_TRUE(PumpUntil([&] { return answer.has_value(); }, WAIT_BOUND));
    EXPECT_TRUE(*answer);
    // The whole body is compared, so an additional field or a number sent as text fails too. The
    // first argument becomes model and the second state.
    nlohmann::ordered_json body = LastBody("/state/update");
    EXPECT_EQ(body, (nlohmann::ordered_json{{"model", 2}, {"state", 1}}));
}

} // namespace
