#pragma once

#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "sim/RiderModel.h"
#include "sim/SimClock.h"
#include "sim/SimWorld.h"

namespace sim {

class SimClass;
class SimObject;

// One sensor library of the BLE plugin: the cadence sensor's or the arm band's. It connects one
// device of its kind by address, reports its connection status and, while connected, one reading
// a second taken from the rider model.
class SensorLibrary {
public:
    static constexpr const char* CADENCE_CLASS = "com.zumiro.android.cadence.KeldaCadenceAndroid";
    static constexpr const char* ARMBAND_CLASS = "com.zumiro.android.arm.KeldaArmBandAndroid";
    static constexpr double READING_INTERVAL_SECONDS = 1.0;

    enum class Link { None, Connecting, Connected, Lost };

    SensorLibrary(SensorKind kind, SimWorld& world, SimClock& clock, const RiderModel& rider);
    ~SensorLibrary();

    SensorKind Kind() const { return kind; }
    Link State() const { return link; }
    const std::string& ConnectedAddress() const { return address; }
    int ConnectCount() const { return connectCount; }
    const std::string& Listener() const { return listener; }

    // Faults: connect calls are taken but never answered while this is on.
    void SetConnectNeverAnswers(bool value) { isConnectSilent = value; }

    void Advance();

private:
    void connect(const std::string& mac);
    void disconnectBle();
    void SendStatus(const char* status);
    void SendReading();
    const VirtualSensor* Find(const std::string& mac) const;

    SensorKind kind;
    SimWorld& world;
    SimClock& clock;
    const RiderModel& rider;
    std::shared_ptr<SimClass> binding;
    std::shared_ptr<SimObject> instance;
    Subscription registration;
    const char* statusMethod;
    const char* valueMethod;
    std::string listener;
    std::string address;
    Link link = Link::None;
    bool isConnectSilent = false;
    int connectCount = 0;
    int attempt = 0;
    double nextReadingSeconds = 0;
};

} // namespace sim
