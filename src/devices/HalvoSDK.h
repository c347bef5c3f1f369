#pragma once

#include <string>

#include "base/SingletonBehaviour.h"
#include "devices/BikeDevice.h"
#include "platform/android/JavaObject.h"
#include "platform/core/Event.h"

// The bridge to the partner's smart-bike SDK: a single instance on its own kept object
// "HalvoSDK", made by the partner smart bike, which removes itself when the SDK cannot start.
// Every SDK call that fails is logged and answers as if there were no SDK object.
class HalvoSDK final : public SingletonBehaviour<HalvoSDK> {
public:
    static constexpr const char* sdkClass = "com.zumiro.bike.BikeSDK";
    // The manifest entry holding the SDK's application key, which the partner gives this build.
    static constexpr const char* APP_KEY_ENTRY = "halvo_app_key";

    struct StatusCode {
        static constexpr int NOTHING = -1;
        static constexpr int STOP = 0;
        static constexpr int START = 1;
        static constexpr int PAUSE = 2;
        static constexpr int FTMS_ENABLED = 3;
        static constexpr int FTMS_DISABLE = 4;
    };

    static inline Event<bool> onInitImpl;
    static inline Event<const BikeDevice::Status&> onStatusImpl;

    android::JavaObject proxy; // Null before a successful start and after destroy.
    int loadLevel = 0;         // The level last sent or read.

    void Init();
    void start() { proxyCall("start"); }
    void pause() { proxyCall("pause"); }
    void stop() { proxyCall("stop"); }
    void destroy();
    void SetLoadLevel(int level);
    int getLoadLevel();
    int getSportStatus() const { return intCall("getSportStatus", 0); }
    int getHeartBeat() const { return intCall("getHeartBeat", 0); }
    int getRPM() const { return intCall("getRPM", 0); }
    int getWattGroup() const { return intCall("getWattGroup", 0); }

    bool ReceiveMessage(const std::string& method, const std::string& text) override;

protected:
    void Awake() override;

private:
    void onInit(const std::string& text);
    void onError(const std::string& code);
    void onStatus(const std::string& json);
    void failInit();
    void proxyCall(const char* method);
    int intCall(const char* method, int fallback) const;
};
