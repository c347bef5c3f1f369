#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Result.h"
#include "sim/BlePlugin.h"
#include "sim/MakerLoginLibrary.h"
#include "sim/NotificationCentre.h"
#include "sim/PartnerHost.h"
#include "sim/PartnerSmartBike.h"
#include "sim/RiderModel.h"
#include "sim/SensorLibrary.h"
#include "sim/SimActivity.h"
#include "sim/SimClock.h"
#include "sim/SimWorld.h"
#include "sim/SpeechEngine.h"
#include "sim/VoiceChatEngine.h"

namespace sim {

// What a rider file holds for the simulated Android side (format in sim/README.md).
struct RiderScript {
    RiderModel rider;
    SimWorld world = SimWorld::Default();

    static Result<RiderScript> Load(const std::filesystem::path& file);
    static Result<RiderScript> Parse(const std::string& text);
};

// The simulated Android side of one run: while it exists the Android classes the application
// calls are registered under their names and the current activity is set; it advances with the
// engine's frames (unscaled time), so a test on the virtual clock sees the same run every time.
// Create it after the engine and destroy it before.
class SimulatedAndroid {
public:
    explicit SimulatedAndroid(RiderScript script = {});
    ~SimulatedAndroid();
    SimulatedAndroid(const SimulatedAndroid&) = delete;
    SimulatedAndroid& operator=(const SimulatedAndroid&) = delete;

    RiderModel& Rider() { return rider; }
    SimWorld& World() { return world; }
    BlePlugin& Ble() { return ble; }
    SensorLibrary& CadenceLibrary() { return cadence; }
    SensorLibrary& ArmbandLibrary() { return armband; }
    PartnerHost& Host() { return host; }
    SimActivity& Activity() { return activity; }
    NotificationCentre& Notifications() { return notifications; }
    PartnerSmartBike& SmartBike() { return smartBike; }
    SpeechEngine& Speech() { return speech; }
    VoiceChatEngine& VoiceChat() { return voiceChat; }
    MakerLoginLibrary& MakerLogin() { return makerLogin; }
    double Seconds() const { return clock.Seconds(); }

    // Fault switches by name, as the rider file's timed faults use them (sim/README.md).
    Result<void> ApplyFault(const std::string& kind, const std::string& address = "");
    // A sensor leaves reach (drops out) or comes back.
    void SetInRange(const std::string& address, bool isInRange);

private:
    void onFrame();

    SimWorld world;
    RiderModel rider;
    SimClock clock;
    BlePlugin ble;
    SensorLibrary cadence;
    SensorLibrary armband;
    PartnerHost host;
    SimActivity activity;
    NotificationCentre notifications;
    PartnerSmartBike smartBike;
    SpeechEngine speech;
    VoiceChatEngine voiceChat;
    MakerLoginLibrary makerLogin;
    std::size_t nextFault = 0;
    Subscription frameHook;
};

} // namespace sim
