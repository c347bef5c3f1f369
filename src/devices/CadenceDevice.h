#pragma once

#include "devices/BleDevice.h"

// The cadence sensor; its value is the cadence in revolutions per minute.
class CadenceDevice final : public BleDevice {
public:
    CadenceDevice();

    void Init() override { InitLibrary(); }
    void Connect(const std::string& name, const std::string& mac) override { ConnectDevice(name, mac); }
    void Disconnect() override { DisconnectDevice(); }
};
