#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/RestartNotice.h"
#include "devices/HardwareRecords.h"
#include "platform/net/NetEngineTest.h"
#include "platform/store/DataFolder.h"
#include "rooms/ChampionData.h"
#include "server/AccountRecords.h"
#include "server/BulletData.h"
#include "server/CourseRecords.h"
#include "server/EquipData.h"
#include "server/FriendRecords.h"
#include "server/FtpConfig.h"
#include "server/HubReply.h"
#include "server/MatchRecords.h"
#include "server/RideRecords.h"
#include "server/RoleInfo.h"
#include "server/SmallConfigs.h"
#include "server/UserStatistics.h"
#include "server/VoiceAuthData.h"
#include "server/WexoData.h"
#include "standin/LoginRoutes.h"
#include "support/EventRecorder.h"
#include "support/Standin.h"
#include "support/TempDir.h"
#include "transport/ContentType.h"
#include "transport/HttpUtility.h"
#include "transport/MotionCode.h"
#include "transport/Request.h"
#include "transport/ZumiroData.h"
#include "transport/ZumiroRequest.h"

namespace {

using Method = HttpRequest::Method;
using json = nlohmann::json;

constexpr const char* PARTNER_ID = "10001";
// The request bodies below write this role as the number 10001, while here it is text to append to
// a path. A change of role has to reach both forms.
constexpr const char* ROLE = "10001";
constexpr const char* PHONE = "13900000002";
constexpr const char* BIKE = "sim-bike-0001";

// What a request was answered with: decoded by the client's record or not, and the code.
struct Answer {
    // Only the typed callback sets this, so it stays false when the wait ends on a decode error or
    // runs out.
    bool isDecoded = false;
    // Stays 0 when there was no callback, a value that passes the checks against 404 and 405;
    // isDecoded is what catches that case.
    std::int64_t code = 0;
    // Game takes this from the callback's flag, Account from the reply's own Success().
    bool success = false;
};

// Every path of the client's two path tables asked of the stand-in with its method, as the
// client sends it, and the reply read by the client's own record of that path.
class ServerPathWalkTest : public NetEngineTest {
protected:
    // Applies to each request by itself. A wait ends as soon as its condition holds, so the full
    // bound passes only when nothing comes back.
    static constexpr std::chrono::seconds WAIT_BOUND{15};

    ServerPathWalkTest() {
        DataFolder::Set(folder.Path());
        http = &HttpUtility::Initialize();
        http->Select(server->GameApiUrl(), server->AccountApiUrl());
    }
    ~ServerPathWalkTest() override { RestartNotice().Raise(); }

    // A game-server request whose envelope payload is read as T; the payload is handed to check.
    template<typename T>
    Answer Game(Method method, const std::string& path, const json& body = json::object(),
                const char* contentType = ContentType::JSON, std::function<void(const T&)> check = {}) {
        // Puts the path on failures from the wait and from check. It ends with this call, so
        // ExpectServed, which runs on the returned Answer, is not covered by it.
        SCOPED_TRACE(path);
        std::optional<Answer> answer;
        // The recorder keeps its notices for the whole test, so only a rise counts as this
        // request's error. With 2 recorded earlier, the wait goes on at 2 and ends at 3.
        const std::size_t failures = Undecoded();
        // Reaching this callback means that the payload was read as T. The check runs only on
        // success and before Game returns, so a value it stores, such as the token or a room id,
        // is ready for the next request.
        HttpUtility::DataCallback<T> done = [&](std::int64_t code, const std::string&, const T& data, bool success) {
            answer = Answer{true, code, success};
            if (check && success)
                check(data);
        };
        // This compares addresses, not text, so callers must pass the ContentType constant itself.
        // Any other pointer sends the body as JSON.
        const std::string text = contentType == ContentType::FORM_DATA ? FormOf(body) : body.dump();
        // The token is read at each call: it is empty for the login and filled for the requests
        // after it. Get sends neither the text nor the content type, so a body given with it has
        // no effect.
        switch (method) {
        case Method::Get: http->GetData<T>(path, "", token, {}, std::move(done)); break;
        case Method::Post: http->PostData<T>(path, text, token, contentType, {}, std::move(done)); break;
        case Method::Put: http->PutData<T>(path, text, token, contentType, {}, std::move(done)); break;
        case Method::Delete: http->DeleteData<T>(path, text, token, contentType, {}, std::move(done)); break;
        // Patch ends up here, since only Account has a form for it. The default Answer is not
        // decoded, so ExpectServed fails as well.
        default: ADD_FAILURE() << "no such game request form"; return {};
        }
        // A decode error ends the wait early and passes this check, as answer is still empty but
        // the count has risen. The failure then shows in ExpectServed through isDecoded. Only a
        // request with neither outcome fails here.
        EXPECT_TRUE(PumpUntil([&] { return answer.has_value() || Undecoded() > failures; }, WAIT_BOUND));
        return answer.value_or(Answer{});
    }

