/*
 * Works out a rider's threshold power and ties an account's credentials to the account server in
 * use. Each UpdateInfo stamps platform with the current server's URL, and Avaliable later compares
 * against it.
 */
#include "server/RoleInfo.h"

#include "base/TextHelpers.h"
#include "transport/HttpUtility.h"

float RoleInfo::FTP() const {
    if (ftp > 0)
        return ftp;
    // A weight of 70 gives 130.2 for a male and 105 otherwise; a weight without a number gives 0.
    const float weightKg = static_cast<float>(TextHelpers::FirstNumber(weight).value_or(0));
    return weightKg * (IsMale() ? 1.86f : 1.5f);
}

std::string RoleInfo::CurrentAccountServer() {
    HttpUtility* http = HttpUtility::Instance();
    return http ? http->ZumiroURL() : std::string();
}

bool RoleInfo::Avaliable() const { return platform.empty() || platform == CurrentAccountServer(); }

void RoleInfo::UpdateInfo(const AuthData& credential) {
    info = credential;
    platform = CurrentAccountServer();
}

void RoleInfo::UpdateInfo(const AuthData& credential, const std::string& newUuid, const std::string& newToken,
                          const std::string& newPhone) {
    info = credential;
    uuid = newUuid;
    token = newToken;
    phone = newPhone;
    platform = CurrentAccountServer();
}

void RoleInfo::UpdateInfo(const std::string& newUuid, const std::string& newToken) {
    uuid = newUuid;
    token = newToken;
    platform = CurrentAccountServer();
}

void RoleInfo::UpdateInfo(const CharacterInfo& profile) {
    platform = CurrentAccountServer();
    // Only a RoleInfo has titles; for another kind of profile the cast gives null and the present
    // titles stay.
    if (const auto* role = dynamic_cast<const RoleInfo*>(&profile))
        titles = role->titles;
    CharacterInfo::UpdateInfo(profile);
}
