/*
 * Follows the rider from the home screen through the hub to the pairing list, and checks how the
 * list scans, shows each sensor's connection state and scans again when pulled. Every test starts
 * the devices first; those about the list then reach it with OpenList, while the last one comes to
 * it through the cadence question. A row changes only as time is stepped, so a tap or status is
 * followed by a step or a wait before the row is read. Rows are looked up by name each time
 * instead of being kept, so a check reads whichever row shows the device at that moment.
 */
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BluetoothPairingTest.h"
#include "base/Branch.h"
#include "devices/BleTovin.h"
#include "devices/Tags.h"
#include "platform/android/SendMessage.h"
#include "platform/store/Settings.h"
#include "platform/ui/Button.h"
#include "screens/home/HomeUI.h"
#include "support/LogCapture.h"
#include "ui/CadenceCheck.h"
#include "ui/ScreenSnapshot.h"
#include "ui/UIPath.h"

namespace {

using namespace std::chrono_literals;

using BluetoothLinkScreenTest = BluetoothPairingTest;

TEST_F(BluetoothLinkScreenTest, TheHomeButtonOpensTheHubWhoseLaterButtonGoesBackHome) {
    StartDevices();
    ASSERT_NE(Open("LobbyUI", "HomeUI", 0), nullptr);
    Step();
    // Home hides its Bluetooth entry in this edition but keeps it wired; its click opens the hub.
    EXPECT_FALSE(CanTap("HomeUI", "top/btn_bluetooth"));
    HomeUI* home = Screen("HomeUI")->GetComponent<HomeUI>();
    ASSERT_TRUE(home && home->bluetooth);
    home->bluetooth->onClick.Invoke();
    ASSERT_TRUE(StepUntil([&] { return Screen("BluetoothUI") != nullptr; }, 2s));
    Step();
    // The partner host pairs the bike in this edition: the device buttons are out of reach.
    EXPECT_FALSE(IsShown("BluetoothUI", "devices/btn_bike"));
    EXPECT_FALSE(IsShown("BluetoothUI", "devices/btn_heart"));
    ASSERT_TRUE(Tap("BluetoothUI", "btn_wait"));
    ASSERT_TRUE(StepUntil([&] { return Screen("BluetoothUI") == nullptr; }, 2s));
    // Calling back() on an empty vector is undefined, so the test stops here if no screen is left.
    ASSERT_FALSE(ScreenNames().empty());
    EXPECT_EQ(ScreenNames().back(), "HomeUI");
}

TEST_F(BluetoothLinkScreenTest, ScansListsAndConnectsTheTappedSensorOfEachKind) {
    struct Case {
        BleType kind;
        const char* name;
        const char* mac;
        // The Settings key that holds the address of the connected sensor of this kind.
        const char* savedMac;
        const char* pressedImage;
    };
    const Case cases[] = {
        {BleType::Cadence, CADENCE_NAME, CADENCE_MAC, Tags::CandenceMacaddress, "devices/btn_bike/img_pressed"},
        {BleType::Armband, BAND_NAME, BAND_MAC, Tags::ArmBandMacaddress, "devices/btn_heart/img_pressed"},
    };
    // Both kinds connect on the same devices, so the two checks after the loop also show that
    // pairing the band does not drop the cadence sensor.
    FitnessDevice& facade = StartDevices();
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // A new capture for each kind keeps the count of one below to this round's tap.
        LogCapture log;
        BluetoothLinkUI* link = OpenList(each.kind);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->bluetoothType, each.kind);
        EXPECT_TRUE(IsBusy());
        ASSERT_TRUE(StepUntil([&] { return Row(each.name) != nullptr; }, 3s));
        GameObject* row = Row(each.name);
        ASSERT_TRUE(UiHarness::Tap(*row, "btn_connect"));
        EXPECT_EQ(log.CountContaining("BluetoothLink onDeviceSelected " + std::string(each.name) + ", ***,"), 1);
        EXPECT_EQ(log.CountContaining(each.mac), 0) << "the device's address stays out of the log";
        Step();
        EXPECT_TRUE(UiHarness::IsShown(*Row(each.name), "go_linking"));
        // The button is out of reach while the connection is being made and stays so once it
        // stands, so a second tap cannot start another attempt.
        EXPECT_FALSE(UiHarness::CanTap(*Row(each.name), "btn_connect"));
        ASSERT_TRUE(StepUntil([&] { return UiHarness::IsShown(*Row(each.name), "go_link"); }, 3s));
        EXPECT_FALSE(UiHarness::IsShown(*Row(each.name), "go_linking"));
        EXPECT_FALSE(UiHarness::CanTap(*Row(each.name), "btn_connect"));
        EXPECT_NE(Settings::GetString(each.savedMac), "");
        // A connection can stand before the scan is over; the scan is run out so the next kind
        // begins with none under way.
        ScanToTheEnd();

