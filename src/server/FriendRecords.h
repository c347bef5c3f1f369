#pragma once

#include <cstdint>
#include <string>

#include "server/AccountJson.h"
#include "server/CharacterInfo.h"

// One friend or one friend application, with the profile it carries. Kept in the data hub's
// friend lists, which screens read in place.
class FriendData : public CharacterInfo {
public:
    static constexpr const char* STATE_IDLE = "空闲";
    static constexpr const char* STATE_FREE_RIDE = "自由骑行中";
    static constexpr const char* STATE_RACING = "比赛中";
    static constexpr const char* STATE_COURSE = "课程中";
    static constexpr const char* STATE_REFUSED = "已拒绝"; // set here when the friend refused a race
    static constexpr std::int64_t REFUSE_BLOCK_SECONDS = 300;

    std::int64_t expire = 0; // end of the refusal block, UTC ticks
    std::int64_t id = 0;     // the friend's role id; 0 when the row carries only userId
    std::int32_t likeNum = 0;
    std::int32_t isNew = 0; // 1: not looked at yet
    std::string state;

    using CharacterInfo::UpdateInfo;

    std::int64_t RoleID() const override { return id != 0 ? id : userId; }
    std::int32_t Hot() const { return likeNum; }
    bool NewFriend() const { return isNew == 1; }
    // Whole seconds left of the refusal block, truncated toward zero.
    std::int64_t ExpireS() const;
    // The state, with a refusal read as idle once its block has run out.
    std::string State() const;
    // The sort key of the friend lists.
    std::int64_t Index() const;
    void Read() { isNew = 0; }
    void Agree() { isNew = 1; }
    void OnRefusePK();
    // Only for a row of the same id: its counts and state, a block of expire seconds from now,
    // and its profile.
    void UpdateInfo(const FriendData& row);

    friend void from_json(const nlohmann::json& json, FriendData& friendData) {
        AccountJson::ReadRecord(json, "FriendData", [&](JsonFields& fields) {
            friendData.ReadProfile(fields);
            friendData.ReadFriend(fields);
        });
    }

protected:
    void ReadFriend(JsonFields& fields) {
        fields.Read("expire", expire).Read("id", id).Read("likeNum", likeNum).Read("isNew", isNew).Read("state", state);
    }
};

// One rider found by a name search. SendFlag never comes from the reply.
class UserDataByName : public FriendData {
public:
    bool sendFlag = false; // an application has been sent to this rider

    bool SendFlag() const { return sendFlag; }

    friend void from_json(const nlohmann::json& json, UserDataByName& user) {
        AccountJson::ReadRecord(json, "UserDataByName", [&](JsonFields& fields) {
            user.ReadProfile(fields);
            user.ReadFriend(fields);
        });
    }
};
