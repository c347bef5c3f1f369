#pragma once

#include <chrono>
#include <memory>

#include "base/RestartNotice.h"
#include "devices/FitnessDevice.h"
#include "platform/android/Manifest.h"
#include "platform/android/SendMessage.h"
#include "platform/store/DataFolder.h"
#include "platform/store/Settings.h"
#include "sim/SimulatedAndroid.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

// A device test: its own engine and data folder, and the simulated Android side the bridges
// reach by class name. The teardown restarts the services, so each test starts clean. Base is
// the engine fixture (EngineTest, or NetEngineTest for tests with transfers).
template<typename Base> class DeviceTestOn : public Base {
protected:
    using Base::Step;
    using Base::StepUntil;

    DeviceTestOn() {
        DataFolder::Set(dataFolder.Path());
        Settings::Reload();
    }
    ~DeviceTestOn() override {
        RestartNotice().Raise();
        Step();
        android.reset();
        android::Manifest::Clear();
        Settings::Reload();
    }

    // The Android side, made on first use with the given script (the default world otherwise).
    sim::SimulatedAndroid& Android(sim::RiderScript script = {}) {
        if (!android)
            android = std::make_unique<sim::SimulatedAndroid>(std::move(script));
        return *android;
    }

    // The facade after its first frame, with the Android side made first.
    FitnessDevice& StartFacade() {
        Android();
        FitnessDevice& facade = FitnessDevice::Initialize();
        Step();
        return facade;
    }

    // A facade whose partner host refuses, so the virtual bike with its sensors takes over.
    FitnessDevice& StartVirtualBike() {
        Android().World().host.initAnswer = sim::HostSettings::InitAnswer::Failure;
        FitnessDevice& facade = StartFacade();
        EXPECT_TRUE(StepUntil([&] { return facade.Bike() == BikeDevice::BikeType::Virtual && facade.api; },
                              std::chrono::seconds(2)));
        Step(); // The failed host bike is gone at the end of the frame.
        return facade;
    }

    template<typename T> std::size_t CountOnFacade() const {
        GameObject* object = GameObject::Find("FitnessDevice");
        return object ? object->GetComponents<T>().size() : 0;
    }

    TempDir dataFolder;
    std::unique_ptr<sim::SimulatedAndroid> android;
};

using DeviceTest = DeviceTestOn<EngineTest>;