        // Back at the hub, the connected sensor's button shows its pressed image.
        ASSERT_TRUE(Tap("BluetoothLinkUI", "top/btn_back"));
        ASSERT_TRUE(StepUntil([&] { return Screen("BluetoothUI") && !Screen("BluetoothLinkUI"); }, 2s));
        Step();
        GameObject* pressed = UiHarness::Find(*Screen("BluetoothUI"), each.pressedImage);
        ASSERT_NE(pressed, nullptr);
        EXPECT_TRUE(pressed->activeSelf());
        // The hub is closed so that OpenList can open it anew for the next kind.
        Screen("BluetoothUI")->GetComponent<BluetoothUI>()->Close();
        Step();
    }
    EXPECT_TRUE(facade.IsCadenceConnected());
    EXPECT_TRUE(facade.IsArmbandConnected());
}

TEST_F(BluetoothLinkScreenTest, OnlySensorsInReachAreListedAndTheBusyMarkEndsWithTheScan) {
    StartDevices();
    ASSERT_NE(OpenList(BleType::Cadence), nullptr);
    EXPECT_TRUE(IsBusy());
    // The whole scan has to pass before the list is compared, since a sensor not yet listed
    // halfway through could still turn up.
    ScanToTheEnd();
    // The band's advert carries the mark the filter also takes for cadence sensors.
    EXPECT_EQ(RowNames(), (std::vector<std::string>{CADENCE_NAME, OTHER_CADENCE_NAME, BAND_NAME}));
    EXPECT_EQ(Row(FAR_CADENCE_NAME), nullptr);
    EXPECT_FALSE(IsShown("BluetoothLinkUI", "sv_bluetooth/placeholder"));
    EXPECT_TRUE(UiHarness::CanTap(*Row(CADENCE_NAME), "btn_connect"));
}

TEST_F(BluetoothLinkScreenTest, ASensorThatFailsToConnectCanBeTappedAgain) {
    StartDevices();
    ASSERT_NE(OpenList(BleType::Cadence), nullptr);
    ASSERT_TRUE(StepUntil([&] { return Row(OTHER_CADENCE_NAME) != nullptr; }, 3s));
    // Listed, then out of reach before the rider taps it.
    android->SetInRange(OTHER_CADENCE_MAC, false);
    // The row stays listed although its sensor is gone, so this tap starts an attempt that cannot
    // succeed.
    ASSERT_TRUE(UiHarness::Tap(*Row(OTHER_CADENCE_NAME), "btn_connect"));
    Step();
    EXPECT_TRUE(UiHarness::IsShown(*Row(OTHER_CADENCE_NAME), "go_linking"));
    // The 20 seconds are an upper bound for the attempt to fail; the wait ends as soon as the
    // button can be tapped again.
    ASSERT_TRUE(StepUntil([&] { return UiHarness::CanTap(*Row(OTHER_CADENCE_NAME), "btn_connect"); }, 20s));
    EXPECT_FALSE(UiHarness::IsShown(*Row(OTHER_CADENCE_NAME), "go_linking"));
    EXPECT_FALSE(UiHarness::IsShown(*Row(OTHER_CADENCE_NAME), "go_link"));
    EXPECT_FALSE(FitnessDevice::Instance()->IsCadenceConnected());
}

