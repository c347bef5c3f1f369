/*
 * Carries calls to the partner host's static Java methods and turns the host's text messages into
 * events. Outgoing calls pass through Guarded, with a fallback value where an answer is expected.
 * Incoming messages enter at ReceiveMessage, which picks a handler by method name; the handlers
 * decode the text and raise the static events that WexoBike subscribes to.
 */
#include "devices/WexoSDK.h"

#include "devices/AndroidCall.h"
#include "platform/android/JavaClass.h"
#include "platform/android/Manifest.h"
#include "platform/log/Log.h"
#include "platform/store/Json.h"

namespace {

constexpr const char* OBJECT_NAME = "WexoSDK";

android::JavaClass Host() { return android::JavaClass(WexoSDK::bridgeClass); }

} // namespace

void WexoSDK::Awake() {
    SingletonBehaviour::Awake();
    gameObject().DontDestroyOnLoad();
}

void WexoSDK::Init() { Guarded(Host().CallStatic("Wexo_Init", OBJECT_NAME), "WexoSDK.Init"); }

// Leaves loadLevel alone: GetLoadLevel follows what the host reports in a status, not what was
// requested here.
void WexoSDK::SetLoadLevel(int level) {
    Guarded(Host().CallStatic("Wexo_SetLoadLevel", level), "WexoSDK.SetLoadLevel");
}

void WexoSDK::GameStart(int gameMode) { Guarded(Host().CallStatic("Wexo_GameStart", gameMode), "WexoSDK.GameStart"); }

void WexoSDK::GameEnd() { Guarded(Host().CallStatic("Wexo_GameEnd"), "WexoSDK.GameEnd"); }

void WexoSDK::SetBodyInfo(int heightCm, int weightKg) {
    Guarded(Host().CallStatic("Wexo_SetBodyInfo", heightCm, weightKg), "WexoSDK.SetBodyInfo");
}

std::string WexoSDK::GetAccountInfo() {
    // A manifest value of 12 returns "12" without a host call; 0 or a missing entry asks the host.
    if (int fixed = android::Manifest::GetInt("account_info", 0); fixed != 0)
        return std::to_string(fixed);
    return Guarded(Host().CallStatic<std::string>("Wexo_GetAccountInfo"), "WexoSDK.GetAccountInfo", std::string("0"));
}

bool WexoSDK::isDebug() {
    // The manifest can only switch this on; a false or missing entry leaves the answer to the
    // host.
    if (android::Manifest::GetBool("isDebug", false))
        return true;
    return Guarded(Host().CallStatic<bool>("Wexo_isDebug"), "WexoSDK.isDebug", false);
}

bool WexoSDK::isFTPExam() {
    if (android::Manifest::GetBool("ftp", false))
        return true;
    return Guarded(Host().CallStatic<bool>("Wexo_isFTP"), "WexoSDK.isFTPExam", false);
}

void WexoSDK::Connect() { Guarded(Host().CallStatic("Wexo_ConnectDevice"), "WexoSDK.Connect"); }

void WexoSDK::Quit() { Guarded(Host().CallStatic("Wexo_Quit"), "WexoSDK.Quit"); }

// The result tells whether the method name is known, not whether the text was usable: an onStatus
// with broken JSON is dropped but still returns true.
bool WexoSDK::ReceiveMessage(const std::string& method, const std::string& text) {
    if (method == "onInit")
        onInit(text);
    else if (method == "onError")
        onError(text);
    else if (method == "onDeviceInfo")
        onDeviceInfo(text);
    else if (method == "onStatus")
        onStatus(text);
    else
        return false;
    return true;
}

void WexoSDK::onInit(const std::string& text) {
    // The match is exact, so any other text, even "Success", is raised as a failed start.
    const bool isSuccess = text == "success";
    Log::Info("WexoSDK.onInit: {} {}", text, isSuccess);
    onInitImpl.Raise(isSuccess);
}

void WexoSDK::onError(const std::string& code) { Log::Error("WexoSDK.onError: {}", code); }

void WexoSDK::onDeviceInfo(const std::string& json) {
    Result<BikeDevice::DeviceInfo> info = DecodeJson<BikeDevice::DeviceInfo>(json);
    if (!info) {
        Log::Warn("WexoSDK.onDeviceInfo: ignored, {}", info.error().message);
        return;
    }
    onDeviceInfoImpl.Raise(*info);
}

void WexoSDK::onStatus(const std::string& json) {
    Log::Debug("WexoSDK.onStatus: {}", json);
    Result<BikeDevice::Status> status = DecodeJson<BikeDevice::Status>(json);
    if (!status) {
        Log::Warn("WexoSDK.onStatus: ignored, {}", status.error().message);
        return;
    }
    // Stored before the event is raised, so a subscriber that calls GetLoadLevel sees this
    // status's level. A pause (code 9) is still raised but keeps the earlier level.
    if (IsCountingCode(status->status))
        loadLevel = status->obstacle;
    onStatusImpl.Raise(*status);
}
