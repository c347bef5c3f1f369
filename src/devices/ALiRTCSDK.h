#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/SingletonBehaviour.h"
#include "devices/AndroidCall.h"
#include "devices/VoiceAuthData.h"
#include "platform/android/JavaObject.h"
#include "platform/core/Event.h"

// The bridge to the real-time voice wrapper, through which the two riders of a friend race talk.
// A single instance on its own kept object "ALiRTCSDK", made by the scene flow for friend and
// team races. It asks for the audio permissions when made, starts the engine once they are all
// granted, and keeps the rider's microphone and remote-voices switches in the settings.
class ALiRTCSDK final : public SingletonBehaviour<ALiRTCSDK> {
public:
    static constexpr const char* rtcClass = "com.ali.sdk.Rtc";
    static constexpr int PERMISSION_REQUEST_CODE = 1;
    static constexpr const char* MICROPHONE_KEY = "microphone";
    static constexpr const char* VOICE_KEY = "rtcVoice";
    static inline const std::vector<std::string> PERMISSIONS = {
        "android.permission.RECORD_AUDIO", "android.permission.READ_EXTERNAL_STORAGE",
        "android.permission.WRITE_EXTERNAL_STORAGE", "android.permission.READ_PHONE_STATE"};

    using PermissionAnswer = std::function<void(const std::string& permission, int grantResult, int requestCode)>;
    using TokenAnswer = std::function<void(bool, const AliRTCAuthData*)>;
    // What the bridge needs of the layers above it, set where the application is wired: the
    // permission request and its answers, and the data hub's credential fetch (channel, user name).
    struct Links {
        std::function<void(const std::vector<std::string>&, int)> requestPermission;
        std::function<Subscription(PermissionAnswer)> permissionAnswers;
        std::function<void(const std::string&, const std::string&, TokenAnswer)> tokenSource;
    };
    static inline Links links;

    static inline Event<bool> onMicrophoneEnable;
    static inline Event<bool> onVoiceEnable;
    // A permission the rider refused; voice chat stays off until the bridge is made again.
    static inline Event<const std::string&> onPermissionRefused;

    android::JavaObject rtcEngine; // Null when the wrapper gave none.
    std::optional<AliRTCAuthData> rtcUserInfo;
    std::vector<std::string> permissionList; // Asked for and not yet granted.
    std::string waitJoinUser;                // A join waiting for the engine to start.

    static bool Microphone();
    static bool Voice();
    bool IsEngineStarted() const { return isEngineStarted; }
    // Off for good: a permission refused, no engine, or an engine that did not start.
    bool IsOff() const { return isOff; }

    void RtcSetAuthInfo(const std::string& channel);
    void RtcJoinChannel(const std::string& userName);
    void RtcLeaveChannel();
    void RtcEnableMicrophone(bool enable);
    // Turns one remote rider's voice on or off; the stored switch follows the last change that
    // went through. Call it for each remote rider.
    void RtcEnableVoice(const std::string& userId, bool enable);
    // The remote riders in the channel; none without an engine.
    std::optional<std::vector<std::string>> RtcGetOnlineRemoteUsers();
    bool RtcIsInCall();
    int RtcEnableSpeakerphone(bool enable);
    // The completion gets whether the credentials came; it runs after the server answered.
    void JoinRoom(const std::string& channel, std::int64_t roleId, std::function<void(bool)> completion);
    void LeaveRoom();
    // While the application is in the background: the room joined last is left, and joined again
    // on return, so the microphone is closed while the rider is away. Each runs once per absence.
    void SuspendRoom();
    void ResumeRoom();

    bool ReceiveMessage(const std::string& method, const std::string& text) override;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void onPermissionResult(const std::string& permission, int grantResult, int requestCode);
    void onAuth(const std::string& channel, const std::string& userName, const std::function<void(bool)>& completion,
                bool isSuccess, const AliRTCAuthData* data);
    void startEngine();
    void turnOff(const std::string& reason);
    void applySwitches();
    void applyVoiceSwitch();
    bool muteVoice(const std::string& userId, bool isMuted);
    // Calls of the engine, skipped without one; a failed call is logged and answers the fallback.
    template<typename... Args> bool engineCall(const char* method, const Args&... args) {
        if (rtcEngine.IsNull())
            return false;
        return Guarded(rtcEngine.Call(method, args...), method);
    }
    template<typename R, typename... Args> R engineAnswer(const char* method, R fallback, const Args&... args) {
        if (rtcEngine.IsNull())
            return fallback;
        return Guarded(rtcEngine.Call<R>(method, args...), method, fallback);
    }

    Subscription permissionAnswers;
    std::map<std::string, bool> remoteVoiceOn; // Per remote rider, as last set in the engine.
    std::size_t loggedMissing = 0;             // The count of missing permissions last logged.
    bool isEngineStarted = false;
    bool isAuthPending = false; // Credentials to hand to the engine once it has started.
    bool isOff = false;
    std::string roomChannel; // The room joined last and not left by the rider; empty: none.
    std::int64_t roomRoleId = 0;
    bool isSuspended = false; // Left for the background, to be joined again on return.
};