TEST_F(BluetoothLinkScreenTest, EachConnectionStatusShowsItsRowState) {
    // At most one of the three flags is true for a status, since the button and the two marks
    // exclude one another.
    struct Case {
        const char* status;
        bool canConnect;
        bool isLinked;
        bool isLinking;
    };
    // A sensor that is disconnecting still shows as linked, and one that is reconnecting shows as
    // linking. While Bluetooth is turning off the row shows neither mark and offers no button.
    const Case cases[] = {
        {"BleConnected", false, true, false},   {"BleDisconnecting", false, true, false},
        {"BleConnecting", false, false, true},  {"BleReconnect", false, false, true},
        {"BleTurningOff", false, false, false}, {"BleDisconnected", true, false, false},
    };
    StartDevices();
    ASSERT_NE(OpenList(BleType::Cadence), nullptr);
    ASSERT_TRUE(StepUntil([&] { return Row(CADENCE_NAME) != nullptr; }, 3s));
    // The status messages below carry no address, so a real connection has to stand first for them
    // to refer to this row's sensor.
    ASSERT_TRUE(UiHarness::Tap(*Row(CADENCE_NAME), "btn_connect"));
    ASSERT_TRUE(StepUntil([&] { return FitnessDevice::Instance()->IsCadenceConnected(); }, 3s));
    for (const Case& each : cases) {
        SCOPED_TRACE(each.status);
        // The cadence library reports the status of the device it connects.
        android::SendMessage("FitnessDevice", "AndroidCadenceCallStatus", each.status);
        Step();
        Step();
        GameObject* row = Row(CADENCE_NAME);
        ASSERT_NE(row, nullptr);
        // CanTap's result is turned into a plain bool so that EXPECT_EQ can compare it with the
        // expected flag.
        EXPECT_EQ(static_cast<bool>(UiHarness::CanTap(*row, "btn_connect")), each.canConnect);
        EXPECT_EQ(UiHarness::IsShown(*row, "go_link"), each.isLinked);
        EXPECT_EQ(UiHarness::IsShown(*row, "go_linking"), each.isLinking);
    }
}

TEST_F(BluetoothLinkScreenTest, AStatusForTheSameMacUnderAnotherNameLeavesTheRowAlone) {
    StartDevices();
    ASSERT_NE(OpenList(BleType::Cadence), nullptr);
    ASSERT_TRUE(StepUntil([&] { return Row(CADENCE_NAME) != nullptr; }, 3s));
    LogCapture log;
    // The hub announces a device that is disconnected before each connection, under its own name.
    FitnessDevice::Instance()->Connect("Renamed", CADENCE_MAC, BleType::Cadence);
    Step();
    // The address matches but the name does not, and the row must ignore the status: it takes one
    // only when both agree.
    EXPECT_EQ(log.CountContaining("BluetoothLink UpdateUI " + std::string(CADENCE_NAME)), 0);
    EXPECT_TRUE(UiHarness::CanTap(*Row(CADENCE_NAME), "btn_connect"));
}

TEST_F(BluetoothLinkScreenTest, NothingFoundGivesTheToastAndAPullRescans) {
    sim::RiderScript script = World();
    // Empties the world completely, even of the sensor out of reach that World() adds.
    script.world.sensors.clear();
    StartDevices(script);
    ASSERT_NE(OpenList(BleType::Cadence), nullptr);
    ScanToTheEnd();
    ASSERT_TRUE(StepUntil([&] { return Screen("PromptWithIcon") != nullptr; }, 1s));
    EXPECT_EQ(TextOf("PromptWithIcon", "frame/text"), BluetoothLinkUI::NOTHING_FOUND);
    EXPECT_TRUE(IsShown("BluetoothLinkUI", "sv_bluetooth/placeholder"));
    EXPECT_TRUE(RowNames().empty());

    // A sensor comes into reach; pulling the list down past its top scans again.
    sim::VirtualSensor sensor;
    sensor.name = CADENCE_NAME;
    sensor.address = CADENCE_MAC;
    // The script was handed over when the devices started, so the new sensor goes into the running
    // phone's own world.
    android->World().sensors.push_back(sensor);
    // The toast is left to go first, so the pull meets the list alone.
    ASSERT_TRUE(StepUntil([&] { return Screen("PromptWithIcon") == nullptr; }, 3s));
    ASSERT_TRUE(UiHarness::Drag(ListScreen(), "sv_bluetooth", {0, -300}));
    EXPECT_TRUE(IsBusy());
    ASSERT_TRUE(StepUntil([&] { return Row(CADENCE_NAME) != nullptr; }, 3s));
}

