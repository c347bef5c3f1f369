#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "base/SingletonBehaviour.h"
#include "devices/BikeDevice.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

struct Hardware;
template<typename T> struct ZumiroData;

// The device facade: the one object the ride, the HUD and the screens read for cadence, speed,
// power, calories, heart rate and the load level, and drive for play, pause, slope and load. It
// owns exactly one active bike (a component on its own kept object "FitnessDevice", which also
// carries the sensors) and forwards to it. Made by the sign-in chain; a restart destroys it.
class FitnessDevice final : public SingletonBehaviour<FitnessDevice> {
public:
    using BikeMaker = std::function<BikeDevice&(GameObject& object)>;
    using Completion = std::function<void()>;

    static inline Event<int> onCandence; // The cadence of every status any bike posts.

    Ref<BikeDevice> api;    // The active bike; none only before the facade has started.
    std::string deviceType; // The bike model's serial number from the hardware catalogue.

    int RPM() const { return api ? api->RPM() : 0; }
    float Calorie() const { return api ? api->Calorie() : 0; }
    float Speed() const { return api ? api->Speed() : 0; }
    int LoadLevel() const { return api ? api->LoadLevel() : 0; }
    float Watt() const { return api ? api->Watt() : 0; }
    int DeviceObstacle() const { return api ? api->DeviceObstacle() : 0; }
    int HeartRate() const { return api ? api->HeartRate() : 0; }
    std::string ModelName() const { return api ? api->ModelName() : std::string(); }
    std::string MachineCode() const { return api ? api->MachineCode() : std::string(); }
    std::string DeviceUnionId() const { return api ? api->DeviceUnionId() : std::string(); }
    bool IsCadenceConnected() const { return api && api->IsCadenceConnected(); }
    bool IsArmbandConnected() const { return api && api->IsArmbandConnected(); }
    const std::string& DeviceType() const { return deviceType; }
    BikeDevice::BikeType Bike() const { return api ? api->Bike() : BikeDevice::BikeType::Virtual; }
    std::optional<DeviceData> GetConnectedDevice(BleType kind) const {
        return api ? api->GetConnectedDevice(kind) : std::nullopt;
    }

    void Scan(BleType kind, long seconds);
    void StopScan(BleType kind);
    void Connect(const std::string& name, const std::string& mac, BleType kind);
    void Play();
    void Pause();
    void Resume();
    void End();
    void GameStart(GameType type);
    void GameEnd();
    void SetLoadInfo(float slope);
    void SetHeight(int heightCm);
    void SetWeight(int weightKg);
    // With force, the bike first pulls the level the device reported, so the set compares with it.
    void SetLoadLevel(int level, bool force);
    void CheckLoadLevel();
    // Looks up the bike model by its union id; the completion runs in every case.
    void LoadDeviceInfo(Completion completion);
    // Adds a new bike of that kind and makes it the active one; the old one is not touched.
    void InitDevice(BikeDevice::BikeType kind);

    // The rider's body from the profile texts; the account calls it before it raises its role update.
    void OnRoleUpdate(const std::string& heightText, const std::string& weightText);

    // Makes the partner smart bike (kind 2) in another way, as a test's stand-in bike.
    static void RegisterBike(BikeDevice::BikeType kind, BikeMaker maker);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnInit(bool isSuccess);
    void OnStatus(const BikeDevice::Status& posted);
    void onHardware(const ZumiroData<Hardware>& reply);

    static std::map<BikeDevice::BikeType, BikeMaker>& Makers();

    SubscriptionSet subscriptions;
};
