#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/Json.h"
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

// Merges a fetched list into the cached one, which keeps its identity (screens hold it): entries
// whose role id no row names leave, the others take their row's values in place and keep their
// order, and rows of new role ids follow in reply order.
void MergeFriendList(std::vector<FriendData>& cache, const std::vector<FriendData>& rows);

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

// One moment of the feed.
struct FriendMomentData {
    std::int64_t id = 0;
    std::int64_t roleId = 0; // author
    std::int32_t likeNum = 0;
    std::int32_t liked = 0; // 1: the rider liked it
    std::int32_t read = 0;  // 1: read
    std::int32_t dynamicType = 0;
    std::int32_t titleId = 0; // the author's title
    std::string nickName;
    std::string content;
    std::string createdAt;
    std::string updatedAt;

    std::int64_t ID() const { return id; }
    std::int64_t RoleId() const { return roleId; }
    std::int32_t LikeNum() const { return likeNum; }
    bool Liked() const { return liked == 1; }
    bool Read() const { return read == 1; }
    std::int32_t DynamicType() const { return dynamicType; }
    const std::string& NickName() const { return nickName; }
    // The badge of the author's title, none when there is no such title.
    std::shared_ptr<const Sprite> TitleSprite() const;
    const std::string& Content() const { return content; }
    const std::string& CreatedAt() const { return createdAt; }
    const std::string& UpdatedAt() const { return updatedAt; }
    // Takes the other's values, only when it is the same moment.
    void Update(const FriendMomentData& other);

    JSON_ORDERED_RECORD(FriendMomentData, id, roleId, likeNum, liked, read, dynamicType, titleId, nickName, content,
                        createdAt, updatedAt)
};

// A friend's detail page. oldLikeNum and lastRefresh never come from the reply.
struct FriendDetailsData {
    std::int64_t id = 0;
    double totalDistance = 0;
    double totalDuring = 0;
    std::int64_t totalLikeNum = 0; // over all the friend's moments
    std::vector<FriendMomentData> dynamicList;
    std::int64_t oldLikeNum = 0; // likes of the moments not in the list
    float lastRefresh = -60;     // seconds; kept by the detail screen's data source

    std::int64_t ID() const { return id; }
    double TotalDistance() const { return totalDistance; }
    double TotalDuring() const { return totalDuring; }
    const std::vector<FriendMomentData>& DynamicList() const { return dynamicList; }
    std::vector<FriendMomentData>& DynamicList() { return dynamicList; }
    // Follows local changes of the listed moments' like counts.
    std::int64_t TotalLikeNum() const { return oldLikeNum + ListedLikes(); }
    void Calc() { oldLikeNum = totalLikeNum - ListedLikes(); }

    JSON_ORDERED_RECORD(FriendDetailsData, id, totalDistance, totalDuring, totalLikeNum, dynamicList)

private:
    std::int64_t ListedLikes() const;
};
