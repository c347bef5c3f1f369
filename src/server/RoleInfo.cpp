#include "server/RoleInfo.h"

#include "devices/FitnessDevice.h"

float RoleInfo::FTP() const {
    if (ftp > 0)
        return ftp;
    const float weightKg = static_cast<float>(FitnessDevice::LeadingNumber(weight));
    return weightKg * (IsMale() ? 1.86f : 1.5f);
}

bool RoleInfo::Avaliable(const std::string& currentAccountServer) const {
    return platform.empty() || platform == currentAccountServer;
}

void RoleInfo::UpdateInfo(const AuthData& credential, const std::string& accountServer) {
    info = credential;
    platform = accountServer;
}

void RoleInfo::UpdateInfo(const AuthData& credential, const std::string& newUuid, const std::string& newToken,
                          const std::string& newPhone, const std::string& accountServer) {
    info = credential;
    uuid = newUuid;
    token = newToken;
    phone = newPhone;
    platform = accountServer;
}

void RoleInfo::UpdateInfo(const std::string& newUuid, const std::string& newToken, const std::string& accountServer) {
    uuid = newUuid;
    token = newToken;
    platform = accountServer;
}

void RoleInfo::UpdateInfo(const CharacterInfo& profile) {
    if (const auto* role = dynamic_cast<const RoleInfo*>(&profile))
        titles = role->titles;
    CharacterInfo::UpdateInfo(profile);
}

void RoleInfo::UpdateInfo(const RoleInfo& profile, const std::string& accountServer) {
    platform = accountServer;
    UpdateInfo(static_cast<const CharacterInfo&>(profile));
}
