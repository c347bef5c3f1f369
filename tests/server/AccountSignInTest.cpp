/*
 * Runs the account store through its sign-in, profile-update, token-refresh and account-selection
 * calls over HTTP, then checks what each callback reports and what the store holds afterwards. The
 * fixture points the store at a temporary folder and a local server, and registers a role route
 * that accepts a single token; each test adds the login, update or refresh routes it needs. A
 * sign-in therefore goes from the login route to the role route and then into the current account.
 * Server threads append what they receive to lists guarded by one lock, while the test thread
 * pumps until the callbacks have answered. Tests that need an existing account write it straight
 * into the store instead of signing in.
 */
#include <atomic>
#include <mutex>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/RestartNotice.h"
#include "platform/net/NetEngineTest.h"
#include "platform/store/DataFolder.h"
#include "server/AccountManager.h"
#include "standin/Envelopes.h"
#include "support/EventRecorder.h"
#include "support/LogCapture.h"
#include "support/Standin.h"
#include "support/TempDir.h"
#include "transport/HttpUtility.h"

namespace {

// The role route compares the request's token with this value, so a role loads only when the
// client passes on exactly the token that the login gave it.
constexpr const char* GAME_TOKEN = "game-token-0a9b8c";
constexpr const char* ROLE_UUID = "uuid-4411";

// The account store against an in-process stand-in whose game and account routes this test plays.
class AccountSignInTest : public NetEngineTest {
protected:
    // The longest a test waits for a callback; a wait ends as soon as its condition holds, so only
    // a failing test spends the whole time.
    static constexpr std::chrono::seconds WAIT_BOUND{15};

    // The data folder and both server addresses are set before the store is initialised, so it
    // starts on this test's own folder and server. Role 42 is served by default; a test adds
    // further routes itself.
    AccountSignInTest() {
        DataFolder::Set(data.Path());
        HttpUtility::Initialize().Select(server->GameApiUrl(), server->AccountApiUrl());
        store = &AccountManager::Initialize();
        ServeRole(42, "Rider");
    }
    // A destructor's body runs before the members are destroyed, so the notice is raised while the
    // server and the folder still exist.
    ~AccountSignInTest() override { RestartNotice().Raise(); }

    void ServeRole(std::int64_t roleId, const std::string& name) {
        // The id and name are captured by value because the route answers long after this function
        // has returned.
        server->GameApi().Add("GET", "/role", [this, roleId, name](const standin::ApiRequest& request) {
            RecordToken(request.token);
            if (request.token != GAME_TOKEN)
                return standin::MotionData::Fail(standin::MotionCode::REQUEST_ERROR, "bad token");
            // Height and weight travel as text, while the id is a number. The inner braces of the
            // titles hold plain numbers, so the JSON library builds the array [2, 5] and not an
            // object.
            nlohmann::ordered_json role = {{"userId", roleId}, {"userName", name}, {"height", "178"},
                                           {"weight", "72"},   {"sex", "男"},      {"titles", {2, 5}}};
            return standin::MotionData::Ok(role);
        });
    }
    // With isAccepted false the reply is ignored and the server refuses the request itself. With
    // true the request succeeds, and a refusal can only come from the reply's own fields, such as
    // a false flag.
    void ServeLogin(const std::string& path, nlohmann::ordered_json reply, bool isAccepted = true) {
        server->GameApi().Add("POST", path, [this, reply, isAccepted](const standin::ApiRequest& request) {
            RecordBody(request.body);
            return isAccepted ? standin::MotionData::Ok(reply)
                              : standin::MotionData::Fail(standin::MotionCode::REQUEST_ERROR, "login refused");
        });
    }
    void RecordToken(const std::string& token) {
        std::lock_guard<std::mutex> guard(seenLock);
        tokensSeen.push_back(token);
    }
    void RecordBody(const std::string& body) {
        std::lock_guard<std::mutex> guard(seenLock);
        bodiesSeen.push_back(body);
    }
    // Returns a copy made under the lock, so a test can read it while server threads go on
    // appending.
    std::vector<std::string> BodiesSeen() {
        std::lock_guard<std::mutex> guard(seenLock);
        return bodiesSeen;
    }

