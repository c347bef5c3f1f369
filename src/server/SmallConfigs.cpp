/*
 * Gives the configuration rows their derived values and loads their pictures. Loads go out through
 * ConfigAssets; the city and pilot answers, wrapped by the row's life guard, are stored in the row
 * before onReady runs. The rest is plain text work: badge names, comma lists, and the steps
 * between a pass rate, its grade text, colour and rank.
 */
#include "server/SmallConfigs.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <utility>

#include <fmt/format.h>

#include "base/ConfigText.h"
#include "server/ConfigManager.h"

namespace Configs {

RewardTypeConfig* CareerConfig::Reward() const {
    ConfigManager* store = ConfigManager::Instance();
    return store ? store->getRewardType(type) : nullptr;
}

void CityConfig::Load(ConfigAssets& assets, std::function<void()> onReady) {
    // Both loads come from one bundle and complete in the order asked; the city's own picture
    // wins over the fallback whichever arrives first.
    assets.LoadPicture(PictureKind::City, fmt::format("city_{}", cityId),
                       life.Guard([this, onReady](Picture picture, LoadHandle handle) {
                           if (picture)
                               icon = std::move(picture);
                           // Kept even when the picture is null, so the handles of both loads stay
                           // until Unload clears them.
                           tasks.push_back(std::move(handle));
                           if (onReady)
                               onReady();
                       }));
    assets.LoadPicture(PictureKind::City, "city_0", life.Guard([this, onReady](Picture picture, LoadHandle handle) {
        if (!icon)
            icon = std::move(picture);
        tasks.push_back(std::move(handle));
        if (onReady)
            onReady();
    }));
}

void CityConfig::Unload() {
    icon.reset();
    tasks.clear();
}

std::string TitleConfig::BadgeName() const {
    // The sign is written apart because a width of 2 would count it: -7 gives "Title_-07", not
    // "Title_-7". The widening lets the smallest 32-bit id be negated without overflow.
    if (id < 0)
        return fmt::format("Title_-{:02}", -static_cast<std::int64_t>(id));
    return fmt::format("Title_{:02}", id);
}

void TitleConfig::Load(ConfigAssets& assets, std::function<void()> onReady) {
    LoadPictureInto(assets, PictureKind::Title, BadgeName(), life, sprite, task, std::move(onReady));
}

std::int64_t PilotConfig::equipmentEntry(std::size_t index) const {
    const std::vector<std::string> entries = SplitPieces(equipments, {","});
    // Both entries are required even when only the first is asked for: "101" gives 0 for cloth and
    // bike, "101,202" gives 101 and 202. The check also covers the indexing below, as both callers
    // pass 0 or 1.
    if (entries.size() < 2)
        return 0;
    return ParseInt64(entries[index]).value_or(0);
}

std::int64_t PilotConfig::ClothID() const { return equipmentEntry(0); }

std::int64_t PilotConfig::BikeID() const { return equipmentEntry(1); }

void PilotConfig::Load(ConfigAssets& assets, std::function<void()> onReady) {
    // assets is captured by reference for the fallback icon, so it has to outlive the download.
    assets.DownloadPicture(headIcon, HEAD_SIZE, true,
                           life.Guard([this, &assets, onReady = std::move(onReady)](Picture picture, LoadHandle use) {
                               if (picture) {
                                   sprite = std::move(picture);
                                   task = std::move(use);
                               } else {
                                   sprite = assets.FindIcon(IsMale() ? MALE_HEAD : FEMALE_HEAD);
                               }
                               if (onReady)
                                   onReady();
                           }));
}

void DynamicConfig::ReadJsonFields(JsonFields& fields) {
    fields.Read("dynamicType", dynamicType).Read("dynamicName", dynamicName).Read("template", templateText);
}

void to_json(nlohmann::json& json, const DynamicConfig& record) {
    json["dynamicType"] = record.dynamicType;
    json["dynamicName"] = record.dynamicName;
    json["template"] = record.templateText;
}

std::vector<std::string> FilterConfig::Units() const { return SplitPieces(units, {","}); }

std::string Level::Text() const {
    // Highest threshold first, as the first one reached wins: 0.96 misses 0.98 and gives "SSS". A
    // rating below 0.30 falls through to "E".
    static constexpr std::pair<float, const char*> SCALE[] = {
        {0.98f, "SSS+"}, {0.95f, "SSS"}, {0.90f, "SS+"}, {0.85f, "SS"}, {0.80f, "S+"}, {0.75f, "S"},
        {0.70f, "A+"},   {0.60f, "A"},   {0.50f, "B"},   {0.40f, "C"},  {0.30f, "D"}};
    for (const auto& [threshold, text] : SCALE)
        if (rating >= threshold)
            return text;
    return "E";
}

::Color Level::GetColor(std::string_view grade) {
    // front() on an empty text is undefined, so an empty grade is switched on as '\0' and takes
    // the default.
    switch (grade.empty() ? '\0' : grade.front()) {
    case 'S': return S;
    case 'A': return A;
    case 'B': return B;
    case 'C': return C;
    case 'D': return D;
    default: return E;
    }
}

std::int32_t Level::GetLevel(std::string_view grade) {
    // The position plus one is the rank, so the order matters: "a+" becomes "A+" at index 5 and
    // gives 6.
    static constexpr std::array<std::string_view, 12> RANKS = {"E", "D",  "C",  "B",   "A",   "A+",
                                                               "S", "S+", "SS", "SS+", "SSS", "SSS+"};
    std::string upper(grade);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (std::size_t i = 0; i < RANKS.size(); ++i) {
        if (RANKS[i] == upper)
            return static_cast<std::int32_t>(i + 1);
    }
    return 0;
}

} // namespace Configs