    // An account-server request whose whole reply is read as ZumiroData<T>.
    template<typename T>
    Answer Account(Method method, const std::string& path, const json& body, const std::string& credential,
                   HttpHeaders headers = {}, std::function<void(const T&)> check = {}) {
        SCOPED_TRACE(path);
        std::optional<Answer> answer;
        const std::size_t failures = Undecoded();
        // T is only the data part; the record read is ZumiroData<T> with its status around it. The
        // callback's last flag is ignored because success is judged from that record.
        HttpUtility::DataCallback<ZumiroData<T>> done = [&](std::int64_t code, const std::string&,
                                                            const ZumiroData<T>& reply, bool) {
            answer = Answer{true, code, reply.Success()};
            if (check && reply.Success())
                check(reply.data);
        };
        // A Get has no body: it gets the form content type and its body argument is never used, so
        // callers pass empty braces. The other methods send JSON.
        const std::string text = method == Method::Get ? std::string() : body.dump();
        const char* type = method == Method::Get ? ContentType::FORM_DATA : ContentType::JSON;
        switch (method) {
        case Method::Get: http->ZumiroGet<ZumiroData<T>>(path, "", credential, type, headers, std::move(done)); break;
        case Method::Post:
            http->ZumiroPost<ZumiroData<T>>(path, text, credential, type, headers, std::move(done));
            break;
        case Method::Patch:
            http->ZumiroPatch<ZumiroData<T>>(path, text, credential, type, headers, std::move(done));
            break;
        // Put and Delete have no account form and are reported here as a failure.
        default: ADD_FAILURE() << "no such account request form"; return {};
        }
        EXPECT_TRUE(PumpUntil([&] { return answer.has_value() || Undecoded() > failures; }, WAIT_BOUND));
        return answer.value_or(Answer{});
    }

    // Joins the fields as key=value with an ampersand between them, in the key order of the JSON
    // object. Strings lose their quotes and other values are dumped, so a friendId of 10009
    // becomes friendId=10009. Nothing is escaped, so keys and values must hold no ampersand or
    // equals sign. An empty object gives an empty text.
    static std::string FormOf(const json& body) {
        std::string text;
        for (const auto& [key, value] : body.items())
            text +=
                (text.empty() ? "" : "&") + key + "=" + (value.is_string() ? value.get<std::string>() : value.dump());
        return text;
    }
    // Counts the EXEC_ERROR notices since the fixture was made; notices with other codes are
    // passed over. Callers compare two counts rather than use one alone.
    std::size_t Undecoded() const {
        std::size_t count = 0;
        for (const auto& [code, message] : notices.All())
            count += code == MotionCode::EXEC_ERROR;
        return count;
    }

