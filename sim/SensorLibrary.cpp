/*
 * Simulates one BLE sensor library as a small state machine whose changes are sent as text
 * messages to the listener named in "init". A connect moves the link to Connecting, and planned
 * clock actions then settle it as Connected or None. From there Advance takes over: it compares
 * the link with the shared SimWorld, switches between Connected and Lost, and sends rounded
 * readings from the rider model. Both the clock's due actions and Advance must be run for the link
 * to progress.
 */
#include "sim/SensorLibrary.h"

#include <cmath>

#include "platform/android/SendMessage.h"
#include "sim/JavaMethods.h"

namespace sim {

SensorLibrary::SensorLibrary(SensorKind sensorKind, SimWorld& simWorld, SimClock& simClock, const RiderModel& model)
    : kind(sensorKind), world(simWorld), clock(simClock), rider(model) {
    const bool isCadence = kind == SensorKind::Cadence;
    const char* className = isCadence ? CADENCE_CLASS : ARMBAND_CLASS;
    statusMethod = isCadence ? "AndroidCadenceCallStatus" : "ArmBandConnectStatus";
    valueMethod = isCadence ? "AndroidCadenceCallCadence" : "ArmBandRealTimeHeartRate";

    binding = std::make_shared<SimClass>(className);
    instance = std::make_shared<SimObject>(className);
    binding->statics.Add("getInstance", [this] { return android::JavaObject(instance); });
    instance->methods.Add("init", [this](std::string objectName) { listener = std::move(objectName); });
    instance->methods.Add("connect", [this](std::string mac) { connect(mac); });
    instance->methods.Add("disconnectBle", [this] { disconnectBle(); });
    registration = android::JavaRegistry::Register(className, binding);
}

SensorLibrary::~SensorLibrary() = default;

const VirtualSensor* SensorLibrary::Find(const std::string& mac) const {
    for (const VirtualSensor& sensor : world.sensors)
        if (sensor.kind == kind && sensor.address == mac)
            return &sensor;
    return nullptr;
}

void SensorLibrary::connect(const std::string& mac) {
    ++connectCount;
    // A planned action can't be withdrawn singly from the clock, so each keeps the number of its
    // connect call. A later connect or disconnectBle raises "attempt", and the older actions then
    // do nothing.
    const int mine = ++attempt;
    address = mac;
    link = Link::Connecting;
    // No give-up is planned either, so the link stays Connecting until disconnectBle or another
    // connect.
    if (isConnectSilent)
        return;
    const VirtualSensor* sensor = Find(mac);
    // An unreachable sensor gets no connect action, which leaves the give-up below as the only
    // outcome.
    if (sensor && sensor->isInRange && world.isBluetoothOn) {
        clock.After(world.connectSeconds, [this, mine] {
            if (attempt != mine || link != Link::Connecting)
                return;
            const VirtualSensor* target = Find(address);
            if (!target || !target->isInRange)
                return; // Gone before it answered; the give-up below reports it.
            link = Link::Connected;
            nextReadingSeconds = clock.Seconds() + READING_INTERVAL_SECONDS;
            SendStatus("BleConnected");
        });
    }
    // Planned even when a connection is expected; after a success the link is no longer Connecting
    // and this does nothing. If both fall due in the same frame, the connection wins because it
    // was planned first.
    clock.After(world.connectGiveUpSeconds, [this, mine] {
        if (attempt != mine || link != Link::Connecting)
            return;
        link = Link::None;
        SendStatus("BleDisconnected");
    });
}

void SensorLibrary::disconnectBle() {
    ++attempt;
    if (link == Link::None)
        return;
    link = Link::None;
    SendStatus("BleDisconnected");
}

void SensorLibrary::SendStatus(const char* status) {
    if (!listener.empty())
        android::SendMessage(listener, statusMethod, status);
}

void SensorLibrary::SendReading() {
    const double seconds = clock.Seconds();
    const double reading = kind == SensorKind::Cadence ? rider.CadenceAt(seconds) : rider.HeartRateAt(seconds);
    // Readings are rounded to whole numbers, so 71.5 is sent as "72".
    if (!listener.empty())
        android::SendMessage(listener, valueMethod, std::to_string(std::lround(reading)));
}

void SensorLibrary::Advance() {
    // A Lost link keeps its address, so the device is still looked up and can come back. After
    // disconnectBle the link is None and no return is noticed.
    const VirtualSensor* sensor = link == Link::None ? nullptr : Find(address);
    const bool isReachable = sensor && sensor->isInRange && world.isBluetoothOn;
    if (link == Link::Connected && !isReachable) {
        link = Link::Lost;
        SendStatus("BleDisconnected");
        return;
    }
    if (link == Link::Lost && isReachable) {
        // The library reconnects on its own when the device comes back.
        link = Link::Connected;
        // The schedule restarts from now, otherwise the seconds spent Lost would be made up by a
        // burst of readings, one on each call.
        nextReadingSeconds = clock.Seconds() + READING_INTERVAL_SECONDS;
        SendStatus("BleConnected");
        return;
    }
    if (link == Link::Connected && clock.Seconds() >= nextReadingSeconds) {
        SendReading();
        nextReadingSeconds += READING_INTERVAL_SECONDS;
    }
}

} // namespace sim
