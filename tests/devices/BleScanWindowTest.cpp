/*
 * Checks the scan window of the Bluetooth scanner: one scan runs at a time, for one kind of
 * device, and ends with a finish notice that names the kind. Results pass a filter for that kind,
 * repeats are dropped, and each new device joins the list and raises an event. Running out,
 * stopping, being replaced and failing to start all lead to the same finish event, so the tests
 * tell them apart by counting notices and reading the last kind. The first scan also raises a
 * notice for the kind None before it, so it matters whether a recorder is made before or after
 * StartScan.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "DeviceTest.h"
#include "devices/BleTovin.h"
#include "support/EventRecorder.h"

namespace {

class BleScanWindowTest : public DeviceTest {
protected:
    BleTovin& Scanner() {
        // The scanner is there once the facade has started, so this has to come before Instance()
        // is dereferenced.
        StartVirtualBike();
        return *BleTovin::Instance();
    }
    static std::vector<std::string> Names(const std::vector<DeviceData>& devices) {
        std::vector<std::string> names;
        for (const DeviceData& device : devices)
            names.push_back(device.deviceName);
        return names;
    }
};

TEST_F(BleScanWindowTest, ListsTheCadenceSensorsInReachOnceEachAndEndsWithOneNotice) {
    BleTovin& scanner = Scanner();
    EventRecorder<BleType> finished(BleTovin::OnBleScanFinished);
    EventRecorder<const DeviceData&> found(BleTovin::OnBleScan);
    scanner.StartScan(BleType::Cadence, 5);
    ASSERT_EQ(finished.Count(), 1u);
    EXPECT_EQ(finished.Last(), BleType::None) << "the first scan ends the kind before it";
    StepFor(std::chrono::seconds(4)); // The plugin reports every device every second.
    // The arm band carries one of the marks both kinds share; the speaker has neither mark nor name.
    EXPECT_EQ(Names(scanner.Devices()), std::vector<std::string>({"ZMBike000001", "Vexil-00002", "HeartBand 7"}));
    // Four seconds bring several reports for each device, yet there are three events: one for a
    // device that joins the list, not one for a report.
    EXPECT_EQ(found.Count(), 3u);
    EXPECT_TRUE(Android().Ble().IsScanning());
    // Four of the window's five seconds have passed, so the end must come within the next two.
    ASSERT_TRUE(StepUntil([&] { return finished.Count() == 2; }, std::chrono::seconds(2)));
    EXPECT_EQ(finished.Last(), BleType::Cadence);
    EXPECT_FALSE(Android().Ble().IsScanning());
    EXPECT_EQ(Android().Ble().StartScanCount(), 1);
}

TEST_F(BleScanWindowTest, ASecondScanOfTheSameKindExtendsTheWindowWithoutAnotherStart) {
    BleTovin& scanner = Scanner();
    scanner.StartScan(BleType::Cadence, 10);
    // Made after the first StartScan, so the notice for the kind None is not in its count.
    EventRecorder<BleType> finished(BleTovin::OnBleScanFinished);
    const double start = Time::unscaledTime();
    StepFor(std::chrono::seconds(3));
    scanner.StartScan(BleType::Cadence, 10);
    EXPECT_FALSE(scanner.Devices().empty()) << "the list stays";
    ASSERT_TRUE(StepUntil([&] { return finished.Count() == 1; }, std::chrono::seconds(15)));
    // The second call comes at 3 seconds and asks for 10, so the window ends at 3 + 10 = 13. It
    // would be 10 if the second call were ignored and 20 if the two lengths were added up.
    EXPECT_NEAR(Time::unscaledTime() - start, 13.0, 0.1);
    EXPECT_EQ(Android().Ble().StartScanCount(), 1);
    StepFor(std::chrono::seconds(2));
    EXPECT_EQ(finished.Count(), 1u);
}

TEST_F(BleScanWindowTest, AScanOfAnotherKindEndsTheRunningOneAtOnce) {
    BleTovin& scanner = Scanner();
    scanner.StartScan(BleType::Cadence, 10);
    StepFor(std::chrono::seconds(2));
    EventRecorder<BleType> finished(BleTovin::OnBleScanFinished);
    // Read just before the change of kind, so the check below measures the one stop that this
    // change causes.
    const int stopsBefore = Android().Ble().StopScanCount();
    scanner.StartScan(BleType::Armband, 10);
    // No frame has run since StartScan, so the notice for the cadence scan is raised inside that
    // call.
    ASSERT_EQ(finished.Count(), 1u);
    EXPECT_EQ(finished.Last(), BleType::Cadence);
    EXPECT_EQ(Android().Ble().StopScanCount(), stopsBefore + 1);
    EXPECT_EQ(Android().Ble().StartScanCount(), 2);
    EXPECT_TRUE(scanner.Devices().empty()) << "a new scan starts a new list";
    StepFor(std::chrono::seconds(2));
    // Every arm band is accepted, and so is anything with a mark.
    EXPECT_EQ(scanner.Devices().size(), 4u);
    EXPECT_EQ(scanner.ScanType(), BleType::Armband);
}

TEST_F(BleScanWindowTest, StopScanAndThePluginsZeroEndTheWindow) {
    BleTovin& scanner = Scanner();
    EventRecorder<BleType> finished(BleTovin::OnBleScanFinished);
    EventRecorder<const std::string&> available(BleTovin::OnScan);
    scanner.StartScan(BleType::Cadence, 30);
    Step(2);
    // The plugin reports as text whether scanning is available: "1" after this start, "0" at the
    // end of the test.
    ASSERT_EQ(available.Count(), 1u);
    EXPECT_EQ(available.Last(), "1");
    scanner.StopScan();
    Step(2);
    // One notice is for the kind None at the start, the second for the stop.
    EXPECT_EQ(finished.Count(), 2u);

    scanner.StartScan(BleType::Cadence, 30);
    Step(2);
    // Plays the plugin's own message, addressed by object name and method name. It takes effect in
    // a later frame, hence the steps after it.
    android::SendMessage("BleTovin", "BicycleBleScanAvailable", "0");
    Step(3);
    // The restart and the plugin's zero together add exactly one notice to the two counted before.
    EXPECT_EQ(finished.Count(), 3u);
    EXPECT_EQ(available.Last(), "0");
}

TEST_F(BleScanWindowTest, AScanThatFailsToStartStillEndsWithItsNotice) {
    BleTovin& scanner = Scanner();
    Android().Ble().SetScanStartFails(true);
    EventRecorder<BleType> finished(BleTovin::OnBleScanFinished);
    scanner.StartScan(BleType::Cadence, 10);
    // This notice comes from inside StartScan, while the one for the failed start needs the frames
    // stepped below.
    ASSERT_EQ(finished.Count(), 1u) << "the previous kind's notice";
    Step(2);
    ASSERT_EQ(finished.Count(), 2u);
    EXPECT_EQ(finished.Last(), BleType::Cadence);
    // The window's end must not lie in the future, or the next scan of the same kind would count
    // as an extension of one that never ran.
    EXPECT_LE(scanner.ScanTime(), BleTovin::Now());

    Android().Ble().SetScanStartFails(false);
    scanner.StartScan(BleType::Cadence, 10);
    // The failed attempt is not in this count, so the 1 belongs to this scan. A mere extension
    // would have left it at 0.
    EXPECT_EQ(Android().Ble().StartScanCount(), 1) << "the next scan starts afresh";
}

TEST_F(BleScanWindowTest, DropsDuplicateAndUnreadableResults) {
    BleTovin& scanner = Scanner();
    scanner.StartScan(BleType::Armband, 30);
    Step();
    EventRecorder<const DeviceData&> found(BleTovin::OnBleScan);
    // Six results give two events. The second repeats both name and address and is dropped, the
    // third has the same address under a new name and counts as another device, and the last three
    // add nothing.
    for (const char* text : {R"({"deviceName":"Band","macAddress":"AA"})", R"({"deviceName":"Band","macAddress":"AA"})",
                             R"({"deviceName":"Band 2","macAddress":"AA"})", "not json", R"({"deviceRssi":"strong"})",
                             R"({"scanByte":"FF"})"})
        android::SendMessage("BleTovin", "BicycleBleScanResult", text);
    Step();
    ASSERT_EQ(found.Count(), 2u);
    EXPECT_EQ(found.At(0).deviceName, "Band");
    EXPECT_EQ(found.At(1).deviceName, "Band 2");
}

TEST_F(BleScanWindowTest, FindsTheRememberedDeviceOrTheFirstListed) {
    BleTovin& scanner = Scanner();
    // Nothing has been scanned yet, so the list is empty and there is no first entry to fall back
    // on.
    EXPECT_FALSE(scanner.GetDevice("ZMBike000001", "C0:DE:00:00:00:01"));
    scanner.StartScan(BleType::Cadence, 30);
    StepFor(std::chrono::seconds(1));
    std::optional<DeviceData> remembered = scanner.GetDevice("Vexil-00002", "C0:DE:00:00:00:02");
    ASSERT_TRUE(remembered);
    EXPECT_EQ(remembered->deviceName, "Vexil-00002");
    // The name is that of a listed device but the address is not, so the answer is the first
    // entry, ZMBike000001, and not the device with the matching name.
    std::optional<DeviceData> other = scanner.GetDevice("Vexil-00002", "00:00:00:00:00:00");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->deviceName, "ZMBike000001");
}

TEST_F(BleScanWindowTest, StartsTheListWithTheConnectedSensorOfThatKind) {
    BleTovin& scanner = Scanner();
    FitnessDevice::Instance()->Connect("HeartBand 7", "A7:00:00:00:00:01", BleType::Armband);
    ASSERT_TRUE(StepUntil([] { return FitnessDevice::Instance()->IsArmbandConnected(); }, std::chrono::seconds(2)));
    EventRecorder<const DeviceData&> found(BleTovin::OnBleScan);
    scanner.StartScan(BleType::Armband, 5);
    // No frame has run since StartScan, so the connected sensor is put in the list by the call
    // itself, ahead of any scan result.
    ASSERT_EQ(found.Count(), 1u);
    EXPECT_EQ(found.Last().deviceName, "HeartBand 7");
    EXPECT_EQ(found.Last().connectStatus, "BleConnected");
}

// Needs no fixture, because Verify is static and works on the given record and kind alone.
TEST(BleScanFilterTest, AcceptsMarkedAdvertsNamedCadenceSensorsAndEveryArmBand) {
    auto device = [](std::string name, std::vector<std::int8_t> advert) {
        DeviceData data;
        data.deviceName = std::move(name);
        data.macAddress = "C0:00:00:00:00:01";
        data.scanByte = std::move(advert);
        return data;
    };
    // The bytes are signed, so -1 stands for 0xFF. This advert holds FF FF 6B 00 from its fourth
    // byte on, while the next one starts with its mark, so the filter has to search for marks and
    // not read them at a fixed place.
    const std::vector<std::int8_t> MARK_6B = {2, 1, 6, -1, -1, 0x6B, 0};
    const std::vector<std::int8_t> MARK_64 = {-1, -1, 0x64, 2};
    const std::vector<std::int8_t> NO_MARK = {2, 1, 6, 3, 3, 0x0D, 0x18};
    struct Case {
        const char* what;
        DeviceData data;
        BleType kind;
        bool isAccepted;
    };
    // For cadence sensors a mark is enough, and without one the name decides: ZMBike passes with
    // six digits after it and fails with five or seven. Arm bands pass without mark or name. The
    // last two rows have both a mark and a fitting name and still fail, so the kind is decisive.
    const Case CASES[] = {
        {"cadence mark FFFF6B00, any name", device("Speaker", MARK_6B), BleType::Cadence, true},
        {"cadence mark FFFF64, no name", device("", MARK_64), BleType::Cadence, true},
        {"cadence named ZMBike123456 without advert", device("ZMBike123456", {}), BleType::Cadence, true},
        {"cadence named Vexil-12345", device("Vexil-12345", {}), BleType::Cadence, true},
        {"cadence named ZMBike12345", device("ZMBike12345", {}), BleType::Cadence, false},
        {"cadence named ZMBike1234567", device("ZMBike1234567", {}), BleType::Cadence, false},
        {"unmarked advert falls through to the name", device("ZMBike123456", NO_MARK), BleType::Cadence, true},
        {"unmarked advert and a foreign name", device("Speaker", NO_MARK), BleType::Cadence, false},
        {"cadence without a name", device("", {}), BleType::Cadence, false},
        {"any arm band", device("Whatever", NO_MARK), BleType::Armband, true},
        {"arm band without a name", device("", {}), BleType::Armband, true},
        {"no kind", device("ZMBike123456", MARK_6B), BleType::None, false},
        {"bike kind", device("ZMBike123456", MARK_6B), BleType::Bike, false},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BleTovin::Verify(&c.data, c.kind), c.isAccepted);
    }
    // A null record is refused even for the kind that accepts every device.
    EXPECT_FALSE(BleTovin::Verify(nullptr, BleType::Armband));
}

} // namespace

namespace {

TEST_F(BleScanWindowTest, TakesTheOtherPlatformsScanRecordsThroughTheSameFilter) {
    BleTovin& scanner = Scanner();
    scanner.StartScan(BleType::Cadence, 30);
    Android().World().sensors.clear(); // Only the records below are found.
    Step();
    struct Case {
        const char* name;
        const char* identifier;
        const char* data;
        bool isListed;
    };
    // Here the advert is hexadecimal text: "0201ffff6b00" holds the mark FF FF 6B 00, while
    // "020106" and the empty text hold none and leave the decision to the name. The second row
    // repeats the first and so adds nothing.
    const Case CASES[] = {
        {"Speaker", "id-1", "0201ffff6b00", true}, {"Speaker", "id-1", "0201ffff6b00", false},
        {"ZMBike123456", "id-2", "020106", true},  {"Lamp", "id-3", "020106", false},
        {"Vexil-12345", "id-4", "", true},         {"Lamp", "id-5", "", false},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.identifier);
        // Taken anew for each row, because the list keeps growing and the check is about this
        // row's result alone.
        const std::size_t before = scanner.Devices().size();
        scanner.BicycleBleScanResult(IOSBLESDKCallBackData{0, c.identifier, "", c.name, c.data});
        EXPECT_EQ(scanner.Devices().size(), before + (c.isListed ? 1 : 0));
    }
}

} // namespace
