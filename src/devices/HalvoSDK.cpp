/*
 * Starts the Java SDK, holds its bike object in proxy and turns its text messages into events.
 * Init only asks for the start; the answer arrives through ReceiveMessage as onInit, which fetches
 * the proxy before it raises success. Until then, and after destroy, calls to the bike are skipped
 * and reads give 0. A failed start raises false and removes the object.
 */
#include "devices/HalvoSDK.h"

#include <fmt/format.h>

#include "devices/AndroidCall.h"
#include "platform/android/JavaClass.h"
#include "platform/android/Manifest.h"
#include "platform/log/Log.h"
#include "platform/store/Json.h"

namespace {

constexpr const char* OBJECT_NAME = "HalvoSDK";

android::JavaClass Sdk() { return android::JavaClass(HalvoSDK::sdkClass); }

} // namespace

void HalvoSDK::Awake() {
    SingletonBehaviour::Awake();
    gameObject().DontDestroyOnLoad();
}

void HalvoSDK::Init() {
    const std::string appKey = android::Manifest::GetString(APP_KEY_ENTRY);
    if (appKey.empty())
        Log::Warn("HalvoSDK: the manifest names no application key ({})", APP_KEY_ENTRY);
    // An SDK that cannot take the call never answers; the bike must not wait for it.
    if (!Guarded(Sdk().CallStatic("Init", OBJECT_NAME, appKey), "HalvoSDK.Init"))
        failInit();
}

void HalvoSDK::destroy() {
    if (proxy.IsNull())
        return;
    proxyCall("destroy");
    // Emptied so that a second destroy returns early and later calls are skipped.
    proxy = {};
}

void HalvoSDK::SetLoadLevel(int level) {
    level = BikeDevice::ClampLoadLevel(level);
    if (level == loadLevel)
        return;
    loadLevel = level;
    if (!proxy.IsNull())
        Guarded(proxy.Call("setLoadLevel", level), "HalvoSDK.setLoadLevel");
}

int HalvoSDK::getLoadLevel() {
    if (proxy.IsNull())
        return 0;
    // The level already held is the fallback, so a failed read leaves it unchanged.
    loadLevel = intCall("getLoadLevel", loadLevel);
    return loadLevel;
}

void HalvoSDK::proxyCall(const char* method) {
    if (!proxy.IsNull())
        Guarded(proxy.Call(method), fmt::format("HalvoSDK.{}", method));
}

int HalvoSDK::intCall(const char* method, int fallback) const {
    if (proxy.IsNull())
        return 0;
    return Guarded(proxy.Call<std::int32_t>(method), fmt::format("HalvoSDK.{}", method), fallback);
}

bool HalvoSDK::ReceiveMessage(const std::string& method, const std::string& text) {
    if (method == "onInit")
        onInit(text);
    else if (method == "onError")
        onError(text);
    else if (method == "onStatus")
        onStatus(text);
    else
        return false;
    return true;
}

void HalvoSDK::onInit(const std::string& text) {
    Log::Info("HalvoSDK.onInit: {}", text);
    if (text != "success") {
        failInit();
        return;
    }
    proxy =
        Guarded(Sdk().CallStatic<android::JavaObject>("getInstance"), "HalvoSDK.getInstance", android::JavaObject());
    // A failed call and a null answer both leave proxy null, so this one check covers them.
    if (proxy.IsNull()) {
        Log::Error("HalvoSDK: the SDK started but gave no bike object");
        failInit();
        return;
    }
    // The proxy must be set by now: a listener's start call does nothing without it.
    onInitImpl.Raise(true);
    // A fresh loadLevel is 0, so the clamped 1 differs from it and is sent instead of being
    // dropped as a repeat.
    SetLoadLevel(0); // Level 1 reaches the bike.
}

void HalvoSDK::failInit() {
    onInitImpl.Raise(false);
    Object::Destroy(gameObject());
}

void HalvoSDK::onError(const std::string& code) { Log::Error("HalvoSDK.onError: {}", code); }

void HalvoSDK::onStatus(const std::string& json) {
    Log::Debug("HalvoSDK.onStatus: {}", json);
    Result<BikeDevice::Status> status = DecodeJson<BikeDevice::Status>(json);
    if (!status) {
        // No event is raised, so the bike keeps its last reading and goes on posting it.
        Log::Warn("HalvoSDK.onStatus: ignored, {}", status.error().message);
        return;
    }
    onStatusImpl.Raise(*status);
}
