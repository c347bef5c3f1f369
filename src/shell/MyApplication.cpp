/*
 * Paces the frame rate and links the Android activity, the status bar, the data hub and the voice
 * bridges. Start and Update fill a window of frame times, from which CheckFrame moves the target
 * rate; pause and loss of focus set the target to 1 and suspend the voice room. Permission
 * requests and pings go out to the activity, and their answers come back as named messages to
 * ReceiveMessage, which raise onPermissionResult or onPing.
 */
#include "shell/MyApplication.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <regex>

#include <fmt/format.h>

#include "base/RestartNotice.h"
#include "base/TextHelpers.h"
#include "devices/ALiNuiSDK.h"
#include "devices/ALiRTCSDK.h"
#include "platform/android/Activity.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SystemInfo.h"
#include "platform/log/Log.h"
#include "platform/store/Json.h"
#include "server/DataHandler.h"
#include "ui/DeviceStatus.h"

namespace {

std::int32_t RoundHalfEven(float value) { return static_cast<std::int32_t>(std::nearbyint(value)); }

} // namespace

std::int32_t MyApplication::ScoreDevice(int processorMhz, const std::string& graphicsDevice) {
    std::int32_t score = 0;
    // A frequency of zero or below is not scored. The division truncates toward zero, so 2250
    // costs just the fixed 2 points.
    if (processorMhz > 0 && processorMhz < 2300)
        score = (processorMhz - 2300) / 100 - 2;
    static const std::regex MALI("^Mali-G\\D*\\d+.");
    static const std::regex ADRENO("^Adreno\\D*\\d+.");
    if (std::regex_search(graphicsDevice, MALI)) {
        std::optional<int> model = TextHelpers::FirstNumber(graphicsDevice);
        if (model && (*model < 77 || (*model > 100 && *model < 700)))
            score += RoundHalfEven(static_cast<float>(*model - 77) * 0.3f) - 2;
    } else if (std::regex_search(graphicsDevice, ADRENO)) {
        std::optional<int> model = TextHelpers::FirstNumber(graphicsDevice);
        if (model && *model < 630)
            score += RoundHalfEven(static_cast<float>(*model - 630) * 0.3f) - 2;
    }
    return std::clamp(score, -10, 0);
}

std::int32_t MyApplication::DecreseFrame() {
    return ScoreDevice(SystemInfo::ProcessorFrequencyMhz(), SystemInfo::GraphicsDeviceName());
}

void MyApplication::Awake() {
    Application::SetVSyncCount(0); // the frame pacing below sets the rate, not the display
    Application::SetTargetFrameRate(TargetFrameRate());
    renderInterval = DecreseFrame() < 0 ? 2 : 1;
    gameObject().DontDestroyOnLoad();
    Application::SetMultiTouchEnabled(false);
    // DontDestroyOnLoad keeps the object through scene changes, so a restart has to destroy it
    // explicitly.
    subscriptions.Add(RestartNotice().Subscribe([this] { Object::Destroy(gameObject()); }));
    subscriptions.Add(Application::OnPause().Subscribe([this](bool isPaused) { onPause(isPaused); }));
    subscriptions.Add(Application::OnFocus().Subscribe([this](bool isFocused) { onFocus(isFocused); }));
    // The status bar asks for pings and reads their results through the shell.
    subscriptions.Add(DeviceStatus::onPingRequest.Subscribe([](const std::string& host) { Ping(host); }));
    subscriptions.Add(onPing.Subscribe([](float seconds) { DeviceStatus::ReportPing(seconds); }));
    linkVoiceBridges();
}

// The hooks are statics of the bridge classes and outlive this object, so OnDestroy empties them.
// Without a hub, a token request is answered at once with false and null, so the caller is not
// left waiting.
void MyApplication::linkVoiceBridges() {
    // The hub is looked up at each fetch: it is made after this object and goes with a restart.
    ALiNuiSDK::tokenSource = [](ALiNuiSDK::TokenAnswer answer) {
        if (DataHandler* hub = DataHandler::Instance())
            hub->GetALiNuiSDKToken(std::move(answer));
        else if (answer)
            answer(false, nullptr);
    };
    ALiRTCSDK::links = {
        .requestPermission = &MyApplication::RequestPermission,
        .permissionAnswers =
            [](ALiRTCSDK::PermissionAnswer answer) {
                // The subscription goes back to the caller, which hears each answer raised,
                // whatever its request code, and has to match the code itself.
                return onPermissionResult.Subscribe([answer = std::move(answer)](const Permission& permission) {
                    answer(permission.permission, permission.grantResult, permission.requestCode);
                });
            },
        .tokenSource =
            [](const std::string& channel, const std::string& userName, ALiRTCSDK::TokenAnswer answer) {
                if (DataHandler* hub = DataHandler::Instance())
                    hub->GetALiRTCSDKToken(channel, userName, std::move(answer));
                else if (answer)
                    answer(false, nullptr);
            },
    };
}

// Seeds the window with one frame at 30 per second, so an average exists before the first Update.
void MyApplication::Start() { append(1.0f / 30.0f); }

void MyApplication::Update() { append(Time::unscaledDeltaTime()); }

void MyApplication::OnDestroy() {
    subscriptions.Clear();
    ALiNuiSDK::tokenSource = {};
    ALiRTCSDK::links = {};
}

