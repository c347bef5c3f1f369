/*
 * Runs the voice chat of a room on a Java engine whose methods are called by name. Awake asks for
 * the permissions and Update starts the engine once all are granted; a refusal, a null engine or a
 * failed Init turns voice chat off instead. JoinRoom fetches credentials, and onAuth passes them
 * on before it joins. The engine's notices come back through ReceiveMessage, which applies the
 * stored microphone and voice switches. SuspendRoom and ResumeRoom leave and re-enter the same
 * room from the remembered channel and role id.
 */
#include "devices/ALiRTCSDK.h"

#include <algorithm>

#include "platform/android/JavaClass.h"
#include "platform/core/Ref.h"
#include "platform/log/Log.h"
#include "platform/store/Json.h"
#include "platform/store/Settings.h"

namespace {

constexpr const char* OBJECT_NAME = "ALiRTCSDK";

} // namespace

// An absent key reads as off here; applySwitches tells "never chosen" from "chosen off" with
// HasKey.
bool ALiRTCSDK::Microphone() { return Settings::GetInt(MICROPHONE_KEY, 0) != 0; }

bool ALiRTCSDK::Voice() { return Settings::GetInt(VOICE_KEY, 0) != 0; }

void ALiRTCSDK::Awake() {
    SingletonBehaviour::Awake();
    gameObject().DontDestroyOnLoad();
    // Hooked before the request below goes out, so that an answer given at once is not missed.
    if (links.permissionAnswers)
        permissionAnswers =
            links.permissionAnswers([this](const std::string& permission, int grantResult, int requestCode) {
                onPermissionResult(permission, grantResult, requestCode);
            });
    Log::Info("ALiRTCSDK: Class {}", rtcClass);
    rtcEngine = Guarded(android::JavaClass(rtcClass).CallStatic<android::JavaObject>("getInstance"),
                        "ALiRTCSDK getInstance", android::JavaObject());
    Log::Info("ALiRTCSDK: Instance {}", rtcEngine.IsNull() ? "null" : "ok");

    // Holds the permissions still missing. Each grant removes one, and Update waits until the list
    // is empty.
    permissionList = PERMISSIONS;
    if (!links.requestPermission || !links.permissionAnswers) {
        turnOff("no way to ask for permissions");
        return;
    }
    links.requestPermission(PERMISSIONS, PERMISSION_REQUEST_CODE);
}

// The permission hook goes first, because its callback uses this object. A started engine leaves
// its channel before it is destroyed.
void ALiRTCSDK::OnDestroy() {
    permissionAnswers.Release();
    if (isEngineStarted)
        engineCall("LeaveChannel");
    engineCall("Destroy");
    SingletonBehaviour::OnDestroy();
}

// Answers to other request codes, or for permissions no longer missing, are ignored. A grant
// result of 0 is Android's "granted"; any other value counts as a refusal and leaves the
// permission in the list.
void ALiRTCSDK::onPermissionResult(const std::string& permission, int grantResult, int requestCode) {
    if (requestCode != PERMISSION_REQUEST_CODE)
        return;
    auto asked = std::find(permissionList.begin(), permissionList.end(), permission);
    if (asked == permissionList.end())
        return;
    if (grantResult == 0) {
        permissionList.erase(asked);
        return;
    }
    // Reported once; the engine stays off and no join waits for it any more.
    if (isOff)
        return;
    turnOff(fmt::format("permission {} refused", permission));
    onPermissionRefused.Raise(permission);
}

// Ends the attempt to start: Update and RtcJoinChannel return early while isOff is set, and
// JoinRoom answers false. What was waiting for the engine is dropped with it.
void ALiRTCSDK::turnOff(const std::string& reason) {
    Log::Warn("ALiRTCSDK: {}, voice chat stays off", reason);
    isOff = true;
    waitJoinUser.clear();
    isAuthPending = false;
}

// Polls until the start is decided. startEngine sets either isEngineStarted or isOff, so later
// frames return at the first test and Init is not repeated.
void ALiRTCSDK::Update() {
    if (isEngineStarted || isOff)
        return;
    if (!permissionList.empty()) {
        // Logged when the count changes, not at every frame of the wait.
        if (permissionList.size() != loggedMissing) {
            loggedMissing = permissionList.size();
            Log::Info("ALiRTCSDK: {}, {}", rtcEngine.IsNull() ? "null" : "ok", loggedMissing);
        }
        return;
    }
    if (rtcEngine.IsNull()) {
        turnOff("no engine");
        return;
    }
    startEngine();
}

