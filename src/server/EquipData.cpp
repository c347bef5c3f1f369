/*
 * Answers what a rider wears, which equipment he owns and which ids he has not looked at yet.
 * AddEquipment puts a newly owned id into both the owned and the unseen list, Visit takes it out
 * of the unseen one, and both save the unseen list when they change it. LoadCache reads that list
 * back under the role id, so roleID must be set before it runs.
 */
#include "server/EquipData.h"

#include <algorithm>

#include "base/ConfigText.h"
#include "platform/store/Settings.h"
#include "server/ConfigManager.h"

namespace {

// The piece of a comma list at that position as a number; 0 when absent or not a number.
std::int64_t NumberAt(const std::string& list, std::size_t position) {
    // Skips one comma per position, then cuts up to the next comma or the end: for "12,34" and
    // position 1, start becomes 3 and the piece is "34".
    std::size_t start = 0;
    for (std::size_t i = 0; i < position; ++i) {
        const std::size_t comma = list.find(',', start);
        if (comma == std::string::npos)
            return 0;
        start = comma + 1;
    }
    const std::size_t end = list.find(',', start);
    const std::string piece = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return Configs::ParseInt64(piece).value_or(0);
}

bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

} // namespace

std::int64_t EquipData::ClothID() const { return NumberAt(equipments, 0); }

std::int64_t EquipData::BikeID() const { return NumberAt(equipments, 1); }

bool EquipData::hasNewOfCategory(std::int32_t category) const {
    ConfigManager* configs = ConfigManager::Instance();
    if (!configs)
        return false;
    // An owned id that the configuration store does not know is passed over, even when it is
    // unseen.
    return std::any_of(roleEquipmentVos.begin(), roleEquipmentVos.end(), [&](const std::string& id) {
        const Configs::EquipConfig* config = configs->getEquipConfig(id);
        return config && config->category == category && IsNew(id);
    });
}

bool EquipData::HasNewMaleCloth() const { return hasNewOfCategory(MALE_CLOTH_CATEGORY); }

bool EquipData::HasNewFemaleCloth() const { return hasNewOfCategory(FEMALE_CLOTH_CATEGORY); }

// Neither the category nor the ownership is checked here: the caller's list decides which ids
// count as bikes.
bool EquipData::HasNewBike(const std::vector<std::string>& bikeIds) const {
    return std::any_of(bikeIds.begin(), bikeIds.end(), [this](const std::string& id) { return IsNew(id); });
}

bool EquipData::HasNew(const std::vector<std::string>& bikeIds) const {
    return HasNewMaleCloth() || HasNewFemaleCloth() || HasNewBike(bikeIds);
}

bool EquipData::IsNew(const std::string& id) const { return Contains(newEquipments, id); }

void EquipData::Visit(const std::string& id) {
    auto found = std::find(newEquipments.begin(), newEquipments.end(), id);
    if (found == newEquipments.end())
        return;
    newEquipments.erase(found);
    SaveCache();
}

void EquipData::AddEquipment(const std::string& id) {
    if (Contains(roleEquipmentVos, id))
        return;
    roleEquipmentVos.push_back(id);
    // A mark that is already there, such as one read by LoadCache, is not doubled and needs no new
    // save.
    if (IsNew(id))
        return;
    newEquipments.push_back(id);
    SaveCache();
}

void EquipData::UpdateEquipments(std::string worn, std::string sex) {
    equipments = std::move(worn);
    gender = std::move(sex);
}

void EquipData::LoadCache() {
    newEquipments.clear();
    const std::string stored = Settings::GetString(cacheKey(), "");
    std::size_t start = 0;
    // Empty pieces are dropped: "7,,9" gives 7 and 9.
    while (start <= stored.size()) {
        const std::size_t comma = stored.find(',', start);
        const std::size_t end = comma == std::string::npos ? stored.size() : comma;
        if (end > start)
            newEquipments.push_back(stored.substr(start, end - start));
        start = end + 1;
    }
}

void EquipData::SaveCache() const {
    // LoadCache splits at commas, so an id must not contain one.
    std::string joined;
    for (const std::string& id : newEquipments)
        joined += (joined.empty() ? "" : ",") + id;
    Settings::SetString(cacheKey(), joined);
}
