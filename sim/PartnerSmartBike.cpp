/*
 * Stands in for a Java bike SDK by publishing methods under CLASS_NAME in a registry, where the
 * application looks them up by name. Init stores the listener's name and plans its answer on the
 * clock; after a success, getInstance gives out the bike and Advance starts sending statuses.
 * Replies leave as text through SendRaw to that listener. The clock's due actions must be run for
 * the Init answer to come, and Advance must be called regularly for the statuses.
 */
#include "sim/PartnerSmartBike.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/android/SendMessage.h"
#include "sim/JavaMethods.h"

namespace sim {

namespace {

constexpr double INIT_DELAY_SECONDS = 0.2;

} // namespace

PartnerSmartBike::PartnerSmartBike(SimClock& simClock, RiderModel& model)
    : clock(simClock), rider(model), binding(std::make_shared<SimClass>(CLASS_NAME)),
      bike(std::make_shared<SimObject>(CLASS_NAME)) {
    auto guard = [this](auto body) { return fault.Wrap(body); };
    binding->statics.Add("Init", guard([this](std::string objectName, std::string key) {
                             Init(std::move(objectName), std::move(key));
                         }));
    binding->statics.Add("getInstance",
                         guard([this]() { return isReady ? android::JavaObject(bike) : android::JavaObject(); }));
    MethodTable& methods = bike->methods;
    for (const char* name : {"start", "pause", "stop", "destroy"}) {
        methods.Add(name, guard([this, name]() {
                        calls.push_back(name);
                        const std::string call = name;
                        if (call == "start") {
                            // A repeated start during a ride leaves the ride's time alone. After
                            // pause or stop, start calls StartRide again, so a profile on the ride
                            // clock begins again from second 0.
                            if (!isStarted)
                                rider.StartRide(clock.Seconds());
                            isStarted = true;
                        }
                        else if (call != "destroy")
                            isStarted = false;
                    }));
    }
    methods.Add("setLoadLevel", guard([this](int level) {
                    calls.push_back("setLoadLevel");
                    loadLevel = level;
                    // Only the application's requests are listed here; SetBikeLoadLevel changes
                    // loadLevel without adding an entry.
                    loadLevelsSet.push_back(level);
                }));
    methods.Add("getLoadLevel", guard([this]() { return loadLevel; }));
    methods.Add("getSportStatus", guard([this]() { return isStarted ? 1 : 0; }));
    methods.Add("getHeartBeat", guard([]() { return 0; }));
    methods.Add("getRPM", guard([this]() {
                    return static_cast<int>(std::lround(std::max(0.0, rider.CadenceAt(clock.Seconds()))));
                }));
    methods.Add("getWattGroup", guard([]() { return 0; }));
    registration = android::JavaRegistry::Register(CLASS_NAME, binding);
}

PartnerSmartBike::~PartnerSmartBike() = default;

void PartnerSmartBike::Init(std::string objectName, std::string key) {
    ++initCount;
    listener = std::move(objectName);
    appKey = std::move(key);
    if (initAnswer == InitAnswer::Never)
        return;
    // Success or failure is chosen when the delay ends, so a SetInitAnswer made meanwhile still
    // counts.
    clock.After(INIT_DELAY_SECONDS, [this] {
        if (initAnswer == InitAnswer::Failure) {
            SendRaw("onInit", INIT_FAILURE);
            return;
        }
        isReady = true;
        nextStatusSeconds = clock.Seconds() + statusIntervalSeconds;
        SendRaw("onInit", "success");
    });
}

void PartnerSmartBike::SendRaw(const std::string& method, const std::string& text) {
    if (!listener.empty())
        android::SendMessage(listener, method, text);
}

void PartnerSmartBike::SendStatus() {
    const double rpm = std::max(0.0, rider.CadenceAt(clock.Seconds()));
    // One step a pedal turn, counted whole.
    steps += rpm * statusIntervalSeconds / 60.0;
    const int stepCount = static_cast<int>(steps);
    nlohmann::json status = {
        {"status", isStarted ? 1 : 0},
        {"stepCount", stepCount},
        {"rpm", std::lround(rpm)},
        {"obstacle", loadLevel},
        {"speed", 0},
        {"heartRate", 0},
        {"calorie", 0},
        {"watt", 0},
    };
    SendRaw("onStatus", status.dump());
}

void PartnerSmartBike::Advance() {
    if (!isReady || clock.Seconds() < nextStatusSeconds)
        return;
    // Adding the interval to the planned time, not to the current one, keeps late frames from
    // shifting the schedule. Each call sends at most one status, so a long gap is made up over the
    // following calls.
    nextStatusSeconds += statusIntervalSeconds;
    SendStatus();
}

} // namespace sim
