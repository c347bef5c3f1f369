/*
 * Plays the real-time voice class: the static getInstance hands out one shared engine object whose
 * methods change this object's state. Methods other than Init and Destroy pass through Started,
 * which refuses them before Init and otherwise logs them in call order. Joining and leaving change
 * the channel state at once, while their notifications follow later through the clock.
 */
#include "sim/VoiceChatEngine.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/android/SendMessage.h"
#include "sim/JavaMethods.h"

namespace sim {

VoiceChatEngine::VoiceChatEngine(SimClock& simClock)
    : clock(simClock), binding(std::make_shared<SimClass>(CLASS_NAME)),
      engine(std::make_shared<SimObject>(CLASS_NAME)) {
    binding->statics.Add("getInstance", fault.Wrap([this]() { return android::JavaObject(engine); }));
    MethodTable& methods = engine->methods;
    methods.Add("Init", fault.Wrap([this](std::string objectName) {
        // Logged directly, since Started would refuse the very call that initialises the engine.
        calls.push_back("Init");
        listener = std::move(objectName);
        isInitialised = true;
    }));
    methods.Add("SetAuthInfo", fault.Wrap([this](std::string, std::string gslb, std::string, std::string token,
                                                 std::string, std::string name, std::int64_t) -> Result<void> {
        if (Result<void> started = Started("SetAuthInfo"); !started)
            return started;
        // A gslb text that does not parse as JSON throws and leaves the earlier token and channel
        // name in place.
        if (!nlohmann::json::accept(gslb))
            return Error::Failed("java.lang.IllegalArgumentException: gslb is not a list");
        authToken = std::move(token);
        channel = std::move(name);
        return Ok{};
    }));
    methods.Add("JoinChannel", fault.Wrap([this](std::string) -> Result<void> {
        if (Result<void> started = Started("JoinChannel"); !started)
            return started;
        // The outcome is fixed at the call: a token renewed during the 0.2 s wait does not change
        // the answer. A refused join also clears isInChannel, even if an earlier join had set it.
        const bool isAccepted = !authToken.empty() && !isTokenExpired;
        isInChannel = isAccepted;
        clock.After(ANSWER_SECONDS,
                    [this, isAccepted] { SendRaw("OnJoinChannelNotify", isAccepted ? "0" : TOKEN_EXPIRED); });
        return Ok{};
    }));
    methods.Add("LeaveChannel", fault.Wrap([this]() -> Result<void> {
        if (Result<void> started = Started("LeaveChannel"); !started)
            return started;
        isInChannel = false;
        clock.After(ANSWER_SECONDS, [this] { SendRaw("OnLeaveChannelNotify", "0"); });
        return Ok{};
    }));
    methods.Add("MuteMicrophone", fault.Wrap([this](bool isMuted, bool) -> Result<void> {
        if (Result<void> started = Started("MuteMicrophone"); !started)
            return started;
        isMicrophoneMuted = isMuted;
        return Ok{};
    }));
    methods.Add("MuteVoice", fault.Wrap([this](std::string userId, bool isMuted) -> Result<int> {
        if (Result<void> started = Started("MuteVoice"); !started)
            return started.error();
        // Only riders added through AddRemoteRider can be muted; for other ids the answer is -1
        // and mutedVoices stays as it was. Being in the channel is not required.
        const bool isKnown = std::find(remoteRiders.begin(), remoteRiders.end(), userId) != remoteRiders.end();
        if (isMuteVoiceFailing || !isKnown)
            return -1;
        mutedVoices[userId] = isMuted;
        return 0;
    }));
    methods.Add("GetOnlineRemoteUsers", fault.Wrap([this]() -> Result<std::string> {
        if (Result<void> started = Started("GetOnlineRemoteUsers"); !started)
            return started.error();
        // Outside the channel the answer is the text [], even when remote riders have been added.
        return nlohmann::json(isInChannel ? remoteRiders : std::vector<std::string>()).dump();
    }));
    methods.Add("IsInCall", fault.Wrap([this]() -> Result<bool> {
        if (Result<void> started = Started("IsInCall"); !started)
            return started.error();
        return isInChannel;
    }));
    methods.Add("EnableSpeakerphone", fault.Wrap([this](bool) -> Result<int> {
        if (Result<void> started = Started("EnableSpeakerphone"); !started)
            return started.error();
        return 0;
    }));
    // Accepted before Init as well. Afterwards the guarded calls are refused until the next Init,
    // but listener and authToken remain, so answers already queued are still sent.
    methods.Add("Destroy", fault.Wrap([this]() {
        calls.push_back("Destroy");
        isInitialised = false;
        isInChannel = false;
    }));
    registration = android::JavaRegistry::Register(CLASS_NAME, binding);
}

VoiceChatEngine::~VoiceChatEngine() = default;

// A refused call goes into callsBeforeInit only, so Calls holds just what got past this check.
Result<void> VoiceChatEngine::Started(const char* method) {
    if (!isInitialised) {
        callsBeforeInit.push_back(method);
        return Error::Failed(fmt::format("java.lang.IllegalStateException: {} before Init", method));
    }
    calls.push_back(method);
    return Ok{};
}

// Uses find because an id without an entry counts as unmuted and must not be added by asking.
bool VoiceChatEngine::IsVoiceMuted(const std::string& userId) const {
    auto found = mutedVoices.find(userId);
    return found != mutedVoices.end() && found->second;
}

// A rider added before the join is not announced later; the application finds them through
// GetOnlineRemoteUsers. Adding an id twice lists it twice.
void VoiceChatEngine::AddRemoteRider(const std::string& userId) {
    remoteRiders.push_back(userId);
    if (isInChannel)
        SendRaw("OnRemoteUserOnLineNotify", userId);
}

void VoiceChatEngine::SendRaw(const std::string& method, const std::string& text) {
    if (!listener.empty())
        android::SendMessage(listener, method, text);
}

} // namespace sim
