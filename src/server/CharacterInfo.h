#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Event.h"
#include "platform/media/Sprite.h"
#include "server/AccountJson.h"

// A rider's profile as the game server sends it; the base of the account record and of the
// friend records. Owned by whoever holds it. Copies share the head icon and its one use of the
// URL store, which the last copy returns; a download finishing after every copy is gone lands
// nowhere.
class CharacterInfo {
public:
    using IconCallback = std::function<void(std::shared_ptr<const Sprite>)>;

    static constexpr int MAX_ICON_SIZE = 240;              // pixels
    static constexpr std::size_t NAME_ELLIPSIS_LENGTH = 6; // characters

    std::int64_t userId = 0;
    std::int32_t age = 0;
    std::int32_t beforeNeedExp = 0;
    std::string bloodType;
    std::string constellation;
    std::string content;
    std::string createdAt;
    std::string educationLevel;
    std::string eventLevel;
    std::int64_t experience = 0;
    std::string headIcon;
    std::string height;
    std::int32_t level = 0;
    std::string marriage;
    double money = 0;
    std::string occupation;
    std::int32_t regionCity = 0;
    std::string sex; // "男" or "0": male; anything else female.
    std::int32_t surplusExp = 0;
    std::int32_t title = 0;
    std::string userName;
    std::string weight;
    std::string race;
    std::string updatedAt;

    CharacterInfo() = default;
    CharacterInfo(const CharacterInfo&) = default;
    CharacterInfo& operator=(const CharacterInfo&) = default;
    virtual ~CharacterInfo() = default; // The last holder of the icon state returns its use.

    virtual std::int64_t RoleID() const { return userId; }
    // Copies the profile fields (not userId), releasing the head icon when its address changes.
    virtual void UpdateInfo(const CharacterInfo& other);
    virtual void UpdateSex(const std::string& value) { sex = value; }
    virtual void UpdateBody(const std::string& heightText, const std::string& weightText);

    const std::string& Sex() const { return sex; }
    void SetSex(const std::string& value) { sex = value; }
    bool IsMale() const { return sex == "男" || sex == "0"; }
    const std::string& Height() const { return height; }
    const std::string& Weight() const { return weight; }
    std::int32_t City() const { return regionCity; }
    std::int32_t Title() const { return title; }
    const std::string& UserName() const { return userName; }
    // The nickname cut to its first 6 characters and "..." when it is longer.
    std::string UserNameEllipsis() const;
    std::int32_t Age() const { return age; }
    std::int32_t Level() const { return level; }
    std::int32_t SurplusExp() const { return surplusExp; }
    std::int32_t BeforeNeedExp() const { return beforeNeedExp; }
    const std::string& BloodType() const { return bloodType; }
    const std::string& Constellation() const { return constellation; }
    const std::string& Content() const { return content; }
    const std::string& Education() const { return educationLevel; }
    const std::string& EventLevel() const { return eventLevel; }
    std::int64_t Exp() const { return experience; }
    const std::string& HeadIcon() const { return headIcon; }
    const std::string& Marriage() const { return marriage; }
    double Money() const { return money; }
    const std::string& Occupation() const { return occupation; }
    const std::string& Race() const { return race; }
    // The head icon (downloaded or built in), none before LoadResource; not stored.
    std::shared_ptr<const Sprite> HeadSprite() const { return icon ? icon->sprite : nullptr; }
    // The head icon was downloaded; never stored.
    bool IsFileReady() const { return icon && icon->fileReady; }
    // The badge of the configured title with this record's title id, or none.
    std::shared_ptr<const Sprite> TitleSprite() const;

    // The head icon: downloaded once (at most 240 pixels, centred square), the built-in man or
    // woman picture while the download fails. The callback runs on the main thread.
    void LoadResource(IconCallback callback);
    // After reading from a file: a stored icon means nothing in this run.
    void OnDeserialized();
    // Returns the head icon's use and forgets it.
    void ReleaseIcon();

    template<typename BasicJsonType> friend void to_json(BasicJsonType& json, const CharacterInfo& info) {
        info.WriteProfile(json);
    }
    friend void from_json(const nlohmann::json& json, CharacterInfo& info) {
        AccountJson::ReadRecord(json, "CharacterInfo", [&](JsonFields& fields) { info.ReadProfile(fields); });
    }

protected:
    // The members in the order of the save file, `sprite` written as null.
    template<typename BasicJsonType> void WriteProfile(BasicJsonType& json) const {
        json["userId"] = userId;
        json["age"] = age;
        json["beforeNeedExp"] = beforeNeedExp;
        json["bloodType"] = bloodType;
        json["constellation"] = constellation;
        json["content"] = content;
        json["createdAt"] = createdAt;
        json["educationLevel"] = educationLevel;
        json["eventLevel"] = eventLevel;
        json["experience"] = experience;
        json["headIcon"] = headIcon;
        json["height"] = height;
        json["level"] = level;
        json["marriage"] = marriage;
        json["money"] = money;
        json["occupation"] = occupation;
        json["regionCity"] = regionCity;
        json["sex"] = sex;
        json["surplusExp"] = surplusExp;
        json["title"] = title;
        json["userName"] = userName;
        json["weight"] = weight;
        json["race"] = race;
        json["updatedAt"] = updatedAt;
        json["sprite"] = nullptr;
    }
    void ReadProfile(JsonFields& fields) {
        fields.Read("userId", userId)
            .Read("age", age)
            .Read("beforeNeedExp", beforeNeedExp)
            .Read("bloodType", bloodType)
            .Read("constellation", constellation)
            .Read("content", content)
            .Read("createdAt", createdAt)
            .Read("educationLevel", educationLevel)
            .Read("eventLevel", eventLevel)
            .Read("experience", experience)
            .Read("headIcon", headIcon)
            .Read("height", height)
            .Read("level", level)
            .Read("marriage", marriage)
            .Read("money", money)
            .Read("occupation", occupation)
            .Read("regionCity", regionCity)
            .Read("sex", sex)
            .Read("surplusExp", surplusExp)
            .Read("title", title)
            .Read("userName", userName)
            .Read("weight", weight)
            .Read("race", race)
            .Read("updatedAt", updatedAt);
    }

private:
    // The head icon and the URL store's use of it, shared by the copies of one record.
    struct IconState {
        std::shared_ptr<const Sprite> sprite;
        bool fileReady = false;
        Subscription storeUse; // Held while the sprite is the URL store's.
    };

    static void onIconDownloaded(const std::shared_ptr<IconState>& state, const std::string& url, bool isMale,
                                 std::shared_ptr<const Sprite> downloaded, bool isSuccess,
                                 const IconCallback& callback);

    std::shared_ptr<IconState> icon;
};