void ALiRTCSDK::startEngine() {
    // An engine that cannot start takes no channel; the bridge stops trying.
    if (!engineCall("Init", OBJECT_NAME)) {
        turnOff("the engine did not start");
        return;
    }
    // Must be set before the credentials are passed on: RtcSetAuthInfo tests this flag and would
    // otherwise only mark them as pending again.
    isEngineStarted = true;
    if (isAuthPending && rtcUserInfo)
        RtcSetAuthInfo(rtcUserInfo->channelId);
    isAuthPending = false;
    if (!waitJoinUser.empty())
        RtcJoinChannel(waitJoinUser);
}

// Does nothing for an empty channel or without credentials from onAuth. The channel is written
// into the stored credentials, which is where startEngine reads it when they had to wait.
void ALiRTCSDK::RtcSetAuthInfo(const std::string& channel) {
    if (channel.empty() || !rtcUserInfo)
        return;
    rtcUserInfo->channelId = channel;
    Log::Info("rtcsdk SetAuthInfo userId = {},channel = {}", rtcUserInfo->userid, channel);
    // The engine takes nothing before it has started; the credentials wait for it.
    if (!isEngineStarted) {
        isAuthPending = true;
        return;
    }
    const AliRTCAuthData& auth = *rtcUserInfo;
    // The wrapper takes gslb as one string, so it is passed as JSON text.
    engineCall("SetAuthInfo", auth.appid, nlohmann::json(auth.gslb).dump(), auth.userid, auth.token, auth.nonce,
               channel, auth.timestamp);
}

void ALiRTCSDK::RtcJoinChannel(const std::string& userName) {
    Log::Info("rtcsdk JoinChannel userName = {}", userName);
    if (isOff)
        return;
    if (!isEngineStarted) {
        waitJoinUser = userName;
        return;
    }
    waitJoinUser.clear();
    engineCall("JoinChannel", userName);
}

// Pending work is cleared even when the engine has not started, so that a later start does not
// pass on credentials for a room already left. The credentials themselves stay in rtcUserInfo.
void ALiRTCSDK::RtcLeaveChannel() {
    waitJoinUser.clear();
    isAuthPending = false;
    Log::Info("rtcsdk LeaveChannel userId = {}", rtcUserInfo ? rtcUserInfo->userid : std::string());
    if (isEngineStarted)
        engineCall("LeaveChannel");
}

// Acts only on a change, and only with an engine object. The engine is told whether to mute, hence
// the negation; when that call fails, neither the stored choice nor the listeners change.
void ALiRTCSDK::RtcEnableMicrophone(bool enable) {
    Log::Info("rtcsdk EnableMicrophone enable = {},当前 {}", enable, Microphone());
    if (enable == Microphone() || rtcEngine.IsNull())
        return;
    // Before the engine has started the choice is only stored; the join applies it.
    if (isEngineStarted && !engineCall("MuteMicrophone", !enable, true))
        return;
    Settings::SetInt(MICROPHONE_KEY, enable ? 1 : 0);
    Log::Info("rtcsdk EnableMicrophone end enable = {},当前 {}", enable, Microphone());
    onMicrophoneEnable.Raise(enable);
}

void ALiRTCSDK::RtcEnableVoice(const std::string& userId, bool enable) {
    Log::Info("rtcsdk EnableVoice userID = {}, enable = {},当前 {}", userId, enable, Voice());
    // Each remote rider is compared with what was set for that rider, so a change reaches every
    // one of them and not only the first.
    auto applied = remoteVoiceOn.find(userId);
    if (enable == Voice() && applied != remoteVoiceOn.end() && applied->second == enable)
        return;
    // Unlike the microphone, a voice choice made before the engine has started is not stored, and
    // listeners hear nothing.
    if (!isEngineStarted)
        return;
    const bool isDone = muteVoice(userId, !enable);
    if (isDone)
        Settings::SetInt(VOICE_KEY, enable ? 1 : 0);
    // Raised after a failure too, then with the stored value: if voice is stored as off and
    // switching on fails, listeners get false and can show the real state.
    onVoiceEnable.Raise(isDone ? enable : Voice());
    Log::Info("rtcsdk EnableVoice,当前 {}, result {}", Voice(), isDone ? 0 : -1);
}

