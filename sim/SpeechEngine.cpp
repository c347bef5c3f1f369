/*
 * Plays the speech-recognition class towards the application. The constructor registers handlers
 * that all work on this object's flags, and each goes through the fault wrapper. Init stores who
 * is to be called back and whether credentials were given, StartDialog opens listening or reports
 * an error, and Speak queues an answer on the clock.
 */
#include "sim/SpeechEngine.h"

#include <nlohmann/json.hpp>

#include "platform/android/SendMessage.h"
#include "sim/JavaMethods.h"

namespace sim {

namespace {

constexpr const char* NOT_INITIALISED = "240002";

} // namespace

SpeechEngine::SpeechEngine(SimClock& simClock) : clock(simClock), binding(std::make_shared<SimClass>(CLASS_NAME)) {
    MethodTable& methods = binding->statics;
    methods.Add("Init",
                fault.Wrap([this](std::string objectName, std::string method, std::string appKey, std::string token) {
                    return Init(std::move(objectName), std::move(method), std::move(appKey), std::move(token));
                }));
    methods.Add("StartDialog", fault.Wrap([this]() { StartDialog(); }));
    methods.Add("StopDialog", fault.Wrap([this]() { isListening = false; }));
    methods.Add("Release", fault.Wrap([this]() {
        ++releaseCount;
        isInitialised = false;
        isListening = false;
    }));
    registration = android::JavaRegistry::Register(CLASS_NAME, binding);
}

SpeechEngine::~SpeechEngine() = default;

Result<void> SpeechEngine::Init(std::string objectName, std::string method, std::string appKey, std::string token) {
    // Recorded ahead of the failure check, so a refused Init shows up in InitCalls too.
    initCalls.emplace_back(appKey, token);
    if (isInitFailing)
        return Error::Failed("java.lang.IllegalArgumentException: nui init refused");
    listener = std::move(objectName);
    resultMethod = std::move(method);
    // An empty key or token still returns Ok; the application learns of it from StartDialog, as
    // "OnError" with 240002.
    isInitialised = !appKey.empty() && !token.empty();
    return Ok{};
}

void SpeechEngine::StartDialog() {
    if (!isInitialised) {
        SendRaw("OnError", NOT_INITIALISED);
        return;
    }
    if (isTokenExpired) {
        SendRaw("OnError", "403");
        return;
    }
    isListening = true;
}

void SpeechEngine::Speak(const std::string& text) {
    if (!isListening)
        return;
    nlohmann::json result = {{"payload", {{"result", text}}}};
    // For "hi" the text is {"payload":{"result":"hi"}}. Once queued it is sent even if the dialog
    // stops meanwhile, and resultMethod is read only at sending time.
    clock.After(ANSWER_SECONDS, [this, answer = result.dump()] { SendRaw(resultMethod, answer); });
}

// Until an Init has stored a listener there is nobody to call, and the text is dropped.
void SpeechEngine::SendRaw(const std::string& method, const std::string& text) {
    if (!listener.empty())
        android::SendMessage(listener, method, text);
}

} // namespace sim
