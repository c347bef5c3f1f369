#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// A found or connected Bluetooth device; also the JSON of the BLE plugin's scan result.
// With deviceName, macAddress identifies a device.
struct DeviceData {
    std::string macAddress;
    std::string deviceId;
    std::string deviceName;
    int deviceRssi = 0;
    std::vector<std::int8_t> scanByte; // Advertisement data.
    int deviceType = 0;
    std::string connectStatus; // A BleStatus text.
    bool isOtaMode = false;
    bool isQXRDevice = false;
    bool isBindBySystem = false;

    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(DeviceData, macAddress, deviceId, deviceName, deviceRssi, scanByte,
                                                deviceType, connectStatus, isOtaMode, isQXRDevice, isBindBySystem)
};
