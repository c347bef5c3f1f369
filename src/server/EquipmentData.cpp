/*
 * Keeps the chosen suits as configuration ids and looks the configuration up again at each
 * GetSuit. SetSuit stores the id alone, so the caller's pointer is not held.
 */
#include "server/EquipmentData.h"

#include "server/ConfigManager.h"
#include "server/EquipConfig.h"

Configs::EquipConfig* EquipmentData::GetSuit(Suit suit) const {
    auto found = suits.find(suit);
    ConfigManager* configs = ConfigManager::Instance();
    if (found == suits.end() || !configs)
        return nullptr;
    return configs->getEquipConfig(found->second);
}

void EquipmentData::SetSuit(Suit suit, const Configs::EquipConfig* config) {
    if (config)
        suits[suit] = config->mark;
    else
        suits.erase(suit);
}

void EquipmentData::Copy(const EquipmentData& other) {
    // Only these two slots are copied; an entry under Null stays as it was.
    for (Suit suit : {Suit::Cloth, Suit::Bike}) {
        auto found = other.suits.find(suit);
        if (found != other.suits.end())
            suits[suit] = found->second;
        else
            suits.erase(suit);
    }
}
