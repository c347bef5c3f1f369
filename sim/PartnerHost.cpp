/*
 * Simulates the host application and its bike: Java calls change the state here, and messages go
 * back to the object named in Wexo_Init. That call sets off a delayed answer on the simulated
 * clock; a successful one starts the reporting, which Advance then continues at the set interval.
 * SendStatus takes the rider's cadence at that moment, derives power and speed from it, and adds
 * to the running step and calorie totals.
 */
#include "sim/PartnerHost.h"

#include <algorithm>
#include <cmath>

#include "platform/android/SendMessage.h"
#include "sim/JavaMethods.h"

namespace sim {

namespace {

// A plain bike model: power grows with cadence and load level, speed with cadence.
double WattOf(double rpm, int level) { return rpm * (0.6 + 0.35 * std::max(level, 1)); }
double SpeedOf(double rpm) { return rpm * 0.1; }

} // namespace

PartnerHost::PartnerHost(HostSettings& hostSettings, SimClock& simClock, RiderModel& model)
    : settings(hostSettings), clock(simClock), rider(model), binding(std::make_shared<SimClass>(CLASS_NAME)) {
    MethodTable& methods = binding->statics;
    methods.Add("Wexo_Init", [this](std::string objectName) { Wexo_Init(std::move(objectName)); });
    methods.Add("Wexo_GameStart", [this](int mode) {
        // A repeated call still changes the mode, though it does not restart the ride. After
        // Wexo_GameEnd the next call starts a new one.
        gameMode = mode;
        // The count-down tells the bike more than once; the ride starts with the first.
        if (!isGameRunning)
            rider.StartRide(clock.Seconds());
        isGameRunning = true;
    });
    methods.Add("Wexo_GameEnd", [this] { isGameRunning = false; });
    methods.Add("Wexo_SetLoadLevel", [this](int level) {
        loadLevel = level;
        loadLevelsSet.push_back(level);
    });
    methods.Add("Wexo_SetBodyInfo", [this](int h, int w) {
        height = h;
        weight = w;
        bodyInfosSet.emplace_back(h, w);
    });
    methods.Add("Wexo_GetAccountInfo", [this] { return settings.accountId; });
    methods.Add("Wexo_isDebug", [this] { return settings.isDebug; });
    methods.Add("Wexo_isFTP", [this] { return settings.isFtp; });
    methods.Add("Wexo_ConnectDevice", [this] {
        ++connectPageCount;
        // Opening the connect page restores the link at once, which ends a fault set by
        // SetBikeLinked(false).
        isBikeLinked = true;
    });
    methods.Add("Wexo_Quit", [this] { isQuitRequested = true; });
    // Read once, here: changing the setting later neither adds nor removes the class.
    if (settings.isInstalled)
        registration = android::JavaRegistry::Register(CLASS_NAME, binding);
}

PartnerHost::~PartnerHost() = default;

void PartnerHost::Wexo_Init(std::string objectName) {
    ++initCount;
    listener = std::move(objectName);
    if (settings.initAnswer == HostSettings::InitAnswer::Never)
        return;
    // Apart from Never, the kind of answer is read when the delay ends, so a setting changed in
    // the meantime counts.
    clock.After(settings.initDelaySeconds, [this] {
        if (settings.initAnswer == HostSettings::InitAnswer::Failure) {
            Send("onInit", "bike service unavailable");
            return;
        }
        Send("onInit", "success");
        nlohmann::json info = {{"modelName", settings.modelName},
                               {"machineCode", settings.machineCode},
                               {"deviceUnionId", settings.deviceUnionId}};
        Send("onDeviceInfo", info.dump());
        isRunning = true;
        // Starts the calorie account now; otherwise the first status would charge for all the time
        // since zero.
        lastSeconds = clock.Seconds();
        nextStatusSeconds = lastSeconds + settings.statusIntervalSeconds;
        // The bike's state comes with the answer, not an interval later: a rider who taps start at
        // once (a scripted road under --fast) finds the bike linked.
        if (isReporting)
            SendStatus();
    });
}

void PartnerHost::Send(const char* method, const std::string& text) {
    if (!listener.empty())
        android::SendMessage(listener, method, text);
}

void PartnerHost::SendRawStatus(const std::string& text) { Send("onStatus", text); }

void PartnerHost::SendStatus() {
    const double now = clock.Seconds();
    const double rpm = std::max(0.0, rider.CadenceAt(now));
    // A lost link outranks the cadence: a rider who keeps pedalling is then reported with no rpm,
    // speed or power.
    const int code = !isBikeLinked ? STA_BLE_LOST : (rpm > 0 ? STA_RUNNING : STA_STDBY);
    // At 60 rpm, level 1 gives 60 * 0.95 = 57 W and level 3 gives 60 * 1.65 = 99 W; levels below 1
    // count as 1.
    const double watt = code == STA_RUNNING ? WattOf(rpm, loadLevel) : 0;
    // About one kilocalorie burned per kilojoule of work on the pedals.
    if (code == STA_RUNNING)
        calorieTotal += watt * (now - lastSeconds) * 0.001;
    // Moves on even when the bike stands still, so idle time is not charged to the next running
    // status.
    lastSeconds = now;
    // Crank turns in one interval, rounded at each status: 90 rpm over 1 s is 1.5 and adds 2.
    if (code == STA_RUNNING)
        stepCount += static_cast<int>(std::lround(rpm * settings.statusIntervalSeconds / 60.0));
    nlohmann::json status = {
        {"status", code},
        {"stepCount", stepCount},
        {"rpm", code == STA_RUNNING ? std::lround(rpm) : 0},
        {"obstacle", loadLevel},
        {"speed", code == STA_RUNNING ? SpeedOf(rpm) : 0.0},
        {"heartRate", std::lround(std::max(0.0, rider.HeartRateAt(now)))},
        {"calorie", calorieTotal},
        {"watt", watt},
    };
    Send("onStatus", status.dump());
}

void PartnerHost::Advance() {
    if (!isRunning || clock.Seconds() < nextStatusSeconds)
        return;
    nextStatusSeconds += settings.statusIntervalSeconds;
    // While reporting is off the time mark still advances, so the silent stretch adds no calories
    // once it is back on.
    if (isReporting)
        SendStatus();
    else
        lastSeconds = clock.Seconds();
}

} // namespace sim
