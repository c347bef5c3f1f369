#pragma once

#include "devices/BikeDevice.h"
#include "devices/HalvoSDK.h"
#include "devices/RideCalories.h"
#include "platform/core/Ref.h"
#include "platform/core/Timers.h"

class ArmbandDevice;

// The partner's smart bike, driven through HalvoSDK: the SDK gives cadence and steps and takes
// the load level, the rider's arm band gives the heart rate, and speed and calories are computed
// as the virtual bike does. Added by the device facade for bike kind 2; it owns its arm band.
class HalvoBike final : public BikeDevice {
public:
    static constexpr float POST_INTERVAL_SECONDS = 0.2f;

    Ref<ArmbandDevice> armband;
    Status virtualStatus = NewRecord(); // Filled from the SDK and the arm band, and posted.
    Status lastStatus = FirstStatus();  // The SDK's last reading as taken over.

    BikeType Bike() const override { return BikeType::Halvo; }
    BikeType FallbackBike() const override { return BikeType::Virtual; }
    bool IsCadenceConnected() const override { return true; }
    bool IsArmbandConnected() const override;
    std::optional<DeviceData> GetConnectedDevice(BleType kind) const override;
    void Init() override;
    void Scan(BleType kind, long seconds) override;
    void StopScan(BleType kind) override;
    void Connect(const std::string& name, const std::string& mac, BleType kind) override;
    void start() override;
    void pause() override;
    void resume() override;
    void stop() override;
    void destroy() override;
    void onInit(bool isSuccess) override;
    // A reading of the SDK: only its steps and cadence are taken; posting is PostData's.
    void onStatus(Status sdkStatus) override;
    void SetLoadLevel(int level) override;
    void CheckLoadLevel() override;

protected:
    void Awake() override;
    void OnDestroy() override;
    std::string ClassName() const override { return "HalvoBike"; }

private:
    static Status FirstStatus() {
        Status first;
        first.status = HalvoSDK::StatusCode::NOTHING;
        return first;
    }
    void PostData();
    void onArmband(int heartRate);

    TimerId postTimer;
    RideCalories calories;
    SubscriptionSet sdkEvents;
    SubscriptionSet armbandEvents;
};
