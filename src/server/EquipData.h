#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The rider's equipment, the reply record of the equipment fetch, kept by the data hub. The
// unseen marks (newEquipments) never come from the reply: they live in the settings store
// under the role id in decimal.
class EquipData {
public:
    static constexpr std::int32_t MALE_CLOTH_CATEGORY = 5;
    static constexpr std::int32_t FEMALE_CLOTH_CATEGORY = 11;

    std::int64_t roleID = 0;
    std::string gender;                        // "男" or "0": male; anything else female
    std::string equipments;                    // cloth id, a comma, bike id; empty when nothing is worn
    std::vector<std::string> newEquipments;    // unseen owned ids, kept on the device
    std::vector<std::string> roleEquipmentVos; // every owned id
    std::string clothManDefault;
    std::string clothWomanDefault;
    std::string bikeDefault;

    std::int64_t RoleID() const { return roleID; }
    const std::string& Gender() const { return gender; }
    void SetGender(std::string value) { gender = std::move(value); }
    bool IsMale() const { return gender == "男" || gender == "0"; }
    // The first and second number of equipments; 0 when absent or not a number.
    std::int64_t ClothID() const;
    std::int64_t BikeID() const;
    const std::vector<std::string>& Equipments() const { return roleEquipmentVos; }
    const std::string& defaultmaleClothSuit() const { return clothManDefault; }
    const std::string& defaultfemaleClothSuit() const { return clothWomanDefault; }
    const std::string& defaultBikeSuit() const { return bikeDefault; }

    // Clothes: an owned, unseen id whose equipment configuration has the category.
    bool HasNewMaleCloth() const;
    bool HasNewFemaleCloth() const;
    // isMale: the equipment screen shows the male figure.
    bool HasNewCloth(bool isMale) const { return isMale ? HasNewMaleCloth() : HasNewFemaleCloth(); }
    // bikeIds: the ids of the equipment screen's bike list.
    bool HasNewBike(const std::vector<std::string>& bikeIds) const;
    bool HasNew(const std::vector<std::string>& bikeIds) const;

    bool IsNew(const std::string& id) const;
    // Forgets the unseen mark of the id and stores the rest; nothing when it was not unseen.
    void Visit(const std::string& id);
    // A newly owned id is owned and unseen from now on; nothing when it was owned already.
    void AddEquipment(const std::string& id);
    void UpdateEquipments(std::string worn, std::string sex);
    // The unseen marks from and to the settings store.
    void LoadCache();
    void SaveCache() const;

    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(EquipData, roleID, gender, equipments, roleEquipmentVos,
                                                clothManDefault, clothWomanDefault, bikeDefault)

private:
    bool hasNewOfCategory(std::int32_t category) const;
    std::string cacheKey() const { return std::to_string(roleID); }
};
