#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/ConfigJson.h"
#include "platform/ui/Color.h"
#include "server/ConfigAssets.h"

// The small rows of the configuration tables: adverts, career rungs, reward types, items,
// cities, titles, pilots, coach hints, moment templates, filter options, edition filters and
// channel texts. The store owns them.
namespace Configs {

class RewardTypeConfig;

// A home advert; its picture is downloaded from url by the store.
class Ad {
public:
    std::string cover; // carried
    std::string url;   // address of the advert's picture
    Picture sprite;    // store
    LoadHandle task;   // store: the picture's use

    const std::string& Cover() const { return cover; }
    const std::string& URL() const { return url; }
    const Picture& Sprite() const { return sprite; }
    void SetSprite(Picture value) { sprite = std::move(value); }

    CONFIG_FIELDS(Ad, cover, url)
};

// A rung of the career ladder, keyed by the rider level at which it opens.
class CareerConfig {
public:
    std::int32_t id = 0; // carried
    std::int32_t rewardlevel = 0;
    std::int32_t type = 0; // reward type id
    std::int32_t mark = 0; // equipment id of the reward

    std::int32_t ID() const { return rewardlevel; }
    std::int32_t Level() const { return rewardlevel; }
    std::int32_t RewardType() const { return type; }
    std::int32_t RewardID() const { return mark; }
    RewardTypeConfig* Reward() const;

    CONFIG_FIELDS(CareerConfig, id, rewardlevel, type, mark)
};

class RewardTypeConfig {
public:
    std::int32_t rewardId = 0;
    std::string description;

    std::int32_t RewardType() const { return rewardId; }
    const std::string& Desc() const { return description; }

    CONFIG_FIELDS(RewardTypeConfig, rewardId, description)
};

class ItemConfig {
public:
    std::string itemId;
    std::string itemName;
    std::int32_t itemType = 0;
    std::int32_t level = 0;
    std::string desc;

    const std::string& ID() const { return itemId; }
    const std::string& Name() const { return itemName; }
    std::int32_t Type() const { return itemType; }
    std::int32_t Level() const { return level; }
    const std::string& Desc() const { return desc; }

    CONFIG_FIELDS(ItemConfig, itemId, itemName, itemType, level, desc)
};

// A city, with its picture "city_" + cityId or, when that is missing, "city_0".
class CityConfig {
public:
    std::int32_t cityId = 0;
    std::string name;
    Picture icon;                  // store
    std::vector<LoadHandle> tasks; // store

    std::int32_t ID() const { return cityId; }
    const std::string& Name() const { return name; }
    const Picture& Sprite() const { return icon; }

    // Two loads; onReady runs once for each.
    void Load(ConfigAssets& assets, std::function<void()> onReady);
    void Unload();
    void Reload(ConfigAssets& assets, std::function<void()> onReady) { Load(assets, std::move(onReady)); }

    CONFIG_FIELDS(CityConfig, cityId, name)

private:
    RecordLife life;
};

// A title badge, picture "Title_" + the id in two digits.
class TitleConfig {
public:
    std::int32_t id = 0;
    std::string name;
    Picture sprite;  // store
    LoadHandle task; // store

    std::int32_t ID() const { return id; }
    const std::string& Name() const { return name; }
    const Picture& Sprite() const { return sprite; }
    // "Title_07" for 7.
    std::string BadgeName() const;

    void Load(ConfigAssets& assets, std::function<void()> onReady);

    CONFIG_FIELDS(TitleConfig, id, name)

private:
    RecordLife life;
};

// A pilot (coach) rider, with a head picture downloaded from headIcon.
class PilotConfig {
public:
    std::int64_t pilotId = 0;
    std::string nickName;
    std::string headIcon; // address of the head picture
    Picture sprite;       // store
    std::string description;
    std::string sex;
    std::string equipments; // cloth id, a comma, bike id
    LoadHandle task;        // store: the downloaded picture's use

    static constexpr const char* MALE_HEAD = "manhead";
    static constexpr const char* FEMALE_HEAD = "womanhead";
    static constexpr int HEAD_SIZE = 240; // pixels

