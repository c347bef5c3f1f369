#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Singleton.h"
#include "server/EquipmentData.h"

class EquipData;

namespace Configs {
class EquipConfig;
}

// The equipment screen's view model: the lists of items it shows, the saved and the tried-on
// suit, the slot on show, and the try-on, save and sex change with their bus announcements.
// Made last in start-up's hand-over, once the configuration store holds its tables; a restart
// forgets it. Main thread only.
class EquipmentUIData final : public Singleton<EquipmentUIData> {
public:
    using Suit = EquipmentData::Suit;

    static constexpr const char* TEMP_BIKE = "EquipmentChange_Temp_Bike";
    static constexpr const char* TEMP_CHARACTER = "EquipmentChange_Temp_Character";
    static constexpr const char* GENDER_CHANGE = "gender_change";
    static constexpr const char* EQUIPMENT_CHANGE = "equipment_change";
    static constexpr const char* NOT_READY_LINE = "Please Init EquipmentUIData First";
    static constexpr const char* DEFAULT_BIKE = "11301";
    static constexpr const char* DEFAULT_MALE_CLOTH = "51201";
    static constexpr const char* DEFAULT_FEMALE_CLOTH = "111201";
    static constexpr std::int32_t BIKE_CATEGORY = 1;
    static constexpr const char* MALE_TEXT = "男";
    static constexpr const char* FEMALE_TEXT = "女";

    EquipmentUIData();

    // The figure's sex while there is no equipment record; with one, the record decides.
    bool isMale = true;
    // Ids of the active items of each list, most stars first.
    std::vector<std::string> maleCloths;
    std::vector<std::string> femaleCloths;
    std::vector<std::string> bikes;
    std::optional<std::string> selectedItem; // id of the item tried on in the shown slot
    EquipmentData currentEquipments;         // the saved suit
    EquipmentData tempEquipments;            // the tried-on suit

    // The data hub's equipment record, the truth of what the rider owns and wears; null before it came.
    static EquipData* Record();
    bool IsMale() const;
    // The listed configurations that the store holds, in order.
    std::vector<Configs::EquipConfig*> BikeConfigs() const;
    std::vector<Configs::EquipConfig*> ClothConfigs() const;
    // The list of the shown slot: the bikes on the bike tab, else the clothing of the sex.
    std::vector<Configs::EquipConfig*> ShownConfigs() const;

    Suit Tag_suit() const { return tag_suit; }
    void SetTag_suit(Suit suit);

    std::string defaultBikeSuit() const;
    std::string defaultmaleClothSuit() const;
    std::string defaultfemaleClothSuit() const;

    // The saved suit becomes (cloth, bike), ids without a configuration leaving their slot
    // empty; the tried-on suit becomes a copy of it.
    void Init(std::int64_t clothId, std::int64_t bikeId);
    void Init(const std::string& clothId, const std::string& bikeId);

    // A tap on an owned cell: tries the item on, keeps the tried-on item, or does nothing.
    void OnItemClick(const Configs::EquipConfig& item);
    void View(const Configs::EquipConfig& item);
    void Use();
    void SetMaleModel();
    void SetFemaleModel();
    bool Viewing(const Configs::EquipConfig& item) const;
    bool Using(const Configs::EquipConfig& item) const;
    static int StarSort(const Configs::EquipConfig& a, const Configs::EquipConfig& b);

    // A bike or clothes tried on: the item id goes out under the try-on key.
    void TryOnBike(const std::string& itemId) const;
    void TryOnCharacter(const std::string& itemId) const;
    // The figure's sex switched: "gender_change" with the new sex.
    void SetMale(bool male);
    // Equipment put on: "equipment_change" with the new set of item ids.
    void PutOn(const std::vector<std::string>& equipment) const;

private:
    static bool isSlotItem(const EquipmentData& suit, Suit slot, const Configs::EquipConfig& item);
    void changeSex(bool toMale);
    void onSaved(bool success, const std::string& message);
    void onSexChanged(bool toMale, bool success);

    Suit tag_suit = Suit::Null;
};
