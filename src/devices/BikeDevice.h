#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/GameType.h"
#include "devices/BleType.h"
#include "devices/DeviceData.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

// One kind of exercise bike, a component on the device facade's object. The facade owns the
// active one and forwards every operation to it; the kinds derive from this class.
class BikeDevice : public Component {
public:
    enum class BikeType : std::int32_t { None = 0, Wexo = 1, Halvo = 2, Virtual = 3 };

    // A bike's reading; also the JSON of the bike bridges' status callbacks. In the bike's own
    // record status is the play state (-1 new, 1 counting, 0 stopped) and calorie the ride
    // total; in a posted record status is the bridge's code and calorie the step.
    struct Status {
        int status = 0;
        int stepCount = 0;
        int rpm = 0;
        int obstacle = 0;
        float speed = 0;   // m/s
        int heartRate = 0; // bpm
        float calorie = 0; // kcal
        float watt = 0;

        NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(Status, status, stepCount, rpm, obstacle, speed, heartRate, calorie,
                                                    watt)
    };

    // The bike's identity; also the JSON of the partner host's device-information callback.
    struct DeviceInfo {
        std::string modelName;
        std::string machineCode;
        std::string deviceUnionId;

        NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(DeviceInfo, modelName, machineCode, deviceUnionId)
    };

    // Highest readings taken as real; a bridge reporting more is broken, and the reading counts as 0.
    static constexpr int MAX_RPM = 250;
    static constexpr int MAX_HEART_RATE = 250;
    static constexpr float MAX_WATT = 3000;
    static constexpr float MAX_SPEED = 40; // m/s

    // Every scanner event is raised again here by every bike; listeners run in subscription order.
    static inline Event<const std::string&> OnScan;
    static inline Event<const DeviceData&> OnBleScan;
    static inline Event<BleType> OnBleScanFinished;
    static inline Event<const std::string&, const std::string&, const std::string&>
        OnConnectStatus; // name, mac, status
    static inline Event<const std::string&> OnBleError;
    static inline Event<bool> OnInit;
    static inline Event<const Status&> OnStatus;

    Status status = NewRecord();
    DeviceInfo device;
    int deviceObstacle = 0; // The load level the device reported in its last posted status.
    float slope = 0;        // Road slope as a fraction, 0.05 is 5 %.
    int height = 0;         // cm
    int weight = 0;         // kg

    virtual BikeType Bike() const = 0;
    virtual BikeType FallbackBike() const = 0;
    virtual int RPM() const { return status.rpm; }
    virtual float Calorie() const { return status.calorie; }
    virtual float Speed() const { return status.speed; }
    virtual int LoadLevel() const { return status.obstacle; }
    virtual float Watt() const { return status.watt; }
    virtual int DeviceObstacle() const { return deviceObstacle; }
    virtual int HeartRate() const { return status.heartRate; }
    virtual std::string ModelName() const { return device.modelName; }
    virtual std::string MachineCode() const { return device.machineCode; }
    virtual std::string DeviceUnionId() const { return device.deviceUnionId; }
    virtual bool IsCadenceConnected() const { return false; }
    virtual bool IsArmbandConnected() const { return false; }

    virtual void start() {}
    virtual void play();
    virtual void pause() { status.status = 0; }
    virtual void resume() { status.status = 1; }
    virtual void end() { status.status = 0; }
    virtual void stop() {}
    virtual void destroy() {}
    virtual void GameStart(GameType) {}
    virtual void GameEnd() {}
    virtual std::optional<DeviceData> GetConnectedDevice(BleType kind) const = 0;
    virtual void Init() = 0;
    virtual void Scan(BleType kind, long seconds) = 0;
    virtual void StopScan(BleType kind) = 0;
    virtual void Connect(const std::string& name, const std::string& mac, BleType kind) = 0;
    virtual void onInit(bool isSuccess);
    virtual void onStatus(Status posted);
    virtual void onDeviceInfo(const DeviceInfo* info);
    virtual void SetHeight(int value) { height = value; }
    virtual void SetWeight(int value) { weight = value; }
    virtual void SetLoadLevel(int level) = 0;
    virtual void CheckLoadLevel() = 0;

    void onScan(const std::string& text) { OnScan.Raise(text); }
    void onBleScan(const DeviceData& found) { OnBleScan.Raise(found); }
    void onBleScanFinished(BleType kind) { OnBleScanFinished.Raise(kind); }
    void onConnectStatus(const std::string& name, const std::string& mac, const std::string& text) {
        OnConnectStatus.Raise(name, mac, text);
    }
    void onBleError(const std::string& text) { OnBleError.Raise(text); }
    void SetLoadInfo(float value) { slope = value; }
    void onError(const std::string& code) const;

    // A record as a bike creates it: play state -1, everything else 0.
    static Status NewRecord() {
        Status record;
        record.status = -1;
        return record;
    }
    // A reading outside what a bike can report becomes 0 (logged with the source).
    static void KeepReadingsSane(Status& posted, std::string_view source);
    // A load level below 2 is sent as 1.
    static int ClampLoadLevel(int level) { return level < 2 ? 1 : level; }

protected:
    // Deriving classes that override these call the base first (Awake) or last (OnDestroy), as
    // their own steps need.
    void Awake() override;
    void OnDestroy() override;
    virtual std::string ClassName() const = 0;

private:
    SubscriptionSet scannerEvents;
};