    std::int64_t ID() const { return pilotId; }
    const std::string& NickName() const { return nickName; }
    const Picture& Sprite() const { return sprite; }
    const std::string& Desc() const { return description; }
    const std::string& Sex() const { return sex; }
    bool IsMale() const { return sex == "男" || sex == "0"; }
    std::string Equipments() const { return equipments + "," + sex; }
    // The first and second entries of equipments; 0 when the pilot does not carry both.
    std::int64_t ClothID() const;
    std::int64_t BikeID() const;

    // Downloads the head picture, falling back to the built-in one; then onReady.
    void Load(ConfigAssets& assets, std::function<void()> onReady);

    CONFIG_FIELDS(PilotConfig, pilotId, nickName, headIcon, description, sex, equipments)

private:
    std::int64_t equipmentEntry(std::size_t index) const;

    RecordLife life;
};

class HintConfig {
public:
    std::int32_t hintId = 0;
    float time = 0; // seconds on screen
    std::string description;
    std::string audio; // voice clip name

    std::int32_t ID() const { return hintId; }
    float Time() const { return time; }
    const std::string& Desc() const { return description; }
    const std::string& Audio() const { return audio; }

    CONFIG_FIELDS(HintConfig, hintId, time, description, audio)
};

// A moment template; its JSON key "template" is a word C++ keeps for itself.
class DynamicConfig {
public:
    std::int32_t dynamicType = 0;
    std::string dynamicName;
    std::string templateText; // format of a moment's text with {0} and {1}

    std::int32_t DynamicType() const { return dynamicType; }
    const std::string& DynamicName() const { return dynamicName; }
    const std::string& Template() const { return templateText; }

    static constexpr const char* JSON_RECORD_NAME = "DynamicConfig";
    void ReadJsonFields(JsonFields& fields);
    friend void from_json(const nlohmann::json& object, DynamicConfig& record) { ReadRecord(object, record); }
    friend void to_json(nlohmann::json& json, const DynamicConfig& record);
};

// An option of the course filters: type 1 course type, 2 difficulty.
class CourseChooseOption {
public:
    std::int32_t optionType = 0;
    std::string optionName;
    std::string optionDescribe;

    std::int32_t OptionType() const { return optionType; }
    const std::string& OptionName() const { return optionName; }
    const std::string& OptionDescribe() const { return optionDescribe; }

    CONFIG_FIELDS(CourseChooseOption, optionType, optionName, optionDescribe)
};

// An edition filter: the units an edition does not offer.
class FilterConfig {
public:
    std::int32_t filterId = 0;
    std::string name; // an edition name
    std::string units;

    FilterConfig() = default;
    FilterConfig(std::int32_t id, std::string editionName, std::string unitList)
        : filterId(id), name(std::move(editionName)), units(std::move(unitList)) {}

    std::int32_t FilterId() const { return filterId; }
    const std::string& Name() const { return name; }
    // units split at commas; empty when the text is.
    std::vector<std::string> Units() const;

    CONFIG_FIELDS(FilterConfig, filterId, name, units)
};

class ChannelConfig {
public:
    std::int32_t textId = 0;
    std::string content;

    ChannelConfig() = default;
    ChannelConfig(std::int32_t id, std::string text) : textId(id), content(std::move(text)) {}

    std::int32_t TextId() const { return textId; }
    const std::string& Content() const { return content; }

    CONFIG_FIELDS(ChannelConfig, textId, content)
};

// A grade: a pass rate 0..1, its letter text "SSS+" down to "E", the colour of that letter and
// the rank of a grade text.
class Level {
public:
    static constexpr ::Color S{1, 0.9647059f, 0.007843138f, 1};
    static constexpr ::Color A{0.89411765f, 0, 1, 1};
    static constexpr ::Color B{0, 0.47058824f, 1, 1};
    static constexpr ::Color C = B;
    static constexpr ::Color D{0.5372549f, 0.99607843f, 0, 1};
    static constexpr ::Color E = D;

    float rating = 0;

    Level() = default;
    explicit Level(float value) : rating(value) {}

    std::string Text() const;
    ::Color Color() const { return GetColor(Text()); }

    static Level GetLevel(float value) { return Level(value); }
    // "E" 1 up to "SSS+" 12, case ignored; any other text 0.
    static std::int32_t GetLevel(std::string_view grade);
    // The colour of the grade's first letter; E's for any other text.
    static ::Color GetColor(std::string_view grade);
};

} // namespace Configs