    TempDir folder;
    Standin server{{.configRoutes = Standin::ShippedFixtures("config"),
                    .dataRoutes = Standin::ShippedFixtures("data"),
                    .loginRoutes = Standin::ShippedFixtures("login")}};
    HttpUtility* http = nullptr;
    // Empty until the login's check fills it, and sent with every Game request.
    std::string token;
    // The event belongs to the class, so recording starts before the constructor body makes the
    // HttpUtility object, and no notice of the test is missed.
    EventRecorder<std::int64_t, const std::string&> notices{HttpUtility::motionNotify};
};

// Answered, read by the client's record, and neither an unknown path nor a refused method.
void ExpectServed(const Answer& answer) {
    // Success is not looked at: a reply that refuses the request still counts as served when it
    // decodes and its code is neither 404 nor 405.
    EXPECT_TRUE(answer.isDecoded);
    EXPECT_NE(answer.code, 404);
    EXPECT_NE(answer.code, 405);
}

// The login comes first because the requests after it send its token, and several rows expect what
// an earlier row left on the server. Add a row after the ones it depends on.
TEST_F(ServerPathWalkTest, EveryGameServerPathIsAnsweredInTheShapeTheClientReads) {
    const json partner = {{"id", PARTNER_ID}, {"uid", PARTNER_ID}, {"otherKey", "zumiro"}, {"deviceNum", "walk-1"}};
    Answer login = Game<LoginInfo>(Method::Post, Request::urlQuenLoLogin, partner, ContentType::JSON,
                                   [this](const LoginInfo& info) { token = info.token; });
    ExpectServed(login);
    // Stops the test here, since without a token the whole table would fail for one and the same
    // reason.
    ASSERT_FALSE(token.empty());

    const std::string role = ROLE;
    std::string roomId;
    // Does nothing with the value, as true and false are equally good replies.
    const auto flag = [](const bool&) {};
    // Pairs a request with the name of its path constant, which the loop puts on failures.
    struct Row {
        const char* name;
        std::function<Answer()> ask;
    };
    // Building the table sends nothing. Each lambda captures by reference and makes its body when
    // called, so it sees the token and roomId as they are at that moment. That is how the room
    // rows get an id that does not exist yet here.
    const std::vector<Row> ROWS = {
        {"urlConfig", [&] { return Game<json>(Method::Get, Request::urlConfig + std::string("2")); }},
        {"urlEquip", [&] { return Game<MaybeRecord<EquipData>>(Method::Get, Request::urlEquip + role); }},
        {"urlGetRole", [&] { return Game<RoleInfo>(Method::Get, Request::urlGetRole); }},
        {"urlAddRole",
         [&] {
             // Weight and height go as quoted text and regionCity as a number; dump keeps the
             // difference, so the server gets both kinds.
             return Game<MaybeRecord<RoleInfo>>(
                 Method::Post, Request::urlAddRole,
                 {{"regionCity", 1}, {"weight", "70"}, {"height", "175"}, {"sex", "男"}});
         }},
        {"urlUpdateRole",
         [&] {
             // The only Put of the table. The token travels twice, in the body and as the
             // request's credential.
             return Game<RoleInfo>(Method::Put, Request::urlUpdateRole,
                                   {{"userName", "晨风骑士"},
                                    {"sex", "男"},
                                    {"weight", "70"},
                                    {"height", "175"},
                                    {"regionCity", 1},
                                    {"title", "0"},
                                    {"userId", 10001},
                                    {"token", token}});
         }},
        {"urlEquipSave",
         [&] {
             return Game<json>(Method::Post, Request::urlEquipSave,
                               {{"equipments", "1101"}, {"roleId", 10001}, {"sex", "男"}});
         }},
        {"urlCareerGet", [&] { return Game<std::vector<CareerData>>(Method::Get, Request::urlCareerGet + role); }},
        {"urlCareerPost",
         [&] {
             return Game<CareerReward>(Method::Post, Request::urlCareerPost,
                                       {{"roleId", 10001}, {"roleGrade", "2"}, {"equipmentId", "1101"}});
         }},
        {"urlGitYunDong",
         [&] { return Game<MaybeRecord<UserStatistics>>(Method::Get, Request::urlGitYunDong + role); }},
        {"urlSellet",
         [&] {
             return Game<NotifiedData>(Method::Post, Request::urlSellet, {{"roleId", 10001}});
         }},
        {"urlSelletDIY",
         [&] {
             return Game<NotifiedData>(Method::Post, Request::urlSelletDIY, {{"roleId", 10001}});
         }},
        {"urlLock", [&] { return Game<std::vector<CourseRating>>(Method::Get, Request::urlLock + role); }},
        {"urlRank",
         [&] {
             return Game<std::vector<RankData>>(
                 Method::Post, Request::urlRank,
                 {{"monthOrTotal", 1}, {"rankType", 1}, {"currentPage", 1}, {"pageSize", 20}});
         }},
        {"urlAds", [&] { return Game<std::vector<Configs::Ad>>(Method::Post, Request::urlAds); }},
        {"urlNpc",
         [&] {
             return Game<std::vector<NPCData>>(Method::Post, Request::urlNpc, {{"gameType", 1}});
         }},
        {"urlQualifying", [&] { return Game<MaybeRecord<GradeMatch>>(Method::Get, Request::urlQualifying); }},
        {"urlPrizeGame",
         [&] {
             return Game<ChampionRank>(
                 Method::Post, Request::urlPrizeGame,
                 {{"rankType", 1}, {"roleId", 10001}, {"mapId", 1}, {"currentPage", 1}, {"pageSize", 20}});
         }},
        {"urlRandPath",
         [&] {
             return Game<MaybeRecord<ChampionMatch>>(Method::Post, Request::urlRandPath,
                                                     {{"gameType", 5}, {"quDao", "wexo"}});
         }},
        {"urlIsGameing",
         [&] {
             return Game<ChampionData>(Method::Post, Request::urlIsGameing, {{"roleId", 10001}});
         }},
        {"urlIsReseat",
         [&] {
             return Game<ChampionData>(Method::Post, Request::urlIsReseat, {{"roleId", 10001}});
         }},
        {"urlGetFriendList", [&] { return Game<std::vector<FriendData>>(Method::Get, Request::urlGetFriendList); }},
        {"urlGetFriendRed",
         [&] { return Game<bool>(Method::Get, Request::urlGetFriendRed, {}, ContentType::JSON, flag); }},
        {"urlGetMyFriendRed", [&] { return Game<bool>(Method::Get, Request::urlGetMyFriendRed); }},
        {"urlGetUserListByName",
         [&] {
             // As a form this body is name= followed by the raw UTF-8 bytes of the character.
             return Game<std::vector<UserDataByName>>(Method::Post, Request::urlGetUserListByName, {{"name", "骑"}},
                                                      ContentType::FORM_DATA);
         }},
        {"urlDeleteFriend",
         [&] {
             return Game<bool>(Method::Post, Request::urlDeleteFriend, {{"friendId", 10009}}, ContentType::FORM_DATA);
         }},
        {"urlAgreeOrRefuseFriendApply",
         [&] {
             return Game<bool>(Method::Post, Request::urlAgreeOrRefuseFriendApply,
                               {{"friendId", 10009}, {"operate", Request::AGREE}});
         }},
        {"urlAgreeOrRefuseAllFriendApply",
         [&] {
             // The inner braces make an array, so friendIds is sent as [10009] and not as a bare
             // number.
             return Game<bool>(Method::Post, Request::urlAgreeOrRefuseAllFriendApply,
                               {{"friendIds", {10009}}, {"operate", Request::REFUES}});
         }},
        {"urlFriendApplyList", [&] { return Game<std::vector<FriendData>>(Method::Get, Request::urlFriendApplyList); }},
        {"urlSendFriendApply",
         [&] {
             return Game<bool>(Method::Post, Request::urlSendFriendApply, {{"friendId", 10002}},
                               ContentType::FORM_DATA);
         }},
        {"urlSendFriendApplyToAll",
         [&] {
             // The body itself is an array of ids, with no field name around it.
             return Game<bool>(Method::Post, Request::urlSendFriendApplyToAll, json::array({10002, 10003}));
         }},
        {"urlAddFriendMoment",
         [&] {
             return Game<bool>(Method::Post, Request::urlAddFriendMoment, {{"content", "1,2"}}, ContentType::FORM_DATA);
         }},
        {"urlFriendMomentList",
         [&] {
             // Expects a single moment right after the single add above, so another add before
             // this row would change the count.
             return Game<json>(Method::Get, Request::urlFriendMomentList, {}, ContentType::JSON,
                               [](const json& moments) { EXPECT_EQ(moments.size(), 1u); });
         }},
        {"urlLikeFriendMoment",
         [&] {
             // The moment's id goes both at the end of the path and in the form. A reply without
             // likeNum reads as 0 and so fails the check against 1.
             return Game<json>(Method::Post, Request::urlLikeFriendMoment + std::string("1"), {{"dynamicId", 1}},
                               ContentType::FORM_DATA,
                               [](const json& moment) { EXPECT_EQ(moment.value("likeNum", 0), 1); });
         }},
        {"urlGetFriendDetails",
         [&] {
             // The total of 1 is the one like given in the row above, so this row has to stay
             // after it.
             return Game<json>(Method::Post, Request::urlGetFriendDetails, {{"friendId", 10001}},
                               ContentType::FORM_DATA,
                               [](const json& details) { EXPECT_EQ(details.value("totalLikeNum", 0), 1); });
         }},
        {"urlGetSeverTime", [&] { return Game<std::string>(Method::Get, Request::urlGetSeverTime); }},
        {"urlFriendState",
         [&] {
             return Game<bool>(Method::Post, Request::urlFriendState, {{"model", 1}, {"state", 1}});
         }},
        {"urlGetMyCourse",
         [&] { return Game<MaybeRecord<CourseGroupData>>(Method::Get, Request::urlGetMyCourse + role); }},
        {"urlCreatCourseGroup",
         [&] {
             return Game<CourseGroupData>(Method::Post, Request::urlCreatCourseGroup,
                                          {{"courseName", "晨练"}, {"roleId", 10001}});
         }},
        {"urlDeleteCourseGroup",
         [&] {
             // The only Delete of the table. It names the role and no group id, and comes after
             // the row that creates a group.
             return Game<bool>(Method::Delete, Request::urlDeleteCourseGroup, {{"roleId", 10001}});
         }},
        {"urlCourseReport",
         [&] { return Game<std::vector<CourseReportData>>(Method::Get, Request::urlCourseReport + role); }},
        {"urlCourseAvailable",
         [&] {
             return Game<bool>(Method::Post, Request::urlCourseAvailable,
                               {{"roleId", 10001}, {"day", 1}, {"courseNo", 1001}});
         }},
        {"urlAddBullet",
         [&] {
             // The next row looks for this bullet: same course 1001, and second 12 lies within its
             // range from 0 to 60.
             return Game<bool>(Method::Post, Request::urlAddBullet,
                               {{"content", "加油"}, {"coursesId", 1001}, {"second", 12}});
         }},
        {"urlGetBullets",
         [&] {
             // Expects one bullet, so a second one added to course 1001 within that minute would
             // break the count.
             return Game<std::vector<BulletData>>(
                 Method::Post, Request::urlGetBullets, {{"coursesId", 1001}, {"start", 0}, {"end", 60}},
                 ContentType::JSON, [](const std::vector<BulletData>& bullets) { EXPECT_EQ(bullets.size(), 1u); });
         }},
        {"urlGetALiRTCSDKToken",
         [&] {
             return Game<AliRTCAuthData>(Method::Post, Request::urlGetALiRTCSDKToken,
                                         {{"channelId", "room-1"}, {"userName", "晨风骑士"}});
         }},
        {"urlGetALiNuiSDKToken", [&] { return Game<AliNuiAuthData>(Method::Get, Request::urlGetALiNuiSDKToken); }},
        {"url4v4CreateRoom",
         [&] {
             // Keeps the new room's id for the join, start, swap and close rows. If creation is
             // refused, roomId stays empty and those rows send an empty id.
             return Game<std::string>(Method::Post, Request::url4v4CreateRoom,
                                      {{"mapId", 1}, {"roleId", 10001}, {"sn", "walk"}}, ContentType::JSON,
                                      [&](const std::string& id) { roomId = id; });
         }},
        {"url4v4GetRoomList",
         [&] {
             // Runs while the created room is still open; after the close row the list could not
             // be expected to hold it.
             return Game<json>(Method::Post, Request::url4v4GetRoomList, {{"roleId", 10001}}, ContentType::JSON,
                               [](const json& rooms) { EXPECT_EQ(rooms.size(), 1u); });
         }},
        {"url4v4JoinRoom",
         [&] {
             return Game<bool>(Method::Post, Request::url4v4JoinRoom, {{"roomId", roomId}, {"roleId", 10001}});
         }},
        {"url4v4StartGame",
         [&] {
             return Game<bool>(Method::Post, Request::url4v4StartGame, {{"roomId", roomId}, {"roleId", 10001}});
         }},
        {"url4v4SwapPosition",
         [&] {
             // Role 10002 has not joined the room in this table. The reply only has to read as a
             // bool, whether the swap is granted or not.
             return Game<bool>(Method::Post, Request::url4v4SwapPosition,
                               {{"roomId", roomId}, {"originRoleId", 10001}, {"otherRoleId", 10002}});
         }},
        {"url4v4CloseRoom",
         [&] {
             // Last of the room rows, because the others name the same room.
             return Game<bool>(Method::Post, Request::url4v4CloseRoom, {{"roomId", roomId}, {"roleId", 10001}});
         }},
        // Last: a login replaces the token the rows above use.
        {"urlLogin",
         [&] {
             // No check stores the new token here, so a row placed after this one would still send
             // the old one.
             return Game<LoginInfo>(Method::Post, Request::urlLogin, {{"deviceNum", "walk-2"}});
         }},
    };
    // ExpectServed does not abort, so one run reports every row that fails, each under its own
    // name.
    for (const Row& row : ROWS) {
        SCOPED_TRACE(row.name);
        ExpectServed(row.ask());
    }
}

// Follows the login order: a Post on the phone's path, a Patch on the same path with the code,
// then the refresh with the credential that the Patch returned.
TEST_F(ServerPathWalkTest, EveryAccountServerPathIsAnsweredInTheShapeTheClientReads) {
    const std::string phonePath = ZumiroRequest::urlGames + std::string(PHONE);
    ExpectServed(Account<json>(Method::Post, phonePath, json::object(), ""));
    std::string credential;
    ExpectServed(Account<AuthData>(
        Method::Patch, phonePath,
        {{"captcha", standin::LoginRoutes::VERIFICATION_CODE}, {"from", standin::LoginRoutes::CLIENT_NAME}}, "", {},
        [&](const AuthData& auth) { credential = auth.authorization; }));
    // Without a credential the refresh would be asked as nobody, so the test stops here.
    ASSERT_FALSE(credential.empty());
    ExpectServed(Account<AuthData>(Method::Get, ZumiroRequest::urlGamesRefresh, {}, credential));
    // The two requests on this path send an empty credential and name the user in a uuid header
    // instead.
    ExpectServed(Account<WexoData>(Method::Get, ZumiroRequest::urlWexo, {}, "", {{"uuid", PARTNER_ID}}));
    ExpectServed(
        Account<std::string>(Method::Patch, ZumiroRequest::urlWexo, {{"ftp", "190"}}, "", {{"uuid", PARTNER_ID}}));
    // The serial number is checked besides the shape, which shows that the reply is about the bike
    // named in the path.
    ExpectServed(Account<Hardware>(Method::Get, ZumiroRequest::urlWexoDevice + std::string(BIKE), {}, "", {},
                                   [](const Hardware& bike) { EXPECT_EQ(bike.serial_no, "WX-S1"); }));
    // The same path without a bike id is read as a HardwareTable instead of a single Hardware.
    ExpectServed(Account<HardwareTable>(Method::Get, ZumiroRequest::urlWexoDevice, {}, ""));
}

} // namespace
