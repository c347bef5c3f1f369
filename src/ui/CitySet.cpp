/*
 * Copies the configured cities into dataSet once and answers lookups by index, id or name from
 * that copy.
 */
#include "ui/CitySet.h"

#include <algorithm>

#include "server/ConfigManager.h"

// Without a ConfigManager the list stays empty.
void CitySet::Awake() {
    dataSet.clear();
    if (ConfigManager* configs = ConfigManager::Instance())
        for (const Configs::CityConfig& city : configs->DictCity())
            dataSet.push_back({city.cityId, city.name});
}

// The pointer leads into dataSet, so it holds only until the list changes.
const City* CitySet::Item(int index) const {
    return index >= 0 && index < Count() ? &dataSet[static_cast<std::size_t>(index)] : nullptr;
}

// Answers 0 when GetData yields no City for the index.
int CitySet::GetID(int idx, bool loop) const {
    std::any item = GetData(idx, loop);
    const City* city = std::any_cast<City>(&item);
    return city ? city->cityId : 0;
}

std::string CitySet::GetName(int idx, bool loop) const {
    std::any item = GetData(idx, loop);
    const City* city = std::any_cast<City>(&item);
    return city ? city->name : std::string();
}

// The any must hold exactly a City or a std::string: a string literal stored as const char*
// matches neither and gives -1. Among equal entries the first wins.
int CitySet::GetIndex(const std::any& val) const {
    auto position = [this](auto matches) {
        auto found = std::find_if(dataSet.begin(), dataSet.end(), matches);
        return found == dataSet.end() ? -1 : static_cast<int>(found - dataSet.begin());
    };
    if (const City* city = std::any_cast<City>(&val))
        return position([city](const City& entry) { return entry.cityId == city->cityId; });
    if (const std::string* text = std::any_cast<std::string>(&val))
        return position([text](const City& entry) { return entry.name == *text; });
    return -1;
}
