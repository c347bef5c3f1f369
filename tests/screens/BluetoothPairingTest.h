#pragma once

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/RestartNotice.h"
#include "devices/FitnessDevice.h"
#include "platform/android/Manifest.h"
#include "platform/ui/EventSystem.h"
#include "screens/home/BluetoothLinkUI.h"
#include "screens/home/BluetoothUI.h"
#include "sim/SimulatedAndroid.h"
#include "support/ScreenTest.h"
#include "ui/ItemObject.h"
#include "ui/ScrollView.h"

// The pairing screens with the simulated phone around them: the partner host refuses, so the
// virtual bike with its cadence sensor and heart-rate band is the active bike. In reach: the
// cadence sensors "ZMBike000001" and "Vexil-00002", the band "HeartBand 7" and an unrelated
// speaker; "ZMBike000003" is out of reach.
class BluetoothPairingTest : public ScreenTest {
protected:
    static constexpr const char* CADENCE_NAME = "ZMBike000001";
    static constexpr const char* CADENCE_MAC = "C0:DE:00:00:00:01";
    static constexpr const char* OTHER_CADENCE_NAME = "Vexil-00002";
    static constexpr const char* OTHER_CADENCE_MAC = "C0:DE:00:00:00:02";
    static constexpr const char* FAR_CADENCE_NAME = "ZMBike000003";
    static constexpr const char* BAND_NAME = "HeartBand 7";
    static constexpr const char* BAND_MAC = "A7:00:00:00:00:01";

    ~BluetoothPairingTest() override {
        RestartNotice().Raise();
        Step();
        android.reset();
        android::Manifest::Clear();
    }

    static sim::RiderScript World() {
        sim::RiderScript script;
        script.world.host.initAnswer = sim::HostSettings::InitAnswer::Failure;
        sim::VirtualSensor far;
        far.name = FAR_CADENCE_NAME;
        far.address = "C0:DE:00:00:00:03";
        far.isInRange = false;
        script.world.sensors.push_back(far);
        return script;
    }

    // The facade once the virtual bike has taken over.
    FitnessDevice& StartDevices(sim::RiderScript script = World()) {
        android = std::make_unique<sim::SimulatedAndroid>(std::move(script));
        FitnessDevice& facade = FitnessDevice::Initialize();
        EXPECT_TRUE(StepUntil([&] { return facade.Bike() == BikeDevice::BikeType::Virtual && facade.api; },
                              std::chrono::seconds(2)));
        Step();
        return facade;
    }

    // The hub, opened the way the home screen opens it.
    BluetoothUI* OpenHub() { return OpenAs<BluetoothUI>("LobbyUI", "BluetoothUI"); }

    // The pairing list the hub opens for the kind, scanning.
    BluetoothLinkUI* OpenList(BleType kind) {
        BluetoothUI* hub = OpenHub();
        EXPECT_NE(hub, nullptr);
        if (!hub)
            return nullptr;
        if (kind == BleType::Cadence)
            hub->onBikeClick();
        else
            hub->onHeartClick();
        EXPECT_TRUE(
            StepUntil([&] { return Screen("BluetoothLinkUI") && !Screen("BluetoothUI"); }, std::chrono::seconds(2)));
        GameObject* list = Screen("BluetoothLinkUI");
        return list ? list->GetComponent<BluetoothLinkUI>() : nullptr;
    }

    GameObject& ListScreen() const { return *Screen("BluetoothLinkUI"); }
    ScrollView& List() const { return *ListScreen().GetComponent<BluetoothLinkUI>()->sv_bluetooth; }
    bool IsBusy() { return IsShown("BluetoothLinkUI", "top/go_loading"); }

    // The names on the rows a rider sees, in list order.
    std::vector<std::string> RowNames() const {
        std::vector<std::pair<int, std::string>> rows;
        for (const ScrollView::ItemInfo& info : List().VirtualItems())
            if (info.target && info.target->gameObject().activeInHierarchy())
                rows.emplace_back(info.actualIndex, UiHarness::TextOf(info.target->gameObject(), "txt_name"));
        std::sort(rows.begin(), rows.end());
        std::vector<std::string> names;
        for (const auto& row : rows)
            names.push_back(row.second);
        return names;
    }

    // The row showing the device of that name; none when no row shows it.
    GameObject* Row(const std::string& name) const {
        for (const ScrollView::ItemInfo& info : List().VirtualItems())
            if (info.target && info.target->gameObject().activeInHierarchy() &&
                UiHarness::TextOf(info.target->gameObject(), "txt_name") == name)
                return &info.target->gameObject();
        return nullptr;
    }

    // Scans until the scanner's window has ended.
    void ScanToTheEnd() {
        EXPECT_TRUE(StepUntil([&] { return !IsBusy(); }, std::chrono::seconds(BluetoothLinkUI::SCAN_SECONDS + 2)));
        Step();
    }

    std::unique_ptr<sim::SimulatedAndroid> android;
};
