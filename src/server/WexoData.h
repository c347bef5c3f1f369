#pragma once

#include <string>

#include "server/AccountJson.h"

// The partner account record: what the account server knows of the partner app's account, and,
// completed with this run's device number, the body of the partner login on the game server.
// Every member is a text on the wire; absent or null members stay empty.
struct WexoData {
    std::string id;
    std::string uuid;
    std::string nickname;
    std::string portrait;
    std::string cityName;
    std::string height;
    std::string weight;
    std::string sex;
    std::string mobile;
    std::string ftp;
    std::string deviceNum;
    std::string otherKey;
    std::string uid;

    // Written in declaration order: the game server reads the login body as this record.
    template<typename BasicJsonType> friend void to_json(BasicJsonType& json, const WexoData& data) {
        json["id"] = data.id;
        json["uuid"] = data.uuid;
        json["nickname"] = data.nickname;
        json["portrait"] = data.portrait;
        json["cityName"] = data.cityName;
        json["height"] = data.height;
        json["weight"] = data.weight;
        json["sex"] = data.sex;
        json["mobile"] = data.mobile;
        json["ftp"] = data.ftp;
        json["deviceNum"] = data.deviceNum;
        json["otherKey"] = data.otherKey;
        json["uid"] = data.uid;
    }
    friend void from_json(const nlohmann::json& json, WexoData& data) {
        AccountJson::ReadRecord(json, "WexoData", [&](JsonFields& fields) {
            fields.Read("id", data.id)
                .Read("uuid", data.uuid)
                .Read("nickname", data.nickname)
                .Read("portrait", data.portrait)
                .Read("cityName", data.cityName)
                .Read("height", data.height)
                .Read("weight", data.weight)
                .Read("sex", data.sex)
                .Read("mobile", data.mobile)
                .Read("ftp", data.ftp)
                .Read("deviceNum", data.deviceNum)
                .Read("otherKey", data.otherKey)
                .Read("uid", data.uid);
        });
    }
};
