#pragma once

#include <string>

#include "server/AccountRecords.h"

// What a role-creation screen takes from the sign-in that sent a new account to it: the account's
// credential, the game account's uuid and token, and the phone number.
class IRoleSetup {
public:
    virtual ~IRoleSetup() = default;
    virtual void SetInfo(const AuthData& credential, const std::string& uuid, const std::string& token,
                         const std::string& phone) = 0;
};
