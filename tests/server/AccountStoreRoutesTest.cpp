#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/RestartNotice.h"
#include "platform/net/NetEngineTest.h"
#include "platform/store/DataFolder.h"
#include "server/AccountManager.h"
#include "server/AccountRecords.h"
#include "server/FtpConfig.h"
#include "server/WexoData.h"
#include "standin/LoginRoutes.h"
#include "support/Standin.h"
#include "support/TempDir.h"
#include "transport/ContentType.h"
#include "transport/HttpUtility.h"
#include "transport/Request.h"
#include "transport/ZumiroData.h"
#include "transport/ZumiroRequest.h"

namespace {

constexpr const char* PHONE = "13900000001";
constexpr const char* PARTNER_ID = "10001";

// The account store's own requests against the stand-in's shipped login and configuration
// routes, decoded by the client's records.
class AccountStoreRoutesTest : public NetEngineTest {
protected:
    static constexpr std::chrono::seconds WAIT_BOUND{15};

    // The members are built before this body runs, so the server's addresses and the folder's path
    // are ready to be handed over. They are set before the store is initialised.
    AccountStoreRoutesTest() {
        DataFolder::Set(folder.Path());
        http = &HttpUtility::Initialize();
        http->Select(server->GameApiUrl(), server->AccountApiUrl());
        store = &AccountManager::Initialize();
    }
    // Runs while the server and the folder are still alive, since members are destroyed only after
    // this body.
    ~AccountStoreRoutesTest() override { RestartNotice().Raise(); }

    // The phone's account credential, as the registration screen gets it with the sent code.
    AuthData Credential() {
        // Two requests in order: a POST asks for the phone's code, then a PATCH to the same
        // address trades the code for the credential. The function returns a value, so it cannot
        // use the ASSERT macros; on failure it records the error and returns an empty credential,
        // which the caller has to check.
        std::optional<bool> sent;
        http->ZumiroPost(ZumiroRequest::urlGames + std::string(PHONE), "", "", ContentType::JSON, {},
                         HttpUtility::TextCallback([&](std::int64_t code, const std::string&, bool success) {
                             // The transport must report success and the status must be 200;
                             // either one alone is recorded as false.
                             sent = success && code == 200;
                         }));
        EXPECT_TRUE(PumpUntil([&] { return sent.has_value(); }, WAIT_BOUND));
        EXPECT_TRUE(sent.value_or(false));

        std::optional<ZumiroData<AuthData>> reply;
        const nlohmann::json body = {{"captcha", standin::LoginRoutes::VERIFICATION_CODE},
                                     {"from", standin::LoginRoutes::CLIENT_NAME}};
        http->ZumiroPatch<ZumiroData<AuthData>>(
            ZumiroRequest::urlGames + std::string(PHONE), body.dump(), "", ContentType::JSON, {},
            [&](std::int64_t, const std::string&, const ZumiroData<AuthData>& answer, bool) { reply = answer; });
        EXPECT_TRUE(PumpUntil([&] { return reply.has_value(); }, WAIT_BOUND));
        EXPECT_TRUE(reply && reply->Success());
        // Guards against a wait that ran out, where there is no reply to take the data from.
        return reply ? reply->data : AuthData{};
    }