// Only a result of 0 counts as done. The map keeps the opposite of the argument, true meaning
// audible, and is written only after success, so a failed rider is tried again by RtcEnableVoice.
bool ALiRTCSDK::muteVoice(const std::string& userId, bool isMuted) {
    const int result = engineAnswer<std::int32_t>("MuteVoice", -1, userId, isMuted);
    if (result != 0)
        return false;
    remoteVoiceOn[userId] = !isMuted;
    return true;
}

// No value means the engine is not running; an empty list means nobody is online or the answer
// could not be read.
std::optional<std::vector<std::string>> ALiRTCSDK::RtcGetOnlineRemoteUsers() {
    if (rtcEngine.IsNull() || !isEngineStarted)
        return std::nullopt;
    // The wrapper answers the ids as a JSON array of strings.
    const std::string text = engineAnswer<std::string>("GetOnlineRemoteUsers", std::string("[]"));
    // Empty text is not valid JSON, so it is read as an empty array instead of being reported as
    // an error.
    Result<std::vector<std::string>> users = DecodeJson<std::vector<std::string>>(text.empty() ? "[]" : text);
    if (!users) {
        Log::Warn("rtcsdk remote userList not understood: {}", users.error().message);
        return std::vector<std::string>();
    }
    if (users->empty())
        Log::Info("rtcsdk remote userList : 没有获取到远端用户");
    for (std::size_t index = 0; index < users->size(); ++index)
        Log::Info("rtcsdk remote userList{} : {}", index, (*users)[index]);
    return std::move(*users);
}

bool ALiRTCSDK::RtcIsInCall() {
    const bool isInCall = isEngineStarted && engineAnswer<bool>("IsInCall", false);
    Log::Info("rtcsdk IsInCall {}", isInCall);
    return isInCall;
}

// Answers -1 without asking the engine until it has started; afterwards the result is the
// engine's.
int ALiRTCSDK::RtcEnableSpeakerphone(bool enable) {
    if (!isEngineStarted)
        return -1;
    return engineAnswer<std::int32_t>("EnableSpeakerphone", -1, enable);
}

// Forgetting the channel and the suspension first makes a later SuspendRoom or ResumeRoom do
// nothing, so a return from the background does not re-enter this room.
void ALiRTCSDK::LeaveRoom() {
    roomChannel.clear();
    isSuspended = false;
    RtcLeaveChannel();
}

// Leaves the channel but keeps roomChannel and roomRoleId for ResumeRoom. Outside a room, or when
// already suspended, it does nothing.
void ALiRTCSDK::SuspendRoom() {
    if (roomChannel.empty() || isSuspended)
        return;
    isSuspended = true;
    Log::Info("rtcsdk leaving the room for the background");
    RtcLeaveChannel();
}

void ALiRTCSDK::ResumeRoom() {
    if (!isSuspended)
        return;
    isSuspended = false;
    Log::Info("rtcsdk joining the room again");
    // Goes through the full join, so fresh credentials are fetched. No caller waits for the
    // outcome, hence the empty completion.
    JoinRoom(roomChannel, roomRoleId, {});
}

// The room is remembered before anything can fail. With voice chat off or no credential source,
// the completion gets false before this call returns.
void ALiRTCSDK::JoinRoom(const std::string& channel, std::int64_t roleId, std::function<void(bool)> completion) {
    roomChannel = channel;
    roomRoleId = roleId;
    isSuspended = false;
    if (isOff || !links.tokenSource) {
        Log::Warn("rtcsdk JoinRoom: voice chat is off");
        if (completion)
            completion(false);
        return;
    }
    // The user name is the role id in decimal, 1024 becoming "1024". The callback holds its own
    // copies of it and the channel, since the answer may come after this call has returned.
    const std::string userName = std::to_string(roleId);
    // The caller hears the outcome even when the bridge is gone before the server answers.
    links.tokenSource(channel, userName,
                      [self = Ref<ALiRTCSDK>(this), channel, userName,
                       completion = std::move(completion)](bool isSuccess, const AliRTCAuthData* data) {
                          if (ALiRTCSDK* live = self.Get())
                              live->onAuth(channel, userName, completion, isSuccess, data);
                          else if (completion)
                              completion(false);
                      });
}

