#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/SingletonBehaviour.h"
#include "devices/VoiceAuthData.h"
#include "platform/android/JavaClass.h"
#include "platform/core/Event.h"
#include "platform/core/Timers.h"

// The bridge to the speech-recognition wrapper, through which a rider speaks a scrolling comment
// in a course ride. A single instance on its own kept object "ALiNuiSDK", made by the scene flow
// for course rides; it fetches its credentials itself and keeps them fresh while a ride runs.
class ALiNuiSDK final : public SingletonBehaviour<ALiNuiSDK> {
public:
    static constexpr const char* nuiClass = "com.ali.sdk.Nui";
    static constexpr float TOKEN_CHECK_SECONDS = 60;
    static constexpr std::int64_t TOKEN_LIFETIME_TICKS = 864'000'000'000; // 24 hours of UTC ticks

    // A recognition result of the wrapper.
    struct AsrResult {
        struct Payload {
            std::string result;
            NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(Payload, result)
        };
        Payload payload;
        NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(AsrResult, payload)
    };

    using TokenAnswer = std::function<void(bool, const AliNuiAuthData*)>;
    // Fetches the speech credentials from the game server; set by the layer that owns the data
    // hub. The answer may come after this bridge is gone.
    static inline std::function<void(TokenAnswer)> tokenSource;

    static inline Event<const std::string&> onResult; // The recognised text.
    static inline Event<bool> onInit;                 // Whether the credentials are expired.

    android::JavaClass nuiSdk{nuiClass};
    std::optional<AliNuiAuthData> nuiAuthData;
    std::int64_t expiredTime = 0; // UTC ticks

    std::string Appkey() const { return nuiAuthData ? nuiAuthData->appKey : std::string(); }
    std::string Token() const { return nuiAuthData ? nuiAuthData->token : std::string(); }
    bool Expire() const;
    bool IsEngineReady() const { return isEngineReady; }

    void InitSDK();
    void NuiStartDialog();
    void NuiStopDialog();
    void NuiRelease();
    void JoinRoom();
    void LeaveRoom();
    // The completion runs once the server has answered, whatever the answer.
    void GetToken(std::function<void()> completion);

    bool ReceiveMessage(const std::string& method, const std::string& text) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void UpdateToken();
    void onToken(const std::function<void()>& completion, bool isSuccess, const AliNuiAuthData* data);
    void onAsrResult(const std::string& json);
    void onError(const std::string& code);

    TimerId tokenTimer;
    bool isEngineReady = false; // Initialised with valid credentials and not released since.
    bool isFetching = false;
};