    TempDir folder;
    // Both route groups read shipped fixture folders; the file size test below compares against a
    // file in the same "config" folder.
    Standin server{
        {.configRoutes = Standin::ShippedFixtures("config"), .loginRoutes = Standin::ShippedFixtures("login")}};
    // These two point at objects returned by Initialize; the fixture does not own them.
    HttpUtility* http = nullptr;
    AccountManager* store = nullptr;
};

TEST_F(AccountStoreRoutesTest, APhoneSignInMakesARoleUpdatesItAndChecksTheSavedAccount) {
    const AuthData credential = Credential();
    ASSERT_FALSE(credential.authorization.empty());

    // The first login finds no role yet.
    std::optional<std::int64_t> loginCode;
    // Although no role exists yet, the login hands out a uuid and a token, and creating the role
    // needs both.
    std::string uuid;
    std::string token;
    store->Login(credential, PHONE,
                 [&](const AuthData&, const std::string& givenUuid, const std::string& givenToken, const std::string&,
                     std::int64_t code, const std::string&) {
                     loginCode = code;
                     uuid = givenUuid;
                     token = givenToken;
                 });
    ASSERT_TRUE(PumpUntil([&] { return loginCode.has_value(); }, WAIT_BOUND));
    EXPECT_EQ(*loginCode, standin::LoginRoutes::NO_ROLE_CODE); // the no-role code, which alone leads to role creation
    ASSERT_FALSE(token.empty());
    EXPECT_FALSE(uuid.empty());

    bool isAdded = false;
    // The weight comes before the height here: "58" is the weight and "168" the height. SetInfo
    // below takes them the other way round, height first, and both are text, so a swap would
    // compile without complaint.
    store->AddRole(credential, uuid, token, PHONE, 3, "58", "168", "女",
                   [&](const RoleInfo* role) { isAdded = role != nullptr; });
    // Either sign ends the wait, the callback with a role or a current account. A callback with
    // null leaves isAdded false, so a failed creation shows up as a wait that runs out.
    ASSERT_TRUE(PumpUntil([&] { return isAdded || store->Current(); }, WAIT_BOUND));
    ASSERT_NE(store->Current(), nullptr);
    const std::int64_t roleId = store->RoleID();
    EXPECT_GT(roleId, 0);
    // Creating the role does not issue another game token; the one from the first login stays in
    // use.
    EXPECT_EQ(store->Token(), token);
    EXPECT_EQ(store->Current()->weight, "58");

    std::optional<bool> updated;
    // The arguments run name, sex, height, weight, and then the 5 that ends up as the region city.
    store->SetInfo("踏浪", "女", "169", "57", 5, 0,
                   [&](bool success, const std::string&, const RoleInfo*) { updated = success; });
    ASSERT_TRUE(PumpUntil([&] { return updated.has_value(); }, WAIT_BOUND));
    EXPECT_TRUE(*updated);
    EXPECT_EQ(store->Current()->userName, "踏浪");
    EXPECT_EQ(store->Current()->regionCity, 5);
    EXPECT_EQ(store->Current()->height, "169");

    // The saved account's two checks: the account credential and the game token.
    store->accounts.Add(*store->Current());
    std::optional<bool> refreshed;
    // The check looks the account up by id in the saved list, so the account had to be added there
    // first; being current is not what this call is tested on.
    store->CheckToken(roleId, [&](bool success, std::int64_t) { refreshed = success; });
    ASSERT_TRUE(PumpUntil([&] { return refreshed.has_value(); }, WAIT_BOUND));
    EXPECT_TRUE(*refreshed);
    EXPECT_NE(store->GetRoleInfo(roleId)->Authorization(), credential.authorization) << "a fresh credential";

    std::optional<bool> checked;
    // A null reply stops the expression early and counts as false, so a failed check still ends
    // the wait and then fails the test.
    store->CheckRole(
        roleId, [&](const LoginInfo* reply, std::int64_t) { checked = reply && reply->flag && !reply->token.empty(); });
    ASSERT_TRUE(PumpUntil([&] { return checked.has_value(); }, WAIT_BOUND));
    EXPECT_TRUE(*checked);
}

// Covers a refusal at each stage: a code that does not match yields no credential, and a
// credential that was never issued yields no login.
TEST_F(AccountStoreRoutesTest, AWrongCodeOrAnUnknownCredentialIsRefused) {
    std::optional<ZumiroData<AuthData>> reply;
    const nlohmann::json body = {{"captcha", "000000"}, {"from", standin::LoginRoutes::CLIENT_NAME}};
    http->ZumiroPatch<ZumiroData<AuthData>>(
        ZumiroRequest::urlGames + std::string(PHONE), body.dump(), "", ContentType::JSON, {},
        [&](std::int64_t, const std::string&, const ZumiroData<AuthData>& answer, bool) { reply = answer; });
    ASSERT_TRUE(PumpUntil([&] { return reply.has_value(); }, WAIT_BOUND));
    // The refusal still arrives as a decoded reply, so the callback runs and the failure has to be
    // read from the envelope.
    EXPECT_FALSE(reply->Success());

    std::optional<std::int64_t> loginCode;
    store->Login(AuthData{"Bearer never-given"}, PHONE,
                 [&](const AuthData&, const std::string&, const std::string&, const std::string&, std::int64_t code,
                     const std::string&) { loginCode = code; });
    ASSERT_TRUE(PumpUntil([&] { return loginCode.has_value(); }, WAIT_BOUND));
    // An unknown credential gives -1, not the no-role code, so it must not lead on to creating a
    // role.
    EXPECT_EQ(*loginCode, -1);
    EXPECT_EQ(store->Current(), nullptr);
}

TEST_F(AccountStoreRoutesTest, ThePartnerAccountTakesItsMeasuredFtp) {
    std::optional<bool> stored;
    http->ZumiroPatch<ZumiroData<std::string>>(
        ZumiroRequest::urlWexo, nlohmann::json{{"ftp", "215"}}.dump(), "", ContentType::JSON, {{"uuid", PARTNER_ID}},
        [&](std::int64_t, const std::string&, const ZumiroData<std::string>& answer, bool) {
            stored = answer.Success();
        });
    // The write has to be confirmed before the read is sent; otherwise the two requests could
    // overlap and the old value might come back.
    ASSERT_TRUE(PumpUntil([&] { return stored.has_value(); }, WAIT_BOUND));
    EXPECT_TRUE(*stored);

    std::optional<WexoData> account;
    // The callback keeps the data without looking at the success flag; the comparison of the value
    // with "215" is what exposes a failed read.
    http->ZumiroGet<ZumiroData<WexoData>>(
        ZumiroRequest::urlWexo, "", "", ContentType::FORM_DATA, {{"uuid", PARTNER_ID}},
        [&](std::int64_t, const std::string&, const ZumiroData<WexoData>& answer, bool) { account = answer.data; });
    ASSERT_TRUE(PumpUntil([&] { return account.has_value(); }, WAIT_BOUND));
    EXPECT_EQ(account->ftp, "215");
}

TEST_F(AccountStoreRoutesTest, APowerTableAnswersHeadWithItsLength) {
    std::optional<std::pair<bool, double>> size;
    // The address is built from the resource root and the table's name, and leads to
    // ftp/WX-S1.json in the config fixtures. The callback receives only a size and a success flag,
    // never the content.
    http->FileInfo(Configs::FtpUrl(server->ResourceRoot(), "WX-S1"), false, "",
                   [&](std::int64_t, const std::string&, ByteSize bytes, bool success) {
                       size = std::make_pair(success, bytes.Value());
                   });
    ASSERT_TRUE(PumpUntil([&] { return size.has_value(); }, WAIT_BOUND));
    EXPECT_TRUE(size->first);
    // The expected length is read from the disk, so editing the fixture does not break the test.
    // The cast is there because the client reports sizes as a double.
    EXPECT_EQ(size->second, static_cast<double>(
                                std::filesystem::file_size(Standin::ShippedFixtures("config") / "ftp" / "WX-S1.json")));
}

} // namespace
