#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "sim/CallFault.h"
#include "sim/SimClock.h"

namespace sim {

class SimClass;
class SimObject;

// The real-time voice wrapper "com.ali.sdk.Rtc": static "getInstance" gives the engine object.
// The engine takes "Init" (listener object) first and refuses every other call before it (an
// exception); then "SetAuthInfo", "JoinChannel" (answered by "OnJoinChannelNotify", "0" when the
// credentials hold), "LeaveChannel", "MuteMicrophone", "MuteVoice" (0 done, -1 refused),
// "GetOnlineRemoteUsers" (the ids as a JSON array text), "IsInCall", "EnableSpeakerphone", "Destroy".
class VoiceChatEngine {
public:
    static constexpr const char* CLASS_NAME = "com.ali.sdk.Rtc";
    static constexpr const char* TOKEN_EXPIRED = "16974345";
    static constexpr double ANSWER_SECONDS = 0.2;

    VoiceChatEngine(SimClock& clock);
    ~VoiceChatEngine();

    // What the application asked, in order ("Init", "JoinChannel", ...), and the calls refused
    // because they came before "Init".
    const std::vector<std::string>& Calls() const { return calls; }
    const std::vector<std::string>& CallsBeforeInit() const { return callsBeforeInit; }
    bool IsInitialised() const { return isInitialised; }
    bool IsInChannel() const { return isInChannel; }
    const std::string& Channel() const { return channel; }
    const std::string& AuthToken() const { return authToken; }
    bool IsMicrophoneMuted() const { return isMicrophoneMuted; }
    // Whether that remote rider's voice is muted here; remote voices start unmuted.
    bool IsVoiceMuted(const std::string& userId) const;

    // Other riders in the channel; one who arrives while the rider is in the channel is announced.
    void AddRemoteRider(const std::string& userId);
    // Fault switches: the credentials are expired; "MuteVoice" refuses; every call throws.
    void SetTokenExpired(bool value) { isTokenExpired = value; }
    void SetMuteVoiceFails(bool value) { isMuteVoiceFailing = value; }
    void SetThrowsOnEveryCall(bool value) { fault.Set(value); }
    // Sends a callback text of the test's choice now, as the engine would.
    void SendRaw(const std::string& method, const std::string& text);

private:
    Result<void> Started(const char* method);

    SimClock& clock;
    CallFault fault{"java.lang.RuntimeException: rtc service died"};
    std::shared_ptr<SimClass> binding;
    std::shared_ptr<SimObject> engine;
    Subscription registration;
    std::string listener;
    std::vector<std::string> calls;
    std::vector<std::string> callsBeforeInit;
    std::vector<std::string> remoteRiders;
    std::map<std::string, bool> mutedVoices;
    std::string channel;
    std::string authToken;
    bool isInitialised = false;
    bool isInChannel = false;
    bool isMicrophoneMuted = false;
    bool isTokenExpired = false;
    bool isMuteVoiceFailing = false;
};

} // namespace sim
