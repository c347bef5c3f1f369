#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Configs {
class EquipConfig;
}

// One rider's choice of suit for the figure and the equipment screens. The slots name their
// configuration by id, so a choice never outlives the configuration store's records.
class EquipmentData {
public:
    // Part sets of the figure.
    enum class Suit : std::int32_t { Null = 0, Bike = 7, Cloth = 2080768 };

    // The configuration of the slot, or null (none chosen, or no longer in the store).
    Configs::EquipConfig* GetSuit(Suit suit) const;
    // Adds or replaces the slot's choice; null empties the slot.
    void SetSuit(Suit suit, const Configs::EquipConfig* config);
    // Takes the other's Cloth slot, then its Bike slot (emptied where the other has none).
    void Copy(const EquipmentData& other);

private:
    std::map<Suit, std::string> suits; // configuration ids
};