    // Only the id, the game token and the account credential are filled in, which is what the
    // checks and requests here rely on. The result is not stored: the caller places it in the
    // current account or the saved list.
    RoleInfo SavedAccount(std::int64_t roleId) {
        RoleInfo role;
        role.userId = roleId;
        role.token = GAME_TOKEN;
        role.info = AuthData{"account-credential-3c"};
        return role;
    }

    TempDir data;
    Standin server;
    // Points at the object that Initialize returned; the fixture does not own it and never deletes
    // it.
    AccountManager* store = nullptr;
    std::mutex seenLock; // Filled by the server's threads.
    // Both lists are read and written only while seenLock is held.
    std::vector<std::string> tokensSeen;
    std::vector<std::string> bodiesSeen;
};

// Collects the arguments of one partner login callback. The callbacks assign it from a braced
// list, so the field order must match that list. The code starts at 99, which differs from both
// the 0 of success and the -1 of failure that the tests expect.
struct WexoAnswer {
    std::string uuid;
    std::string token;
    std::int64_t code = 99;
    std::string message;
    bool isDone = false;
};

// The partner account record, as the sign-in chain writes it.
struct PartnerRecord {
    std::string uuid = "partner-1";
    std::string nickname = "Pat";
    // The JSON library finds this function through the record's type, which lets the record be
    // turned into a request body; the uuid in the posted body is checked below.
    friend void to_json(nlohmann::json& json, const PartnerRecord& record) {
        json = {{"uuid", record.uuid}, {"nickname", record.nickname}};
    }
};

TEST_F(AccountSignInTest, APartnerLoginLoadsTheRoleAndMakesItCurrent) {
    // Capturing starts before the login, so the last check covers everything logged during the
    // whole chain.
    LogCapture log;
    ServeLogin("/role/quenLoLogin", {{"flag", true}, {"token", GAME_TOKEN}, {"uuid", ROLE_UUID}});
    EventRecorder<const RoleInfo*> updates(AccountManager::onRoleUpdate);
    // A null role is noted as -1. Expecting exactly {42} thus proves that one update was raised
    // and that it carried the loaded role, with no clearing update before or after it.
    std::vector<std::int64_t> roleIdsSeen;
    Subscription watch = AccountManager::onRoleUpdate.Subscribe(
        [&roleIdsSeen](const RoleInfo* role) { roleIdsSeen.push_back(role ? role->RoleID() : -1); });
    WexoAnswer answer;
    store->WexoLogin(PartnerRecord{}, [&answer](const std::string& uuid, const std::string& token, std::int64_t code,
                                                const std::string& message) {
        answer = {uuid, token, code, message, true};
    });
    // The login answers later, from the pump, so nothing about the account can be checked before
    // this wait. The callback writes to a local variable, which must outlive the login.
    ASSERT_TRUE(PumpUntil([&] { return answer.isDone; }, WAIT_BOUND));
    EXPECT_EQ(answer.code, 0);
    EXPECT_EQ(answer.uuid, ROLE_UUID);
    EXPECT_EQ(store->RoleID(), 42);
    EXPECT_EQ(store->Token(), GAME_TOKEN);
    EXPECT_EQ(store->UUID(), ROLE_UUID);
    EXPECT_EQ(store->Current()->platform, server->AccountApiUrl());
    EXPECT_EQ(store->Current()->titles, std::vector<std::int32_t>({2, 5}));
    EXPECT_EQ(roleIdsSeen, std::vector<std::int64_t>({42}));
    EXPECT_TRUE(store->Accounts().empty()) << "a login does not save the account";
    // Taking back() of an empty list is undefined, so the test stops here if no login body
    // arrived.
    ASSERT_FALSE(BodiesSeen().empty());
    nlohmann::json posted = nlohmann::json::parse(BodiesSeen().back());
    EXPECT_EQ(posted["uuid"], "partner-1");
    EXPECT_EQ(log.CountContaining(GAME_TOKEN), 0);
}

// Covers three ways to fail: the server refuses the request, the reply's flag is false although it
// has a token, and the flag is true although the token is empty. Both login calls must report -1
// with the same message, and no account may become current.
TEST_F(AccountSignInTest, ARefusedOrTokenlessLoginCallsBackWithRequestErrorAndKeepsTheAccount) {
    struct Case {
        const char* what;
        nlohmann::ordered_json reply;
        bool isAccepted;
        const char* message;
    };
    // The second case expects "success" as its message because the request went through and only
    // the flag inside the reply says no; the callback passes on the envelope's message with the
    // code -1.
    const Case CASES[] = {
        {"refused", nullptr, false, "login refused"},
        {"not accepted", {{"flag", false}, {"token", GAME_TOKEN}}, true, "success"},
        {"without a token", {{"flag", true}, {"token", ""}}, true, AccountManager::TOKEN_IS_EMPTY},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // Every round registers both paths again, so the expected results depend on the newest
        // route being the one that answers.
        ServeLogin("/role/login", c.reply, c.isAccepted);
        ServeLogin("/role/quenLoLogin", c.reply, c.isAccepted);
        std::int64_t loginCode = 99;
        std::string loginMessage;
        store->Login(AuthData{"cred"}, "138",
                     [&](const AuthData&, const std::string&, const std::string&, const std::string&, std::int64_t code,
                         const std::string& message) {
                         loginCode = code;
                         loginMessage = message;
                     });
        WexoAnswer partner;
        store->WexoLogin(PartnerRecord{}, [&partner](const std::string& uuid, const std::string& token,
                                                     std::int64_t code, const std::string& message) {
            partner = {uuid, token, code, message, true};
        });
        // Both logins are under way together and write to separate variables, so one wait serves
        // both. The first counts as answered once its code is no longer 99.
        ASSERT_TRUE(PumpUntil([&] { return loginCode != 99 && partner.isDone; }, WAIT_BOUND));
        EXPECT_EQ(loginCode, -1);
        EXPECT_EQ(loginMessage, c.message);
        EXPECT_EQ(partner.code, -1);
        EXPECT_EQ(partner.message, c.message);
        EXPECT_EQ(partner.token, "");
        EXPECT_EQ(store->Current(), nullptr);
    }
}

TEST_F(AccountSignInTest, AProfileUpdateTheServerRefusesLeavesTheAccountUnchanged) {
    // Setting the current account directly skips the login requests, so the only body recorded in
    // this test is the profile update's.
    store->current = SavedAccount(42);
    store->current->userName = "Before";
    server->GameApi().Add("PUT", "/role/update", [this](const standin::ApiRequest& request) {
        RecordBody(request.body);
        return standin::MotionData::Fail(standin::MotionCode::REQUEST_ERROR, "名字已存在");
    });
    bool isDone = false;
    bool isSuccess = true;
    std::string message;
    store->SetName("After", [&](bool success, const std::string& text, const RoleInfo* role) {
        isDone = true;
        isSuccess = success;
        message = text;
        // Even after a refusal the callback is handed the current account, not null.
        EXPECT_EQ(role, store->Current());
    });
    ASSERT_TRUE(PumpUntil([&] { return isDone; }, WAIT_BOUND));
    EXPECT_FALSE(isSuccess);
    EXPECT_EQ(message, "名字已存在");
    EXPECT_EQ(store->Current()->userName, "Before");

    // The ordered JSON type keeps the keys as they were sent; the plain type would sort them, and
    // the order check below would then say nothing about the request.
    nlohmann::ordered_json body = nlohmann::ordered_json::parse(BodiesSeen().back());
    std::vector<std::string> keys;
    for (const auto& [key, value] : body.items())
        keys.push_back(key);
    // The client adds its random "r" last.
    EXPECT_EQ(keys, std::vector<std::string>(
                        {"userName", "sex", "weight", "height", "regionCity", "title", "userId", "token", "r"}));
    // A rename sends the whole profile. The title goes out as text, and is "0" for this account,
    // while the id goes out as a number.
    EXPECT_EQ(body["title"], "0");
    EXPECT_EQ(body["userId"], 42);
}

// The reply deliberately carries another id, 1, and another token. The name and the titles must be
// taken from it, while id 42 and the token used for signing requests in must stay.
TEST_F(AccountSignInTest, AnAcceptedProfileUpdateChangesTheProfileButNotTheCredentials) {
    store->current = SavedAccount(42);
    server->GameApi().Add("PUT", "/role/update", [](const standin::ApiRequest&) {
        nlohmann::ordered_json role = {
            {"userId", 1}, {"userName", "After"}, {"token", "server-token"}, {"titles", {9}}};
        return standin::MotionData::Ok(role);
    });
    EventRecorder<const RoleInfo*> updates(AccountManager::onRoleUpdate);
    bool isDone = false;
    store->SetName("After", [&](bool, const std::string&, const RoleInfo*) { isDone = true; });
    ASSERT_TRUE(PumpUntil([&] { return isDone; }, WAIT_BOUND));
    EXPECT_EQ(store->Current()->userName, "After");
    EXPECT_EQ(store->Current()->titles, std::vector<std::int32_t>({9}));
    EXPECT_EQ(store->RoleID(), 42);
    EXPECT_EQ(store->Token(), GAME_TOKEN);
    // One accepted change must raise one update, not one for each changed field.
    EXPECT_EQ(updates.Count(), 1u);
}

TEST_F(AccountSignInTest, ATokenRefreshTheAccountServerRefusesLeavesTheFileUnchanged) {
    store->accounts.Add(SavedAccount(42));
    ASSERT_TRUE(store->Save());
    const std::string before = data.Read("Accounts.json");
    // Written by the test thread and read by a server thread, hence atomic. At 0 the route
    // refuses, at 1 it hands out a new credential.
    std::atomic<int> status{0};
    server->AccountApi().Add("GET", "/games/refresh", [&status](const standin::ApiRequest&) {
        return status == 1 ? standin::ZumiroData::Ok({{"authorization", "fresh-credential"}})
                           : standin::ZumiroData::Fail();
    });
    // Empty means that no answer has come yet, which keeps a pending call apart from one answered
    // with false.
    std::optional<bool> refreshed;
    store->CheckToken(42, [&refreshed](bool success, std::int64_t roleId) {
        EXPECT_EQ(roleId, 42);
        refreshed = success;
    });
    ASSERT_TRUE(PumpUntil([&] { return refreshed.has_value(); }, WAIT_BOUND));
    EXPECT_FALSE(*refreshed);
    EXPECT_EQ(data.Read("Accounts.json"), before);

    status = 1;
    // Without this reset the next wait would end at once on the first call's answer.
    refreshed.reset();
    store->CheckToken(42, [&refreshed](bool success, std::int64_t) { refreshed = success; });
    ASSERT_TRUE(PumpUntil([&] { return refreshed.has_value(); }, WAIT_BOUND));
    EXPECT_TRUE(*refreshed);
    EXPECT_EQ(store->GetRoleInfo(42)->Authorization(), "fresh-credential");
    EXPECT_EQ(data.Read("Accounts.json").find("fresh-credential"), std::string::npos) << "saved sealed";
    // The new credential must be absent from the file as plain text yet come back when the store
    // reads the file, which shows that a successful refresh is saved as well as kept in memory.
    EXPECT_EQ(AccountManager::ReadSaveFile()->roles[0].Authorization(), "fresh-credential");
}

TEST_F(AccountSignInTest, SavedAccountChecksWithoutARecordOrTokenAnswerAtOnce) {
    RoleInfo tokenless = SavedAccount(8);
    tokenless.token.clear();
    store->accounts.Add(tokenless);
    // Id 7 has no saved record, and id 8 has one whose token is empty.
    for (std::int64_t roleId : {7, 8}) {
        SCOPED_TRACE(roleId);
        std::optional<bool> refreshed;
        store->CheckToken(roleId, [&refreshed](bool success, std::int64_t) { refreshed = success; });
        // There is no pump between the call and this check, so the callback has to run before
        // CheckToken returns.
        ASSERT_TRUE(refreshed.has_value());
        EXPECT_FALSE(*refreshed);
        bool isChecked = false;
        store->CheckRole(roleId, [&isChecked](const LoginInfo* reply, std::int64_t) {
            isChecked = true;
            EXPECT_EQ(reply, nullptr);
        });
        EXPECT_TRUE(isChecked);
    }
}

// The role route's reply has neither a phone nor an account credential, so finding both on the
// current account shows that they were carried over from the saved record.
TEST_F(AccountSignInTest, SelectingASavedAccountLoadsItWithItsCredential) {
    RoleInfo saved = SavedAccount(42);
    saved.phone = "13900000000";
    store->accounts.Add(saved);
    std::optional<bool> selected;
    store->Select(42, ROLE_UUID, GAME_TOKEN, [&selected](bool success) { selected = success; });
    ASSERT_TRUE(PumpUntil([&] { return selected.has_value(); }, WAIT_BOUND));
    EXPECT_TRUE(*selected);
    EXPECT_EQ(store->Current()->phone, "13900000000");
    EXPECT_EQ(store->Authorization(), "account-credential-3c");
}

} // namespace
