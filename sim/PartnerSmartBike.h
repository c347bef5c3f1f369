#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "sim/CallFault.h"
#include "sim/RiderModel.h"
#include "sim/SimClock.h"

namespace sim {

class SimClass;
class SimObject;

// The partner's smart-bike SDK "com.zumiro.bike.BikeSDK": static "Init" answers "onInit", then
// "getInstance" gives the bike object, which reports "onStatus" JSON (steps and the rider's
// cadence) at a fixed interval and takes the load level.
class PartnerSmartBike {
public:
    static constexpr const char* CLASS_NAME = "com.zumiro.bike.BikeSDK";
    static constexpr const char* INIT_FAILURE = "sdk init failed: 1001";
    enum class InitAnswer { Success, Failure, Never };

    PartnerSmartBike(SimClock& clock, RiderModel& rider);
    ~PartnerSmartBike();

    // What the application asked of the SDK.
    int InitCount() const { return initCount; }
    const std::string& AppKey() const { return appKey; }
    const std::vector<int>& LoadLevelsSet() const { return loadLevelsSet; }
    const std::vector<std::string>& Calls() const { return calls; } // Bike object calls in order.
    bool IsStarted() const { return isStarted; }

    // Fault switches: how "Init" is answered; every call throws.
    void SetInitAnswer(InitAnswer answer) { initAnswer = answer; }
    void SetThrowsOnEveryCall(bool value) { fault.Set(value); }
    void SetStatusIntervalSeconds(double seconds) { statusIntervalSeconds = seconds; }
    // The rider turns the bike's own knob.
    void SetBikeLoadLevel(int level) { loadLevel = level; }
    // Sends a callback text of the test's choice now, as the SDK would.
    void SendRaw(const std::string& method, const std::string& text);

    void Advance();

private:
    void Init(std::string objectName, std::string key);
    void SendStatus();

    SimClock& clock;
    RiderModel& rider;
    std::shared_ptr<SimClass> binding;
    std::shared_ptr<SimObject> bike;
    Subscription registration;
    std::string listener;
    std::string appKey;
    std::vector<int> loadLevelsSet;
    std::vector<std::string> calls;
    InitAnswer initAnswer = InitAnswer::Success;
    CallFault fault{"java.lang.IllegalStateException: bike service died"};
    bool isReady = false; // Initialised, with a bike object.
    bool isStarted = false;
    int initCount = 0;
    int loadLevel = 1;
    double steps = 0;
    double statusIntervalSeconds = 1;
    double nextStatusSeconds = 0;
};

} // namespace sim
