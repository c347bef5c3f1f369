#pragma once

#include <cstdint>
#include <string>

#include "server/WexoData.h"
#include "shell/Login.h"
#include "transport/ZumiroData.h"

// The sign-in of this edition: the partner host app names the partner account, the account
// server returns its record, the game server turns it into a game account and its token, and the
// data hub loads the account's data; then the shared device step. Added by the start-up driver.
class WexoLogin final : public Login {
public:
    // The account server found no partner account for the host's id (its envelope has no text).
    static constexpr const char* NO_PARTNER_ACCOUNT = "未能获取账号信息，请在合作方应用中登录后重试。";
    // A reply the HTTP client could not read; it has shown its own notice already.
    static constexpr const char* UNREADABLE_REPLY = "登录数据异常，请稍后重试。";
    static constexpr const char* NO_CLIENT = "HttpUtility is not running";
    static constexpr const char* OTHER_KEY = "zumiro";

protected:
    void Run() override;

private:
    void onPartnerAccount(const ZumiroData<WexoData>& reply, bool isSuccess, const std::string& message);
    void onGameLogin(std::int64_t code, const std::string& message);

    std::string partnerId; // Sent as a header only; never logged.
};
