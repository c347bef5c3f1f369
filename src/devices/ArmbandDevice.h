#pragma once

#include "devices/BleDevice.h"

// The heart-rate arm band; its value is the heart rate in beats per minute.
class ArmbandDevice final : public BleDevice {
public:
    ArmbandDevice();

    void Init() override { InitLibrary(); }
    void Connect(const std::string& name, const std::string& mac) override { ConnectDevice(name, mac); }
    void Disconnect() override { DisconnectDevice(); }
};
