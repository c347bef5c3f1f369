#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"

namespace sim {

enum class SensorKind { Cadence, Armband };

// One Bluetooth LE device within reach of the simulated phone.
struct VirtualSensor {
    SensorKind kind = SensorKind::Cadence;
    std::string name;
    std::string address;
    std::vector<std::int8_t> advert; // Advertisement bytes as the plugin reports them.
    int rssi = -60;
    int deviceType = 0;
    bool isInRange = true;
};

// The partner host application and its bike.
struct HostSettings {
    enum class InitAnswer { Success, Failure, Never };

    bool isInstalled = true; // Without the host its class does not exist.
    InitAnswer initAnswer = InitAnswer::Success;
    std::string accountId = "10001";
    bool isDebug = false;
    bool isFtp = false;
    std::string modelName = "SimBike S1";
    std::string machineCode = "SIM-MC-0001";
    std::string deviceUnionId = "sim-bike-0001";
    double statusIntervalSeconds = 1.0;
    double initDelaySeconds = 0.3;
};

// A fault switched on (or off) at a time of the run; kinds are listed in sim/README.md.
struct TimedFault {
    double atSeconds = 0;
    std::string kind;
    std::string address; // For the sensor faults.
};

// Everything the simulated Android side holds besides the rider.
struct SimWorld {
    bool isBluetoothOn = true;
    std::vector<VirtualSensor> sensors;
    HostSettings host;
    std::vector<TimedFault> faults;
    double connectSeconds = 0.5;     // From connect to "BleConnected".
    double connectGiveUpSeconds = 3; // From connect to "BleDisconnected" for a device out of reach.

    // Two cadence sensors (one with a mark in its advert, one known only by its name), one
    // arm band and one unrelated device; the host installed and answering.
    static SimWorld Default();
    // The "world" member of a rider file (sim/README.md); absent members keep the defaults.
    static Result<SimWorld> FromJson(const nlohmann::json& value);
};

// "FF FF 6B 00" or "FFFF6B00" as signed bytes.
Result<std::vector<std::int8_t>> ParseAdvert(const std::string& hex);

} // namespace sim
