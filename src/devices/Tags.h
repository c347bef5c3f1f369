#pragma once

// Keys of the stored settings for the last connected sensors, and object tags.
struct Tags {
    static constexpr const char* CandenceMacaddress = "CandenceMac";
    static constexpr const char* CandenceBlueName = "BluetoothName";
    static constexpr const char* ArmBandMacaddress = "ArmBandMac";
    static constexpr const char* ArmBandName = "ArmBandName";
    // Exempts a UI element from the UI tools' size change.
    static constexpr const char* IgnoreSize = "IgnoreSize";
};
