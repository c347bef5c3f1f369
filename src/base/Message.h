/*
 * Keys that senders and handlers of the bus share. The bus finds handlers by exact text, case
 * included, so the mixed spellings matter, and sender and handler must use the same constant.
 */
#pragma once

// The keys of the in-process message bus.
namespace Message {

inline constexpr const char* SIZE_CHANGE = "size_change";
inline constexpr const char* GENDER_CHANGE = "gender_change";
inline constexpr const char* EQUIPMENT_CHANGE = "equipment_change";
inline constexpr const char* EQUIPMENTCHANGE_TEMP_BIKE = "EquipmentChange_Temp_Bike";
inline constexpr const char* EQUIPMENTCHANGE_TEMP_CHARACTER = "EquipmentChange_Temp_Character";
inline constexpr const char* OPENEQUIPMENTUI = "openequipmentui";
inline constexpr const char* CLOSEEQUIPMENTUI = "closeequipmentui";
inline constexpr const char* HOMEROLECLICK = "HomeRoleClick";

} // namespace Message
