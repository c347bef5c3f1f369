#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/AccountRecords.h"
#include "server/CharacterInfo.h"

// One account: the profile with the credentials of the game server and the account server.
// The account store keeps the saved ones and the signed-in one.
class RoleInfo : public CharacterInfo {
public:
    std::string platform; // Base URL of the account server the credentials belong to.
    std::string phone;
    std::vector<std::int32_t> titles;
    std::string uuid;
    std::string token; // Game-server token, the "Authorization" header of game requests.
    float ftp = 0;     // Functional threshold power; 0 or less when not measured.
    std::optional<AuthData> info;

    const std::string& Platform() const { return platform; }
    const std::string& Phone() const { return phone; }
    const std::string& UUID() const { return uuid; }
    const std::vector<std::int32_t>& Titles() const { return titles; }
    const std::optional<AuthData>& Info() const { return info; }
    const std::string& Token() const { return token; }
    // The account-server credential, empty without one.
    std::string Authorization() const { return info ? info->authorization : std::string(); }
    // The measured FTP, else one estimated from the weight: x 1.86 for a male, x 1.5 otherwise.
    float FTP() const;
    // The record belongs to the current account server (or to none yet).
    bool Avaliable() const;

    // The credential setters; each also records the current account server as the record's.
    void UpdateInfo(const AuthData& credential);
    void UpdateInfo(const AuthData& credential, const std::string& newUuid, const std::string& newToken,
                    const std::string& newPhone);
    void UpdateInfo(const std::string& newUuid, const std::string& newToken);
    // Profile update from a server record: the account server, the titles, then the profile
    // fields; the role id, the credentials and the FTP stay.
    void UpdateInfo(const CharacterInfo& profile) override;

    // The base URL of the account server this run talks to, empty before the client exists.
    static std::string CurrentAccountServer();

    template<typename BasicJsonType> friend void to_json(BasicJsonType& json, const RoleInfo& role) {
        role.WriteProfile(json);
        json["platform"] = role.platform;
        json["phone"] = role.phone;
        json["titles"] = role.titles;
        json["uuid"] = role.uuid;
        json["token"] = role.token;
        json["ftp"] = role.ftp;
        if (role.info)
            json["info"] = *role.info;
        else
            json["info"] = nullptr;
    }
    friend void from_json(const nlohmann::json& json, RoleInfo& role) {
        AccountJson::ReadRecord(json, "RoleInfo", [&](JsonFields& fields) {
            role.ReadProfile(fields);
            fields.Read("platform", role.platform)
                .Read("phone", role.phone)
                .Read("titles", role.titles)
                .Read("uuid", role.uuid)
                .Read("token", role.token)
                .Read("ftp", role.ftp)
                .Read("info", role.info);
        });
    }
};
