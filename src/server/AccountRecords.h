#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "server/AccountJson.h"

// The account server's credential; keys it does not list are ignored.
struct AuthData {
    std::string authorization; // The "Authorization" header for the account server and the login.

    template<typename BasicJsonType> friend void to_json(BasicJsonType& json, const AuthData& data) {
        json["authorization"] = data.authorization;
    }
    friend void from_json(const nlohmann::json& json, AuthData& data) {
        AccountJson::ReadRecord(json, "AuthData",
                                [&](JsonFields& fields) { fields.Read("authorization", data.authorization); });
    }
};

// The reply of the two game-server logins.
struct LoginInfo {
    bool flag = false; // The login was accepted.
    std::string token; // The game-server token.
    std::string uuid;

    bool Flag() const { return flag; }
    const std::string& Token() const { return token; }
    const std::string& UUID() const { return uuid; }

    template<typename BasicJsonType> friend void to_json(BasicJsonType& json, const LoginInfo& info) {
        json["flag"] = info.flag;
        json["token"] = info.token;
        json["uuid"] = info.uuid;
    }
    friend void from_json(const nlohmann::json& json, LoginInfo& info) {
        AccountJson::ReadRecord(json, "LoginInfo", [&](JsonFields& fields) {
            fields.Read("flag", info.flag).Read("token", info.token).Read("uuid", info.uuid);
        });
    }
};
