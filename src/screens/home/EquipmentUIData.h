#pragma once

#include <string>
#include <vector>

#include "base/Singleton.h"

namespace Configs {
class EquipConfig;
}

// The equipment screen's view model: which figure it shows, which bikes it lists, and the
// try-on and put-on announcements on the message bus. Made last in start-up's hand-over;
// a restart forgets it.
class EquipmentUIData final : public Singleton<EquipmentUIData> {
public:
    static constexpr const char* TEMP_BIKE = "EquipmentChange_Temp_Bike";
    static constexpr const char* TEMP_CHARACTER = "EquipmentChange_Temp_Character";
    static constexpr const char* GENDER_CHANGE = "gender_change";
    static constexpr const char* EQUIPMENT_CHANGE = "equipment_change";

    bool isMale = true;             // the screen shows the male figure
    std::vector<std::string> bikes; // ids of the bike configurations the screen lists, in order

    // The listed bikes' configurations that the store holds, in order.
    std::vector<Configs::EquipConfig*> BikeConfigs() const;

    // A bike or clothes tried on: the item id goes out under the try-on key.
    void TryOnBike(const std::string& itemId) const;
    void TryOnCharacter(const std::string& itemId) const;
    // The figure's sex switched: "gender_change" with the new isMale.
    void SetMale(bool male);
    // Equipment put on: "equipment_change" with the new set of item ids.
    void PutOn(const std::vector<std::string>& equipment) const;
};
