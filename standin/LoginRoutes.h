#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "standin/Outcome.h"

namespace standin {

class Database;
class StandinServer;

// The partner sign-in side of the servers, from "accounts.json" of one fixtures folder
// ("login/" of standin/fixtures by default):
// - account API GET "/quenlo" with the header "uuid" (the partner account id) answers the partner
//   account record, or a failed envelope for an unknown id;
// - game API POST "/role/quenLoLogin" with the partner record as JSON issues the game account's
//   uuid (stable per partner account) and a fresh token, which replaces the account's earlier one;
// - game API GET "/role" with that token in "Authorization" answers the account's role, or code
//   -1 when the account has none or the token is not (or no longer) valid;
// - the phone sign-in: account API POST "/games/<phone>" sends a code (VERIFICATION_CODE), PATCH
//   "/games/<phone>" with it gives the phone's account credential, GET "/games/refresh" replaces
//   a credential; game API POST "/role/login" with a credential (or a valid game token) starts a
//   session of the phone's game account, made on first use;
// - game API POST "/role/add" gives a token's account its role, PUT "/role/update" changes it;
//   account API PATCH "/quenlo" stores the FTP of the partner account named by "uuid".
// State lives in the server's database: partner_accounts, game_accounts (one per partner
// account, with its role id and current token), roles and the phones' credentials. Other route families find the role
// of a request's token with RoleOfToken, or hear of every new session through the listener.
class LoginRoutes {
public:
    // A token issued to a game account with a role; called on the HTTP thread of the login.
    using SessionListener = std::function<void(const std::string& token, std::int64_t roleId)>;

    static constexpr const char* FIXTURE_FILE = "accounts.json";
    static constexpr const char* OTHER_KEY = "zumiro"; // what the client must put in `otherKey`
    static constexpr const char* TAKEN_NAME_MESSAGE =
        "该昵称已存在，请重新输入"; // a profile update with another role's name
    static constexpr const char* NO_ROLE_MESSAGE = "该账号尚未创建角色";
    static constexpr std::int64_t NO_ROLE_CODE = -2; // GET "/role" of an account without a role
    static constexpr const char* BAD_TOKEN_MESSAGE = "登录已失效，请重新登录";
    static constexpr const char* UNKNOWN_ACCOUNT_MESSAGE = "账号不存在";
    static constexpr const char* HAS_ROLE_MESSAGE = "该账号已有角色";
    static constexpr const char* VERIFICATION_CODE = "246810"; // the code every phone "receives"
    static constexpr const char* CLIENT_NAME = "bicycle";      // what the client puts in `from`

    // Creates the tables and seeds them; an absent file seeds nothing, a wrong one fails with
    // its entry. Thread-safe afterwards: handlers run on the HTTP threads.
    static Outcome<Done> Register(StandinServer& server, const std::filesystem::path& loginFolder,
                                  SessionListener onSession = {});

    // The role id of the game account that holds this token, if any.
    static std::optional<std::int64_t> RoleOfToken(Database& database, const std::string& token);
    // A fresh account credential of the phone, which "/role/login" then accepts.
    static Outcome<std::string> GrantCredential(Database& database, const std::string& phone);
    // The token last issued to the partner account, empty when none.
    static std::string TokenOf(Database& database, const std::string& partnerId);
};

} // namespace standin
