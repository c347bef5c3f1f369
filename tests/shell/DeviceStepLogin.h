#pragma once

#include "devices/BikeDevice.h"
#include "devices/FitnessDevice.h"
#include "platform/core/Awaitables.h"
#include "platform/core/Task.h"
#include "shell/Login.h"

// A strategy whose own sign-in is already done: once the device facade runs the wanted bike it
// goes straight to the shared device step, as a strategy does after its data has loaded.
class DeviceStepLogin final : public Login {
public:
    explicit DeviceStepLogin(BikeDevice::BikeType wanted) : bike(wanted) {}

protected:
    void Run() override { StartCoroutine(waitForBike()); }

private:
    Task waitForBike() {
        co_await WaitUntil([this] {
            const FitnessDevice* device = FitnessDevice::Instance();
            return device && device->api && device->Bike() == bike;
        });
        OnFinish();
    }

    BikeDevice::BikeType bike;
};
