/*
 * Takes the pairing screens through their edge cases on a simulated phone: Bluetooth switched off,
 * a list opened without the hub, the partner host's bike in place of the virtual one, and a sensor
 * that has no name. A test adjusts the World() script if it needs to, starts the devices, opens a
 * list and steps time until the expected screen or row is there. The script is handed over by
 * value, so it has to be complete before the phone is built from it.
 */
#include <any>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BluetoothPairingTest.h"
#include "devices/BleTovin.h"
#include "screens/home/DeviceSet.h"
#include "support/LogCapture.h"
#include "ui/ConfirmUI.h"
#include "ui/ScreenSnapshot.h"

namespace {

using namespace std::chrono_literals;

// The helper returns an AssertionResult instead of asserting, because a fatal gtest check leaves
// only the function it stands in; ASSERT_TRUE on the result stops the test itself.
class BluetoothHubScreenTest : public BluetoothPairingTest {
protected:
    // The cadence list on a phone whose Bluetooth is off, once its dialog is up.
    testing::AssertionResult OpenListWithBluetoothOff() {
        sim::RiderScript script = World();
        script.world.isBluetoothOn = false;
        StartDevices(script);
        if (!OpenList(BleType::Cadence))
            return testing::AssertionFailure() << "the pairing list did not open";
        if (!StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, 3s))
            return testing::AssertionFailure() << "no dialog";
        Step();
        return testing::AssertionSuccess();
    }
};

TEST_F(BluetoothHubScreenTest, BluetoothOffAsksToTurnItOnAndThenScans) {
    // Capturing starts before the dialog opens, so the line logged by the tap falls within it.
    LogCapture log;
    ASSERT_TRUE(OpenListWithBluetoothOff());
    EXPECT_FALSE(IsBusy());
    EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), BluetoothLinkUI::BLUETOOTH_OFF);
    EXPECT_EQ(TextOf("ConfirmUI", "panel/btn_right/txt_right"), "确定");
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
    EXPECT_EQ(log.CountContaining("蓝牙：Bluetooth Enable: Agree"), 1);
    EXPECT_TRUE(android->World().isBluetoothOn);
    // Nothing but the dialog was tapped, so a row here shows that agreeing starts the scan by
    // itself.
    ASSERT_TRUE(StepUntil([&] { return Row(CADENCE_NAME) != nullptr; }, 3s));
    EXPECT_EQ(Screen("ConfirmUI"), nullptr);
}

TEST_F(BluetoothHubScreenTest, RefusingToTurnBluetoothOnReturnsToTheHub) {
    LogCapture log;
    ASSERT_TRUE(OpenListWithBluetoothOff());
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_left"));
    EXPECT_EQ(log.CountContaining("蓝牙：Bluetooth Enable: Refuse"), 1);
    // Waits for both halves of the change, the hub up and the list gone, so the checks below do
    // not run between them.
    ASSERT_TRUE(StepUntil([&] { return Screen("BluetoothUI") && !Screen("BluetoothLinkUI"); }, 2s));
    EXPECT_FALSE(android->World().isBluetoothOn);
    EXPECT_FALSE(android->Ble().IsScanning());
}

TEST_F(BluetoothHubScreenTest, AMakerScreensListRunsItsContinuationAndRefusesInvitations) {
    StartDevices();
    // Opened by name rather than through the hub, so the test sets what an opener would: the
    // continuation, the invitation switch and the screen to return to, all before StartScan.
    BluetoothLinkUI* link = OpenAs<BluetoothLinkUI>("LobbyUI", "BluetoothLinkUI");
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->beforePopInvite());
    int continued = 0;
    link->back = [&continued] { ++continued; };
    link->receive = false;
    link->PreUI = UIPath::HomeUI;
    link->StartScan(BleType::Cadence);
    EXPECT_FALSE(link->beforePopInvite());
    ASSERT_TRUE(StepUntil([&] { return android->Ble().IsScanning(); }, 1s));
    ASSERT_TRUE(Tap("BluetoothLinkUI", "top/btn_back"));
    EXPECT_EQ(continued, 1);
    // The return goes to HomeUI because PreUI names it; the hub is not involved.
    ASSERT_TRUE(StepUntil([&] { return Screen("HomeUI") && !Screen("BluetoothLinkUI"); }, 2s));
    EXPECT_FALSE(android->Ble().IsScanning());
}

TEST_F(BluetoothHubScreenTest, WithThePartnerHostsBikeTheBikeButtonOpensNothing) {
    sim::RiderScript script = World();
    script.world.host.initAnswer = sim::HostSettings::InitAnswer::Success;
    // StartDevices would fail here, as it waits for the virtual bike, while a host that answers
    // with success makes the Wexo bike the active one.
    android = std::make_unique<sim::SimulatedAndroid>(std::move(script));
    FitnessDevice& facade = FitnessDevice::Initialize();
    ASSERT_TRUE(StepUntil([&] { return facade.Bike() == BikeDevice::BikeType::Wexo; }, 2s));
    BluetoothUI* hub = OpenHub();
    ASSERT_NE(hub, nullptr);
    hub->onBikeClick();
    // A screen that must not open gives nothing to wait for, so a full second passes before the
    // names are compared.
    StepFor(1s);
    EXPECT_EQ(ScreenNames(), std::vector<std::string>{"BluetoothUI"});
    // The heart-rate band pairs with either bike.
    hub->onHeartClick();
    ASSERT_TRUE(StepUntil([&] { return Screen("BluetoothLinkUI") && !Screen("BluetoothUI"); }, 2s));
}