TEST_F(BluetoothLinkScreenTest, OnlyAPullOfTheWholeListOrMoreRescans) {
    struct Case {
        float vertical;
        bool rescans;
    };
    // The limit itself counts: 1.0 rescans and 0.99 does not. 1.4, a pull past the limit, rescans
    // too.
    const Case cases[] = {{1.0f, true}, {0.99f, false}, {1.4f, true}, {0.0f, false}};
    StartDevices();
    ASSERT_NE(OpenList(BleType::Cadence), nullptr);
    ScanToTheEnd();
    for (const Case& each : cases) {
        SCOPED_TRACE(each.vertical);
        // Each case has to begin idle, or the busy mark of an earlier scan would pass for a
        // rescan. That is why a case that does rescan runs its scan to the end.
        ASSERT_FALSE(IsBusy());
        // The event is raised directly to give the list exact values such as 0.99, which a
        // simulated drag could not be relied on to hit.
        List().onEndDrag.Invoke({0, each.vertical});
        EXPECT_EQ(IsBusy(), each.rescans);
        if (each.rescans)
            ScanToTheEnd();
    }
}

TEST_F(BluetoothLinkScreenTest, TheCadenceQuestionOpensThePairingListOnlyInTheMakersEdition) {
    struct BuiltEdition {
        ~BuiltEdition() { Branch::Select(Branch::Built()); } // also when a check stops the test
    } restore;
    FitnessDevice& facade = StartDevices();
    ASSERT_FALSE(facade.IsCadenceConnected());
    struct Case {
        const Branch& edition;
        bool isListed;
    };
    // The listed case ends with the pairing list closed, so the second case starts without one and
    // can check that none opens.
    for (const Case& c : {Case{Branch::ZUMIRO, true}, Case{Branch::WEXO, false}}) {
        SCOPED_TRACE(c.edition.Name());
        Branch::Select(c.edition);
        // Two continuations are counted apart. In the first edition "set" stays at 0 because the
        // list opens instead, and "started" reaches 1 only after the rider leaves the list; in the
        // second "set" runs once and no list opens.
        int set = 0;
        int started = 0;
        CadenceCheck::Run([&set] { ++set; }, [&started] { ++started; });
        ASSERT_TRUE(StepUntil([&] { return CanTap("ConfirmUI", "panel/btn_right"); }, 2s));
        EXPECT_EQ(TextOf("ConfirmUI", "panel/btn_right/txt_right"), "现在就去");
        ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
        // A fixed wait serves both cases, as one of them expects no list and so has nothing to
        // wait for.
        StepFor(0.5s);
        EXPECT_EQ(set, c.isListed ? 0 : 1) << "the partner host pairs the bike in its own edition";
        // A fatal check, because the screen is dereferenced below when the list is expected.
        ASSERT_EQ(Screen("BluetoothLinkUI") != nullptr, c.isListed);
        if (!c.isListed)
            continue;
        BluetoothLinkUI& link = *Screen("BluetoothLinkUI")->GetComponent<BluetoothLinkUI>();
        EXPECT_EQ(link.bluetoothType, BleType::Cadence);
        EXPECT_FALSE(link.beforePopInvite()) << "no invitation over the pairing";
        ASSERT_TRUE(StepUntil([&] { return CanTap("BluetoothLinkUI", "top/btn_back"); }, 2s));
        EXPECT_EQ(started, 0);
        ASSERT_TRUE(Tap("BluetoothLinkUI", "top/btn_back"));
        StepFor(0.5s);
        EXPECT_EQ(started, 1) << "the asking screen goes on";
        EXPECT_EQ(Screen("BluetoothLinkUI"), nullptr);
        EXPECT_EQ(Screen("BluetoothUI"), nullptr) << "no return screen";
    }
}

} // namespace
