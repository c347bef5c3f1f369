#include "screens/home/EquipmentUIData.h"

#include "base/MessageManager.h"
#include "server/ConfigManager.h"

namespace {

void Send(const std::string& key, const std::any& data) {
    if (MessageManager* bus = MessageManager::Instance())
        bus->SendMessage(key, data);
}

} // namespace

std::vector<Configs::EquipConfig*> EquipmentUIData::BikeConfigs() const {
    std::vector<Configs::EquipConfig*> configs;
    ConfigManager* store = ConfigManager::Instance();
    if (!store)
        return configs;
    for (const std::string& id : bikes)
        if (Configs::EquipConfig* config = store->getEquipConfig(id))
            configs.push_back(config);
    return configs;
}

void EquipmentUIData::TryOnBike(const std::string& itemId) const { Send(TEMP_BIKE, itemId); }

void EquipmentUIData::TryOnCharacter(const std::string& itemId) const { Send(TEMP_CHARACTER, itemId); }

void EquipmentUIData::SetMale(bool male) {
    isMale = male;
    Send(GENDER_CHANGE, isMale);
}

void EquipmentUIData::PutOn(const std::vector<std::string>& equipment) const { Send(EQUIPMENT_CHANGE, equipment); }
