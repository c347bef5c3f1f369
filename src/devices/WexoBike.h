#pragma once

#include "devices/BikeDevice.h"

// The partner host's smart bike, driven through WexoSDK; the first bike the device facade
// tries. It turns the host's running calorie total into steps and follows the host's status
// for its connection state.
class WexoBike final : public BikeDevice {
public:
    // A host total beyond this is a broken report, not a ride.
    static constexpr float MAX_CALORIE_TOTAL = 100000; // kcal

    Status lastStatus = FirstStatus(); // The last status from the host.

    BikeType Bike() const override { return BikeType::Wexo; }
    BikeType FallbackBike() const override { return BikeType::Virtual; }
    bool IsCadenceConnected() const override { return IsLinked(); }
    bool IsArmbandConnected() const override { return IsLinked(); }
    std::optional<DeviceData> GetConnectedDevice(BleType kind) const override;
    void Init() override;
    void Scan(BleType kind, long seconds) override;
    void StopScan(BleType) override {}
    void Connect(const std::string& name, const std::string& mac, BleType kind) override;
    void GameStart(GameType type) override;
    void GameEnd() override;
    void onStatus(Status posted) override;
    void SetLoadLevel(int level) override;
    void CheckLoadLevel() override;
    void SetHeight(int value) override;
    void SetWeight(int value) override;

protected:
    void Awake() override;
    void OnDestroy() override;
    std::string ClassName() const override { return "WexoBike"; }

private:
    static Status FirstStatus();
    bool IsLinked() const;

    bool hasHostStatus = false;
    SubscriptionSet hostEvents;
};
