#pragma once

#include <string>

#include "base/SingletonBehaviour.h"
#include "devices/BikeDevice.h"
#include "platform/core/Event.h"

// The bridge to the partner host application, which owns the rider's account and the smart
// bike. A single instance on its own kept object "WexoSDK", made by the partner host bike; its
// static operations work without the instance. Every host call is guarded and logged.
class WexoSDK final : public SingletonBehaviour<WexoSDK> {
public:
    static constexpr const char* bridgeClass = "com.dromel.lib_bluetooth.KeldaAndroidBike";

    // The host's bike status codes; 8 and 10 have no name.
    struct StatusCode {
        static constexpr int STA_STDBY = 0;
        static constexpr int STA_END = 1;
        static constexpr int STA_START = 2;
        static constexpr int STA_RUNNING = 3;
        static constexpr int STA_STOP = 4;
        static constexpr int STA_ERROR = 5;
        static constexpr int STA_SAFETY = 6;
        static constexpr int STA_DISRUN = 7;
        static constexpr int STA_PAUSE = 9;
        static constexpr int STA_BLE_LOST = 11;
        static constexpr int STA_BIKE_DISABLED = 12;
    };
    // The codes under which the host counts the ride.
    static bool IsCountingCode(int code) {
        return code == StatusCode::STA_END || code == StatusCode::STA_RUNNING || code == StatusCode::STA_STOP;
    }

    static inline Event<bool> onInitImpl;
    static inline Event<const BikeDevice::DeviceInfo&> onDeviceInfoImpl;
    static inline Event<const BikeDevice::Status&> onStatusImpl;

    int loadLevel = 0; // Of the last status with a counting code.

    void Init();
    void SetLoadLevel(int level);
    int GetLoadLevel() const { return loadLevel; }

    static void GameStart(int gameMode);
    static void GameEnd();
    static void SetBodyInfo(int heightCm, int weightKg);
    // The partner account id: the manifest's "account_info" when not 0, else the host's; "0"
    // when the host cannot answer. Never logged.
    static std::string GetAccountInfo();
    static bool isDebug();
    static bool isFTPExam();
    static void Connect();
    static void Quit();

    bool ReceiveMessage(const std::string& method, const std::string& text) override;

protected:
    void Awake() override;

private:
    void onInit(const std::string& text);
    void onError(const std::string& code);
    void onDeviceInfo(const std::string& json);
    void onStatus(const std::string& json);
};