TEST_F(BluetoothHubScreenTest, TheDeviceSourceReadsTheScannersListWithAndWithoutLooping) {
    sim::RiderScript script = World();
    // Leaves the two cadence sensors in reach. The band has to go as well, since its advert passes
    // the cadence filter and would take a place in the list.
    std::erase_if(script.world.sensors, [](const sim::VirtualSensor& sensor) {
        return sensor.kind != sim::SensorKind::Cadence || !sensor.isInRange;
    });
    // The name is left unset. Added last, this sensor becomes index 2 of three.
    sim::VirtualSensor nameless;
    nameless.address = "C0:DE:00:00:00:04";
    nameless.advert = {0x02, 0x01, 0x06, 0x05, -1, -1, 0x6B, 0x00};
    script.world.sensors.push_back(nameless);
    StartDevices(script);
    ASSERT_NE(OpenList(BleType::Cadence), nullptr);
    ScanToTheEnd();
    const std::vector<DeviceData>& listed = BleTovin::Instance()->Devices();
    ASSERT_EQ(listed.size(), 3u);
    DeviceSet& source = *List().gameObject().GetComponent<DeviceSet>();
    struct Case {
        int index;
        bool loop;
        int data; // -1: none
        int id;
        const char* name;
    };
    // With three devices, looping wraps the index: -1 gives 2, 5 gives 2 and 4 gives 1. Without
    // looping, an index outside 0 to 2 finds no data and gives id 0, the same id as the first
    // device. "No Name" stands both for a missing device and for one without a name.
    const Case cases[] = {
        {-1, true, 2, 2, "No Name"},  {-1, false, -1, 0, "No Name"},  {5, true, 2, 2, "No Name"},
        {5, false, -1, 0, "No Name"}, {0, false, 0, 0, CADENCE_NAME}, {4, true, 1, 1, OTHER_CADENCE_NAME},
    };
    EXPECT_EQ(source.Count(), 3);
    for (const Case& each : cases) {
        SCOPED_TRACE(std::to_string(each.index) + (each.loop ? " looping" : ""));
        std::any found = source.GetData(each.index, each.loop);
        if (each.data < 0) {
            EXPECT_FALSE(found.has_value());
        } else {
            ASSERT_TRUE(found.has_value());
            EXPECT_EQ(std::any_cast<DeviceData>(found).macAddress,
                      listed[static_cast<std::size_t>(each.data)].macAddress);
        }
        EXPECT_EQ(source.GetID(each.index, each.loop), each.id);
        EXPECT_EQ(source.GetName(each.index, each.loop), each.name);
    }
    // Only the address is filled in, so a match shows that GetIndex goes by it alone.
    DeviceData sameMac;
    sameMac.macAddress = listed[1].macAddress;
    EXPECT_EQ(source.GetIndex(sameMac), 1);
    DeviceData unknown;
    unknown.macAddress = "00:00:00:00:00:00";
    EXPECT_EQ(source.GetIndex(unknown), -1);
    // A string is not a DeviceData, so even a listed address is not found.
    EXPECT_EQ(source.GetIndex(std::string(listed[1].macAddress)), -1);
    // The nameless device's row shows an empty name, as the scanner has it.
    EXPECT_EQ(RowNames(), (std::vector<std::string>{CADENCE_NAME, OTHER_CADENCE_NAME, ""}));
}

TEST_F(BluetoothHubScreenTest, TheListScreensSnapshotShowsEachRowAndItsState) {
    StartDevices();
    ASSERT_NE(OpenList(BleType::Cadence), nullptr);
    ASSERT_TRUE(StepUntil([&] { return Row(OTHER_CADENCE_NAME) != nullptr; }, 3s));
    ASSERT_TRUE(UiHarness::Tap(*Row(CADENCE_NAME), "btn_connect"));
    ASSERT_TRUE(StepUntil([&] { return UiHarness::IsShown(*Row(CADENCE_NAME), "go_link"); }, 3s));
    // Once the scan is over and the sensor linked, neither of the two "in progress" texts may be
    // left in the picture.
    ScanToTheEnd();
    ASSERT_TRUE(ScreenSnapshot::Write(data / "pairing.svg", "pairing list"));
    std::string picture = data.Read("pairing.svg");
    // The markup around each text makes it match as a whole: ">连接</text>" is not satisfied by a
    // row that says "已连接".
    for (const char* seen :
         {">ZMBike000001</text>", ">Vexil-00002</text>", ">已连接</text>", ">连接</text>", ">搜索设备</text>"})
        EXPECT_NE(picture.find(seen), std::string::npos) << seen;
    EXPECT_EQ(picture.find(">连接中…</text>"), std::string::npos);
    EXPECT_EQ(picture.find(">搜索中…</text>"), std::string::npos);
}

} // namespace
