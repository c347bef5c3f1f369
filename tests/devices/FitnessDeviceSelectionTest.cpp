/*
 * Checks which bike the facade ends up with and what its reads answer in each state. It starts
 * with the partner host's bike; a failure answer from the host swaps that for a virtual bike with
 * cadence and arm band sensors, while silence or a missing host class leaves it in place. Reads
 * and operations go through the facade to the current bike, and a restart takes down facade, bike
 * and scanner together. Counting the components on the facade's object shows whether a switch left
 * an extra bike behind.
 */
#include <gtest/gtest.h>

#include "DeviceTest.h"
#include "devices/ArmbandDevice.h"
#include "devices/BleTovin.h"
#include "devices/CadenceDevice.h"
#include "devices/VirtualBike.h"
#include "devices/WexoBike.h"
#include "devices/WexoSDK.h"
#include "support/EventRecorder.h"

namespace {

using BikeType = BikeDevice::BikeType;

class FitnessDeviceSelectionTest : public DeviceTest {};

TEST_F(FitnessDeviceSelectionTest, WithoutABikeEveryReadAnswersNothingAndEveryOperationDoesNothing) {
    Android();
    FitnessDevice& facade = FitnessDevice::Initialize(); // Not started yet: no bike.
    EXPECT_FALSE(facade.api);
    EXPECT_EQ(facade.RPM(), 0);
    EXPECT_EQ(facade.Calorie(), 0);
    EXPECT_EQ(facade.Speed(), 0);
    EXPECT_EQ(facade.LoadLevel(), 0);
    EXPECT_EQ(facade.Watt(), 0);
    EXPECT_EQ(facade.DeviceObstacle(), 0);
    EXPECT_EQ(facade.HeartRate(), 0);
    EXPECT_EQ(facade.ModelName(), "");
    EXPECT_EQ(facade.MachineCode(), "");
    EXPECT_EQ(facade.DeviceUnionId(), "");
    EXPECT_FALSE(facade.IsCadenceConnected());
    EXPECT_FALSE(facade.IsArmbandConnected());
    // Virtual is also the answer when there is no bike, so this value alone does not prove that
    // the virtual bike exists. Code that waits for it has to check api as well.
    EXPECT_EQ(facade.Bike(), BikeType::Virtual);
    EXPECT_FALSE(facade.GetConnectedDevice(BleType::Cadence));
    // None of these calls may reach the Android side, which the counts at the end confirm.
    facade.SetLoadLevel(5, true);
    facade.Play();
    facade.Scan(BleType::Cadence, 10);
    facade.Connect("ZMBike000001", "C0:DE:00:00:00:01", BleType::Cadence);
    EXPECT_EQ(facade.LoadLevel(), 0);
    EXPECT_EQ(Android().Ble().StartScanCount(), 0);
    EXPECT_EQ(Android().Host().LoadLevelsSet().size(), 0u);
}

TEST_F(FitnessDeviceSelectionTest, StartsWithThePartnerHostBikeAndReadsItsStatus) {
    Android().Rider().cadence = sim::Profile::Constant(75);
    Android().Rider().heartRate = sim::Profile::Constant(128);
    FitnessDevice& facade = StartFacade();
    EXPECT_EQ(facade.Bike(), BikeType::Wexo);
    EXPECT_EQ(Android().Host().InitCount(), 1);
    EXPECT_EQ(Android().Host().Listener(), "WexoSDK");

    // The status arrives some frames after the start. Once its cadence shows, the other values can
    // be read without a further wait.
    ASSERT_TRUE(StepUntil([&] { return facade.RPM() == 75; }, std::chrono::seconds(3)));
    EXPECT_EQ(facade.HeartRate(), 128);
    // At a cadence of 75 the expected speed is 7.5, a tenth of it.
    EXPECT_FLOAT_EQ(facade.Speed(), 7.5f);
    EXPECT_GT(facade.Watt(), 0);
    EXPECT_TRUE(facade.IsCadenceConnected());
    EXPECT_EQ(facade.ModelName(), "SimBike S1");
    EXPECT_EQ(facade.DeviceUnionId(), "sim-bike-0001");
    EXPECT_EQ(CountOnFacade<BikeDevice>(), 1u);
}

TEST_F(FitnessDeviceSelectionTest, FallsBackToOneVirtualBikeWithSensorsInitialisedOnceWhenTheHostFails) {
    std::vector<bool> inits; // EventRecorder cannot hand out references into a vector<bool>.
    Subscription watch = BikeDevice::OnInit.Subscribe([&inits](bool isSuccess) { inits.push_back(isSuccess); });
    FitnessDevice& facade = StartVirtualBike();
    // Two more seconds give a second bike or a repeated initialisation the time to show up.
    StepFor(std::chrono::seconds(2));
    EXPECT_EQ(facade.Bike(), BikeType::Virtual);
    EXPECT_EQ(CountOnFacade<BikeDevice>(), 1u);
    EXPECT_EQ(CountOnFacade<VirtualBike>(), 1u);
    EXPECT_EQ(CountOnFacade<CadenceDevice>(), 1u);
    EXPECT_EQ(CountOnFacade<ArmbandDevice>(), 1u);
    // The single answer is the host's failure; the virtual bike that takes over adds none of its
    // own.
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_FALSE(inits.back());
    EXPECT_EQ(Android().CadenceLibrary().Listener(), "FitnessDevice");
    EXPECT_EQ(Android().ArmbandLibrary().Listener(), "FitnessDevice");
}

TEST_F(FitnessDeviceSelectionTest, KeepsThePartnerHostBikeWhenTheHostIsSilentOrAbsent) {
    struct Case {
        const char* what;
        bool isInstalled;
        sim::HostSettings::InitAnswer answer;
    };
    // Only an explicit failure answer leads to the virtual bike. In the second row the answer is
    // never given, because the class that would give it is absent.
    const Case CASES[] = {
        {"host never answers", true, sim::HostSettings::InitAnswer::Never},
        {"host class missing", false, sim::HostSettings::InitAnswer::Success},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        sim::RiderScript script;
        script.world.host.isInstalled = c.isInstalled;
        script.world.host.initAnswer = c.answer;
        Android(std::move(script));
        FitnessDevice& facade = StartFacade();
        StepFor(std::chrono::seconds(3));
        EXPECT_EQ(facade.Bike(), BikeType::Wexo);
        EXPECT_EQ(CountOnFacade<BikeDevice>(), 1u);
        EXPECT_FALSE(facade.IsCadenceConnected());
        // Clears the row as the fixture's destructor does: the restart runs while the Android side
        // still exists, then that side is dropped. Without the reset, Android() would keep the old
        // instance and ignore the next row's script.
        RestartNotice().Raise();
        Step();
        android.reset();
    }
}

TEST_F(FitnessDeviceSelectionTest, RaisesTheCadenceOfEveryPostedStatus) {
    Android().Rider().cadence = sim::Profile::Ramp(60, 90, 3);
    // Made before the facade starts, so the first cadences of the ramp are recorded too.
    EventRecorder<int> cadences(FitnessDevice::onCandence);
    StartFacade();
    FitnessDevice& facade = *FitnessDevice::Instance();
    ASSERT_TRUE(StepUntil([&] { return cadences.Count() > 0 && cadences.Last() == 90; }, std::chrono::seconds(6)));
    ASSERT_GE(cadences.Count(), 3u);
    // Compares neighbours, hence the start at 1. Strictly rising values mean that no status was
    // raised twice or out of order, and the wait above ends at the first 90, before the flat end
    // of the ramp could add equal ones.
    for (std::size_t i = 1; i < cadences.Count(); ++i) {
        EXPECT_GT(cadences.At(i), cadences.At(i - 1));
        EXPECT_GE(cadences.At(i - 1), 60);
    }
    EXPECT_EQ(facade.RPM(), 90);
}

TEST_F(FitnessDeviceSelectionTest, ARestartDestroysTheFacadeTheBikeAndTheScanner) {
    StartFacade();
    // Establishes that both exist first, since the checks after the restart would otherwise pass
    // without anything having been destroyed.
    ASSERT_TRUE(FitnessDevice::IsValid());
    ASSERT_TRUE(BleTovin::IsValid());
    RestartNotice().Raise();
    Step();
    EXPECT_FALSE(FitnessDevice::IsValid());
    EXPECT_FALSE(BleTovin::IsValid());
    EXPECT_EQ(GameObject::Find("FitnessDevice"), nullptr);
}

} // namespace
