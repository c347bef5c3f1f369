#include "devices/ALiNuiSDK.h"

#include "devices/AndroidCall.h"
#include "platform/core/Clocks.h"
#include "platform/core/Engine.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/store/Json.h"

namespace {

constexpr const char* OBJECT_NAME = "ALiNuiSDK";
constexpr const char* RESULT_METHOD = "AsrResult";

} // namespace

void ALiNuiSDK::Awake() {
    SingletonBehaviour::Awake();
    gameObject().DontDestroyOnLoad();
}

void ALiNuiSDK::OnDestroy() {
    LeaveRoom();
    Guarded(nuiSdk.CallStatic("Release"), "nuisdk Release");
    SingletonBehaviour::OnDestroy();
}

bool ALiNuiSDK::Expire() const { return !nuiAuthData || !nuiAuthData->Valid() || Clocks::UtcNowTicks() >= expiredTime; }

void ALiNuiSDK::InitSDK() {
    // Without credentials the wrapper can only fail; the next check fetches them again.
    if (!nuiAuthData || !nuiAuthData->Valid()) {
        Log::Warn("nuisdk Init skipped: no valid credentials");
        return;
    }
    Log::Info("nuisdk Init");
    isEngineReady = Guarded(
        nuiSdk.CallStatic("Init", OBJECT_NAME, RESULT_METHOD, nuiAuthData->appKey, nuiAuthData->token), "nuisdk Init");
}

void ALiNuiSDK::NuiStartDialog() {
    Log::Info("nuisdk StartDialog");
    Guarded(nuiSdk.CallStatic("StartDialog"), "nuisdk StartDialog");
}

void ALiNuiSDK::NuiStopDialog() {
    Log::Info("nuisdk StopDialog");
    Guarded(nuiSdk.CallStatic("StopDialog"), "nuisdk StopDialog");
}

void ALiNuiSDK::NuiRelease() {
    Log::Info("nuisdk Release");
    isEngineReady = false;
    Guarded(nuiSdk.CallStatic("Release"), "nuisdk Release");
}

void ALiNuiSDK::JoinRoom() {
    LeaveRoom();
    UpdateToken();
    // Real time: each check may ask the server, whose load must not grow with the pace of the game (--fast).
    tokenTimer = Engine::Current().GetTimers().Every(
        *this, TOKEN_CHECK_SECONDS, [this] { UpdateToken(); }, Timers::Clock::Real);
}

void ALiNuiSDK::LeaveRoom() {
    Engine::Current().GetTimers().Cancel(tokenTimer);
    tokenTimer = {};
}

void ALiNuiSDK::UpdateToken() {
    // One fetch at a time: a slow server is not asked again before it has answered.
    if (!Expire() || isFetching)
        return;
    // Only an engine that was started has anything to release.
    if (isEngineReady)
        NuiRelease();
    GetToken([this] { InitSDK(); });
}

void ALiNuiSDK::GetToken(std::function<void()> completion) {
    if (!tokenSource) {
        Log::Error("nuisdk GetToken: no credential source");
        onToken(completion, false, nullptr);
        return;
    }
    isFetching = true;
    tokenSource(Guarded(this, &ALiNuiSDK::onToken, std::move(completion)));
}

void ALiNuiSDK::onToken(const std::function<void()>& completion, bool isSuccess, const AliNuiAuthData* data) {
    isFetching = false;
    if (isSuccess && data && data->Valid()) {
        nuiAuthData = *data;
        expiredTime = Clocks::UtcNowTicks() + TOKEN_LIFETIME_TICKS;
    } else {
        // Left expired, so the next check asks again.
        Log::Warn("nuisdk GetToken: no valid credentials");
        nuiAuthData.reset();
        expiredTime = 0;
    }
    if (completion)
        completion();
    onInit.Raise(Expire());
}

bool ALiNuiSDK::ReceiveMessage(const std::string& method, const std::string& text) {
    if (method == RESULT_METHOD)
        onAsrResult(text);
    else if (method == "OnError")
        onError(text);
    else
        return false;
    return true;
}

void ALiNuiSDK::onAsrResult(const std::string& json) {
    // What the rider said is theirs: only its size reaches the log.
    Log::Info("nuisdk AsrResult : {} bytes", json.size());
    if (json.empty())
        return;
    Result<AsrResult> result = DecodeJson<AsrResult>(json);
    if (!result) {
        Log::Warn("nuisdk AsrResult ignored: {}", result.error().message);
        return;
    }
    if (result->payload.result.empty())
        return;
    onResult.Raise(result->payload.result);
}

void ALiNuiSDK::onError(const std::string& code) {
    Log::Info("nuisdk onError : {}", code);
    if (code != "403" || Expire())
        return;
    expiredTime = 0;
    onInit.Raise(Expire());
}
