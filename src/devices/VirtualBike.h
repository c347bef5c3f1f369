#pragma once

#include "devices/BikeDevice.h"
#include "devices/RideCalories.h"
#include "platform/core/Ref.h"
#include "platform/core/Timers.h"

class ArmbandDevice;
class CadenceDevice;

// The bike built from a Bluetooth LE cadence sensor and a heart-rate arm band: it computes
// speed and calories itself from the cadence, the slope and the rider's weight. Added by the
// device facade when no smart bike answers; it owns its two sensors.
class VirtualBike final : public BikeDevice {
public:
    static constexpr float POST_INTERVAL_SECONDS = 0.2f;

    Ref<CadenceDevice> cadence;
    Ref<ArmbandDevice> armband;
    Status virtualStatus = NewRecord(); // Filled from the sensors and posted.

    BikeType Bike() const override { return BikeType::Virtual; }
    BikeType FallbackBike() const override { return BikeType::None; }
    bool IsCadenceConnected() const override;
    bool IsArmbandConnected() const override;
    std::optional<DeviceData> GetConnectedDevice(BleType kind) const override;
    void Init() override;
    void Scan(BleType kind, long seconds) override;
    void StopScan(BleType kind) override;
    void Connect(const std::string& name, const std::string& mac, BleType kind) override;
    void SetLoadLevel(int level) override;
    void CheckLoadLevel() override;

    // Speed and calorie step of virtualStatus from its cadence, over that many seconds of riding.
    void UpdateCalorie(float elapsedSeconds);

protected:
    void Awake() override;
    void OnDestroy() override;
    std::string ClassName() const override { return "VirtualBike"; }

private:
    void PostData();
    void onCadence(int rpm);
    void onArmband(int heartRate);

    TimerId postTimer;
    RideCalories calories;
    SubscriptionSet cadenceEvents;
    SubscriptionSet armbandEvents;
};
