#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Event.h"
#include "sim/RiderModel.h"
#include "sim/SimClock.h"
#include "sim/SimWorld.h"

namespace sim {

class SimClass;

// The partner host application "com.dromel.lib_bluetooth.KeldaAndroidBike" with its smart bike.
// After a successful init it reports the bike's status as JSON at a fixed interval: the rider
// model's cadence and heart rate, power and speed from the cadence and the load level it was
// given, and its own running calorie total.
class PartnerHost {
public:
    static constexpr const char* CLASS_NAME = "com.dromel.lib_bluetooth.KeldaAndroidBike";
    static constexpr int STA_STDBY = 0;
    static constexpr int STA_RUNNING = 3;
    static constexpr int STA_BLE_LOST = 11;

    PartnerHost(HostSettings& settings, SimClock& clock, RiderModel& rider);
    ~PartnerHost();

    // What the application asked of the host.
    int LoadLevel() const { return loadLevel; }
    const std::vector<int>& LoadLevelsSet() const { return loadLevelsSet; }
    std::pair<int, int> BodyInfo() const { return {height, weight}; }
    const std::vector<std::pair<int, int>>& BodyInfosSet() const { return bodyInfosSet; }
    int GameMode() const { return gameMode; }
    bool IsGameRunning() const { return isGameRunning; }
    bool IsQuitRequested() const { return isQuitRequested; }
    int ConnectPageCount() const { return connectPageCount; }
    int InitCount() const { return initCount; }
    double CalorieTotal() const { return calorieTotal; }
    const std::string& Listener() const { return listener; }

    // The rider turns the bike's own knob.
    void SetBikeLoadLevel(int level) { loadLevel = level; }
    // Faults: the bike stops sending statuses; the bike loses its link to the host (code 11).
    void SetReporting(bool value) { isReporting = value; }
    void SetBikeLinked(bool value) { isBikeLinked = value; }
    // Sends a status text of the test's choice now, as the host would.
    void SendRawStatus(const std::string& text);

    void Advance();

private:
    void Wexo_Init(std::string objectName);
    void SendStatus();
    void Send(const char* method, const std::string& text);

    HostSettings& settings;
    SimClock& clock;
    RiderModel& rider;
    std::shared_ptr<SimClass> binding;
    Subscription registration;
    std::string listener;
    bool isRunning = false; // Initialised and reporting.
    bool isReporting = true;
    bool isBikeLinked = true;
    bool isGameRunning = false;
    bool isQuitRequested = false;
    int loadLevel = 1;
    std::vector<int> loadLevelsSet;
    int height = 0;
    int weight = 0;
    std::vector<std::pair<int, int>> bodyInfosSet;
    int gameMode = 0;
    int connectPageCount = 0;
    int initCount = 0;
    int stepCount = 0;
    double calorieTotal = 0;
    double lastSeconds = 0;
    double nextStatusSeconds = 0;
};

} // namespace sim