// Success without data counts as failure, and a failure also drops the credentials of an earlier
// join. The completion reports only whether credentials arrived; whether the channel was entered
// is told later by OnJoinChannelNotify.
void ALiRTCSDK::onAuth(const std::string& channel, const std::string& userName,
                       const std::function<void(bool)>& completion, bool isSuccess, const AliRTCAuthData* data) {
    const bool hasCredentials = isSuccess && data;
    rtcUserInfo = hasCredentials ? std::optional<AliRTCAuthData>(*data) : std::nullopt;
    if (hasCredentials) {
        Log::Info("rtcsdk 获取阿里云token成功");
        RtcSetAuthInfo(channel);
        RtcJoinChannel(userName);
    } else {
        Log::Warn("rtcsdk 获取阿里云token失败");
    }
    if (completion)
        completion(hasCredentials);
}

// Takes the engine's notices by method name, with the argument as text; false means the name is
// not one of its own. A join result of "0" is success, and only then are the switches applied.
bool ALiRTCSDK::ReceiveMessage(const std::string& method, const std::string& text) {
    if (method == "OnJoinChannelNotify") {
        Log::Info("rtcsdk onJoinChannelNotify result = {}", text);
        if (text == "0") {
            Log::Info("rtcsdk 加入频道成功");
            applySwitches();
        } else {
            Log::Warn("rtcsdk 加入频道失败");
        }
    } else if (method == "OnRemoteUserOnLineNotify") {
        Log::Info("rtcsdk OnRemoteUserOnLineNotify userId = {}", text);
        // Goes over every online rider, not just the one who arrived; the id in the text is only
        // logged.
        applyVoiceSwitch();
    } else if (method == "OnLeaveChannelNotify") {
        Log::Info("rtcsdk OnLeaveChannelNotify result = {}", text);
    } else if (method == "OnRemoteUserOffLineNotify") {
        Log::Info("rtcsdk OnRemoteUserOffLineNotify userId = {}", text);
        // If the rider returns under the same id, RtcEnableVoice must not take the old setting as
        // still applied.
        remoteVoiceOn.erase(text);
    } else if (method == "OnByeNotify") {
        Log::Info("rtcsdk OnByeNotify code = {}", text);
    } else if (method == "OnOccurErrorNotify") {
        Log::Error("rtcsdk OnOccurErrorNotify error = {}", text);
    } else {
        return false;
    }
    return true;
}

// Brings a newly joined channel in line with the stored choices. Without a microphone choice the
// rider starts muted, and that is stored as 0, so the next join finds a key.
void ALiRTCSDK::applySwitches() {
    if (Settings::HasKey(MICROPHONE_KEY)) {
        Log::Info("rtcsdk has microphone key : {}", Microphone());
        engineCall("MuteMicrophone", !Microphone(), true);
    } else {
        Log::Info("rtcsdk no microphone key");
        engineCall("MuteMicrophone", true, true);
        Settings::SetInt(MICROPHONE_KEY, 0);
    }
    applyVoiceSwitch();
}

void ALiRTCSDK::applyVoiceSwitch() {
    const std::vector<std::string> users = RtcGetOnlineRemoteUsers().value_or(std::vector<std::string>());
    const bool hasChoice = Settings::HasKey(VOICE_KEY);
    if (hasChoice)
        Log::Info("rtcsdk has rtcVoice key : {}", Voice());
    else
        Log::Info("rtcsdk no rtcVoice key");
    // Riders are heard only after an explicit choice: no key gives muted, a stored 0 gives muted,
    // a stored 1 gives audible.
    const bool isMuted = !hasChoice || !Voice();
    for (const std::string& userId : users)
        muteVoice(userId, isMuted);
    // The default is stored only once there was somebody to mute; in an empty channel the key
    // stays absent.
    if (!hasChoice && !users.empty())
        Settings::SetInt(VOICE_KEY, 0);
}
