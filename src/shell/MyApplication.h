#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

// Frame pacing, pause and focus, the permission and ping bridges to the current Android
// activity, and the links of the speech and voice chat bridges. Start-up creates it last, on the kept object
// "Application"; a restart destroys it.
class MyApplication final : public Component {
public:
    struct Permission {
        std::string permission;
        std::int32_t grantResult = -1;
        std::int32_t requestCode = -1;
        NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(Permission, permission, grantResult, requestCode)
    };

    static constexpr std::int32_t PING_TIMEOUT = 500; // Milliseconds.
    static constexpr std::size_t MAX_TIMELINE = 100;

    static inline Event<const Permission&> onPermissionResult;
    static inline Event<float> onPing; // Seconds.

    // The device weakness score in -10..0 from the processor frequency and the graphics device.
    static std::int32_t DecreseFrame();
    static std::int32_t ScoreDevice(int processorMhz, const std::string& graphicsDevice);
    static std::int32_t TargetFrameRate() { return 30; }

    // 2 on weak devices (every second frame is drawn), else 1.
    int RenderInterval() const { return renderInterval; }
    bool IsSleeping() const { return sleep; }
    const std::deque<float>& Timeline() const { return timeline; }

    // Adapts the target frame rate to the achieved frame times.
    void CheckFrame();

    static void RequestPermission(const std::vector<std::string>& permissions, int requestCode);
    static bool CheckPermission(const std::string& permission);
    static void Ping(const std::string& host);

    bool ReceiveMessage(const std::string& method, const std::string& text) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // The speech and voice chat bridges' permission and credential links, undone on destruction.
    static void linkVoiceBridges();
    void onPause(bool isPaused);
    void onFocus(bool isFocused);
    // Leaves the voice-chat room while the application is away and joins it again on return.
    void voiceAway(bool isAway);
    void onRequestPermissionResult(const std::string& text);
    void onPingTime(const std::string& text);
    void append(float seconds);

    std::deque<float> timeline;
    bool sleep = false;
    int renderInterval = 1;
    SubscriptionSet subscriptions;
};
