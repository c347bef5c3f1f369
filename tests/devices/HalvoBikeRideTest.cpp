/*
 * Rides the partner smart bike through the device facade while a simulated SDK plays the other
 * side. The fixture loads the manifest and the rider script first, then SelectHalvo removes the
 * facade's first bike and asks for the partner kind, and RidingHalvo waits until the SDK bridge
 * holds its proxy before it sets the rider's weight. From there the tests act on the facade and
 * compare its readings and events with what the simulated SDK recorded, or inject faults into the
 * SDK and watch the facade recover. Time moves only when a test steps frames, so a check without a
 * step before it demands an immediate result.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "DeviceTest.h"
#include "devices/BleMessage.h"
#include "devices/BleStatus.h"
#include "devices/HalvoBike.h"
#include "devices/HalvoSDK.h"
#include "devices/RideCalories.h"
#include "devices/VirtualBike.h"
#include "platform/android/Manifest.h"
#include "support/EventRecorder.h"
#include "support/LogCapture.h"

namespace {

using BikeType = BikeDevice::BikeType;

constexpr int CADENCE = 80;
constexpr int WEIGHT = 70;
constexpr const char* APP_KEY = "0123456789abcdef0123456789abcdef";

// The partner smart bike chosen as kind 2 on the device facade, against the simulated SDK; the
// rider pedals at a constant cadence.
class HalvoBikeRideTest : public DeviceTest {
protected:
    HalvoBikeRideTest() {
        // Doubled braces are fmt's escape for literal ones, so the text written is one JSON object
        // with the SDK's key entry and APP_KEY as its value. It must be loaded before a test
        // selects the bike, because the SDK is expected to receive this key.
        dataFolder.Write("manifest.json", fmt::format(R"({{"{}": "{}"}})", HalvoSDK::APP_KEY_ENTRY, APP_KEY));
        EXPECT_TRUE(android::Manifest::Load(dataFolder / "manifest.json"));
        Result<sim::RiderScript> script =
            sim::RiderScript::Parse(fmt::format(R"({{"cadence": {{"kind": "constant", "value": {}}}}})", CADENCE));
        EXPECT_TRUE(script);
        // The host is told never to answer its init, so no answer of its own arrives while a test
        // replaces the facade's first bike.
        Android(std::move(*script)).World().host.initAnswer = sim::HostSettings::InitAnswer::Never;
    }

    sim::PartnerSmartBike& Sdk() { return android->SmartBike(); }

    // The facade with its first bike replaced by kind 2, before the SDK has answered.
    FitnessDevice& SelectHalvo() {
        FitnessDevice& facade = StartFacade();
        Object::Destroy(*facade.api);
        // The step lets the destroyed bike go before InitDevice puts the new one on the same
        // facade.
        Step();
        facade.InitDevice(BikeType::Halvo);
        return facade;
    }

    FitnessDevice& RidingHalvo() {
        FitnessDevice& facade = SelectHalvo();
        // Both conditions are needed: the bridge object can exist before its proxy to the SDK
        // does. EXPECT is used because GoogleTest's ASSERT macros return without a value and do
        // not compile in a function that returns a reference.
        EXPECT_TRUE(StepUntil([&] { return HalvoSDK::IsValid() && !HalvoSDK::Instance()->proxy.IsNull(); },
                              std::chrono::seconds(2)));
        facade.SetWeight(WEIGHT);
        return facade;
    }
};

TEST_F(HalvoBikeRideTest, RidesOnTheSdkCadenceWithTheVirtualBikesSpeedAndCalories) {
    FitnessDevice& facade = RidingHalvo();
    EXPECT_EQ(facade.Bike(), BikeType::Halvo);
    EXPECT_EQ(Sdk().AppKey(), APP_KEY) << "the key of the build's manifest";
    EXPECT_EQ(Sdk().LoadLevelsSet(), std::vector<int>{1}) << "level 1 once after the start";
    EXPECT_TRUE(Sdk().IsStarted()) << "the facade starts a bike that came up";

    // Play waits until the cadence has arrived, so that all 60 seconds of the ride are pedalled at
    // 80 and can be compared with the reference.
    ASSERT_TRUE(StepUntil([&] { return facade.RPM() == CADENCE; }, std::chrono::seconds(3)));
    facade.Play();
    StepFor(std::chrono::seconds(60));

    // The reference is one single update of 60 seconds on level road, while the ride adds up many
    // small steps; hence the tolerance of 1 %. At the 0.31173 a second that VirtualBikeReadingTest
    // expects for the same cadence and weight, that is about 18.7 with a margin of about 0.19.
    BikeDevice::Status reference;
    reference.rpm = CADENCE;
    RideCalories::Update(reference, 0, WEIGHT, 60);
    EXPECT_FLOAT_EQ(facade.Speed(), reference.speed);
    EXPECT_NEAR(facade.Calorie(), reference.calorie, reference.calorie * 0.01);
    // The cast is unchecked and relies on the bike kind verified at the start of the test.
    EXPECT_GT(static_cast<HalvoBike&>(*facade.api).virtualStatus.stepCount, 70) << "about 80 steps a minute";
    EXPECT_EQ(facade.Watt(), 0);
}

TEST_F(HalvoBikeRideTest, SendsALoadLevelOnlyWhenItChanges) {
    FitnessDevice& facade = RidingHalvo();
    struct Case {
        int level;
        std::vector<int> sent;
    };
    // The cases run in order on one bike, and sent is the whole history so far. Level 1 repeats
    // the start level and 0 is raised to 1, so neither is sent; 5 is sent once; -3 is raised to 1,
    // which differs from the current 5 and so goes out again.
    const Case CASES[] = {{1, {1}}, {0, {1}}, {5, {1, 5}}, {5, {1, 5}}, {-3, {1, 5, 1}}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.level);
        facade.SetLoadLevel(c.level, false);
        EXPECT_EQ(Sdk().LoadLevelsSet(), c.sent);
    }
    Sdk().SetBikeLoadLevel(7);
    facade.CheckLoadLevel();
    EXPECT_EQ(facade.LoadLevel(), 7) << "read back from the bike's own knob";
}

TEST_F(HalvoBikeRideTest, APauseStopsTheCountAndPausesTheSdkBike) {
    FitnessDevice& facade = RidingHalvo();
    ASSERT_TRUE(StepUntil([&] { return facade.RPM() == CADENCE; }, std::chrono::seconds(3)));
    facade.Play();
    StepFor(std::chrono::seconds(10));
    facade.Pause();
    // Compared for exact equality below: a paused ride may not gain even one frame's worth of
    // calories.
    const float paused = facade.Calorie();
    StepFor(std::chrono::seconds(10));
    EXPECT_EQ(facade.Calorie(), paused);
    EXPECT_FALSE(Sdk().IsStarted());
    facade.Resume();
    StepFor(std::chrono::seconds(1));
    EXPECT_GT(facade.Calorie(), paused);
    EXPECT_TRUE(Sdk().IsStarted());
}

TEST_F(HalvoBikeRideTest, ScansOtherThanArmBandsFinishAtOnceAndTheCadenceIsTheBikeItself) {
    FitnessDevice& facade = RidingHalvo();
    // Both recorders are created once the bike is up, so they hold events of this scan alone. The
    // finish must arrive inside Scan itself, as no frame is stepped before the count is checked.
    EventRecorder<BleType> finished{BikeDevice::OnBleScanFinished};
    EventRecorder<const DeviceData&> found{BikeDevice::OnBleScan};
    facade.Scan(BleType::Cadence, 10);
    ASSERT_EQ(finished.Count(), 1u);
    EXPECT_EQ(finished.Last(), BleType::Cadence);
    StepFor(std::chrono::seconds(2));
    EXPECT_EQ(found.Count(), 0u) << "the scanner lists nothing for the bike's own cadence";
    std::optional<DeviceData> cadence = facade.GetConnectedDevice(BleType::Cadence);
    ASSERT_TRUE(cadence);
    EXPECT_EQ(cadence->deviceName, "HalvoBike");
    EXPECT_EQ(cadence->macAddress, "FF:FF:FF:FF:FF:FF");
    EXPECT_EQ(cadence->connectStatus, BleStatus::BLUETOOTH_STATUS_CONNECTED);
    EXPECT_TRUE(facade.IsCadenceConnected());
}

TEST_F(HalvoBikeRideTest, AnArmBandScanNeedsBluetooth) {
    FitnessDevice& facade = RidingHalvo();
    ASSERT_TRUE(android->ApplyFault("bluetoothOff"));
    EventRecorder<const std::string&> errors{BikeDevice::OnBleError};
    facade.Scan(BleType::Armband, 10);
    ASSERT_EQ(errors.Count(), 1u);
    EXPECT_EQ(errors.Last(), BleMessage::BLUETOOTH_MESSAGE_ENABLE);

    // The recorder for found devices starts after the refused scan, so a hit can come only from
    // the scan made with Bluetooth back on.
    ASSERT_TRUE(android->ApplyFault("bluetoothOn"));
    EventRecorder<const DeviceData&> found{BikeDevice::OnBleScan};
    facade.Scan(BleType::Armband, 10);
    // Searches all the reports, since the band need not be the first or the only device the scan
    // finds.
    EXPECT_TRUE(StepUntil(
        [&] {
            return std::any_of(found.All().begin(), found.All().end(),
                               [](const DeviceData& device) { return device.deviceName == "HeartBand 7"; });
        },
        std::chrono::seconds(3)));
    facade.StopScan(BleType::Armband);
}

TEST_F(HalvoBikeRideTest, AnSdkThatCannotStartHandsOverToTheVirtualBike) {
    struct Case {
        const char* what;
        void (*fault)(sim::PartnerSmartBike&);
    };
    const Case CASES[] = {
        {"init refused",
         [](sim::PartnerSmartBike& sdk) { sdk.SetInitAnswer(sim::PartnerSmartBike::InitAnswer::Failure); }},
        {"every call throws", [](sim::PartnerSmartBike& sdk) { sdk.SetThrowsOnEveryCall(true); }},
    };
    // One facade serves both cases. The first pass replaces the bike it started with, the second
    // the virtual bike on which the first pass ended.
    FitnessDevice& facade = StartFacade();
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        Object::Destroy(*facade.api);
        Step();
        // The fault is set once the old bike is gone and before InitDevice, so it hits the new
        // bike's start and nothing else.
        c.fault(Sdk());
        EventRecorder<bool> inits{BikeDevice::OnInit};
        facade.InitDevice(BikeType::Halvo);
        ASSERT_TRUE(StepUntil([&] { return facade.Bike() == BikeType::Virtual; }, std::chrono::seconds(2)));
        // One more frame lets the removed bike and bridge objects disappear before they are
        // counted.
        Step();
        EXPECT_FALSE(HalvoSDK::IsValid()) << "the bridge removes its object";
        EXPECT_EQ(CountOnFacade<HalvoBike>(), 0u);
        EXPECT_EQ(CountOnFacade<VirtualBike>(), 1u);
        // The first report has to be the failure. Later ones are allowed, because the replacement
        // bike may report its own init.
        ASSERT_GE(inits.Count(), 1u);
        EXPECT_FALSE(inits.All().front());
        // The simulated SDK is shared by the passes, so both settings are put back; otherwise the
        // second case would also carry the first one's refused init.
        Sdk().SetThrowsOnEveryCall(false);
        Sdk().SetInitAnswer(sim::PartnerSmartBike::InitAnswer::Success);
    }
}

TEST_F(HalvoBikeRideTest, GarbageFromTheSdkIsDroppedAndTheRideGoesOn) {
    FitnessDevice& facade = RidingHalvo();
    ASSERT_TRUE(StepUntil([&] { return facade.RPM() == CADENCE; }, std::chrono::seconds(3)));
    LogCapture log;
    // The first four texts are no usable status: empty, not JSON, not an object, and an rpm that
    // is no number. The last two have the right shape and only an rpm out of range, so they are
    // not ignored but must still leave a reading between 0 and MAX_RPM.
    const char* TEXTS[] = {"", "not json", "[1, 2]", R"({"rpm": "fast"})", R"({"rpm": 99999})", R"({"rpm": -4})"};
    for (const char* text : TEXTS) {
        SCOPED_TRACE(text);
        Sdk().SendRaw("onStatus", text);
        Sdk().SendRaw("onError", text);
        Step();
        Step();
        EXPECT_GE(facade.RPM(), 0);
        EXPECT_LE(facade.RPM(), BikeDevice::MAX_RPM);
    }
    // Four, for the four unusable texts. The same texts sent to onError do not count here, as the
    // search names onStatus.
    EXPECT_EQ(log.CountContaining("HalvoSDK.onStatus: ignored"), 4);
    ASSERT_TRUE(StepUntil([&] { return facade.RPM() == CADENCE; }, std::chrono::seconds(3)))
        << "the next reading counts";
}

} // namespace
