#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Result.h"
#include "server/AccountRecords.h"
#include "shell/Login.h"
#include "transport/ReplyWatch.h"
#include "transport/ZumiroData.h"

class RoleInfo;

// The maker edition's unattended test sign-in: the test file names a phone number and the body
// data of a new role; the test verification code (a setting) gets the account's credential, the
// game server signs it in, a new account gets its role, and the data hub loads. It destroys itself
// after a failure.
class ZumiroLogin final : public Login {
public:
    static constexpr const char* FILE_NAME = "test"; // in the read-only data folder
    static constexpr const char* TOKEN_IS_NULL = "Token Is Null";
    static constexpr const char* NO_PHONE = "the test file names no phone";
    static constexpr const char* NO_TEST_CODE = "no test verification code is configured";
    static constexpr const char* WRONG_CODE = "the test verification code was refused";
    // A reply the HTTP client could not read; it has shown its own notice already.
    static constexpr const char* UNREADABLE_REPLY = "登录数据异常，请稍后重试。";
    static constexpr std::int64_t NO_ROLE_CODE = -2;

    // What the test file holds; the defaults stand for keys it leaves out.
    struct TestFile {
        std::string phone;
        std::string height = "0";
        std::string weight = "0";
        std::int32_t city = 0;
        bool isMale = true;
        int ignoredLines = 0; // lines without a key and a value
    };
    static TestFile ParseTestFile(const std::string& text);
    static Result<std::string> ReadTestFile();

    AuthData data;
    std::string uuid;
    std::string token;
    std::string phone;
    std::string height = "0";
    std::string weight = "0";
    std::int32_t city = 0;
    bool isMale = true;

protected:
    void Run() override;
    void OnFail(const std::string& message) override;

private:
    void onCodeChecked(const ZumiroData<AuthData>& reply, bool isSuccess, const std::string& message);
    void onGameLogin(const AuthData& credential, const std::string& uuid, const std::string& token,
                     const std::string& phone, std::int64_t code, const std::string& message);
    void onRoleAdded(const RoleInfo* role);
    // The watch of one request: a reply that ends it unanswered fails the sign-in.
    std::shared_ptr<ReplyWatch> watchReply();

    bool hasFailed = false;
};
