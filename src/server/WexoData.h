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
    template<typename BasicJsonType> friend void from_json(const BasicJsonType& json, WexoData& data) {
        using AccountJson::Read;
        Read(json, "id", data.id);
        Read(json, "uuid", data.uuid);
        Read(json, "nickname", data.nickname);
        Read(json, "portrait", data.portrait);
        Read(json, "cityName", data.cityName);
        Read(json, "height", data.height);
        Read(json, "weight", data.weight);
        Read(json, "sex", data.sex);
        Read(json, "mobile", data.mobile);
        Read(json, "ftp", data.ftp);
        Read(json, "deviceNum", data.deviceNum);
        Read(json, "otherKey", data.otherKey);
        Read(json, "uid", data.uid);
    }
};