void MyApplication::append(float seconds) {
    timeline.push_back(seconds);
    while (timeline.size() > MAX_TIMELINE)
        timeline.pop_front();
}

// Divides the target's frame time by the average one, so a ratio below 1 means that frames run
// late. At target 30 and an average of 0.04 s the ratio is about 0.83, the drop is 5 and the
// target becomes 25. Skipped during sleep, where it could overwrite the background rate of 1.
void MyApplication::CheckFrame() {
    if (sleep || timeline.empty())
        return;
    float average = std::accumulate(timeline.begin(), timeline.end(), 0.0f) / static_cast<float>(timeline.size());
    if (average <= 0)
        return;
    int target = Application::TargetFrameRate();
    float ratio = (1.0f / static_cast<float>(target)) / average;
    // From 0.97 up to 0.995 the target stays as it is. Recovery adds 2 per call up to 30, while a
    // drop can take 20 at once but stops at a target of 20.
    if (ratio < 0.97f) {
        int drop = ratio < 0.5f ? 20 : ratio < 0.7f ? 15 : ratio < 0.8f ? 10 : ratio < 0.9f ? 5 : ratio < 0.95f ? 2 : 1;
        target = std::max(20, target - drop);
    } else if (ratio >= 0.995f) {
        target = std::clamp(target + 2, 20, 30);
    }
    Application::SetTargetFrameRate(target);
}

void MyApplication::onPause(bool isPaused) {
    Log::Info("OnApplicationPause {}", isPaused);
    sleep = isPaused;
    if (isPaused) {
        Log::Info("进入后台");
        Application::SetTargetFrameRate(1);
    } else {
        Log::Info("进入前台");
        Application::SetTargetFrameRate(TargetFrameRate());
    }
    voiceAway(isPaused);
}

void MyApplication::onFocus(bool isFocused) {
    Log::Info("OnApplicationFocus {}", isFocused);
    sleep = !isFocused;
    if (isFocused) {
        Log::Info("获得焦点");
        Application::SetTargetFrameRate(TargetFrameRate());
    } else {
        Log::Info("失去焦点");
        Application::SetTargetFrameRate(1);
    }
    voiceAway(!isFocused);
}

// Both pause and focus changes lead here, so the room can be suspended or resumed twice in a row.
void MyApplication::voiceAway(bool isAway) {
    ALiRTCSDK* voice = ALiRTCSDK::Instance();
    if (!voice)
        return;
    if (isAway)
        voice->SuspendRoom();
    else
        voice->ResumeRoom();
}

// The answer comes later through ReceiveMessage and onPermissionResult. If the call itself fails,
// there is a log line and no event.
void MyApplication::RequestPermission(const std::vector<std::string>& permissions, int requestCode) {
    std::string joined = fmt::format("{}", fmt::join(permissions, ","));
    Log::Info("PermissionActivity: {}", joined);
    Result<android::JavaObject> activity = android::CurrentActivity();
    Result<void> asked =
        activity ? activity->Call<void>("RequestPermission", joined, requestCode) : Result<void>(activity.error());
    if (!asked)
        Log::Error("RequestPermission failed: {}", asked.error().message);
}

// A failed activity lookup or call also counts as not granted, so false does not prove that the
// user refused.
bool MyApplication::CheckPermission(const std::string& permission) {
    Result<android::JavaObject> activity = android::CurrentActivity();
    if (!activity) {
        Log::Error("CheckPermission failed: {}", activity.error().message);
        return false;
    }
    Result<bool> granted = activity->Call<bool>("CheckPermission", permission);
    if (!granted) {
        Log::Error("CheckPermission failed: {}", granted.error().message);
        return false;
    }
    return *granted;
}

void MyApplication::Ping(const std::string& host) {
    Result<android::JavaObject> activity = android::CurrentActivity();
    Result<void> asked = activity ? activity->Call<void>("Ping", host, PING_TIMEOUT) : Result<void>(activity.error());
    if (!asked) {
        // Without an answer the status bar would wait for ever; a failed ping counts as the time-out.
        Log::Error("Ping failed: {}", asked.error().message);
        // PING_TIMEOUT is in milliseconds, while onPing carries seconds.
        onPing.Raise(static_cast<float>(PING_TIMEOUT) * 0.001f);
    }
}

// Returns true for a known method name even if its text cannot be decoded; false means that the
// name is not handled here.
bool MyApplication::ReceiveMessage(const std::string& method, const std::string& text) {
    if (method == "onRequestPermissionResult") {
        onRequestPermissionResult(text);
        return true;
    }
    if (method == "onPingTime") {
        onPingTime(text);
        return true;
    }
    return false;
}

void MyApplication::onRequestPermissionResult(const std::string& text) {
    Log::Info("onRequestPermissionResult {}", text);
    if (text.empty())
        return;
    Result<Permission> permission = DecodeJson<Permission>(text);
    if (!permission) {
        Log::Error("permission answer not understood: {}", permission.error().message);
        return;
    }
    Log::Info("permission {} {} {}", permission->permission, permission->grantResult, permission->requestCode);
    onPermissionResult.Raise(*permission);
}

// The whole text has to be a number of seconds: 0.12 is raised as it is, while empty text or
// trailing characters, as in 0.12s, count as the time-out.
void MyApplication::onPingTime(const std::string& text) {
    float seconds = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        seconds = static_cast<float>(PING_TIMEOUT) * 0.001f;
    onPing.Raise(seconds);
}
