#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Event.h"
#include "sim/CallFault.h"
#include "sim/SimClock.h"

namespace sim {

class SimClass;

// The speech-recognition wrapper "com.ali.sdk.Nui": static "Init" (object, result method, app
// key, token), "StartDialog", "StopDialog", "Release". While a dialog runs, what the rider says
// (Speak) comes back as {"payload": {"result": text}} through the result method; credentials the
// wrapper finds expired make "StartDialog" answer "OnError" with "403".
class SpeechEngine {
public:
    static constexpr const char* CLASS_NAME = "com.ali.sdk.Nui";
    static constexpr double ANSWER_SECONDS = 0.3;

    SpeechEngine(SimClock& clock);
    ~SpeechEngine();

    // What the application asked: the credentials of each "Init", in order.
    const std::vector<std::pair<std::string, std::string>>& InitCalls() const { return initCalls; }
    int ReleaseCount() const { return releaseCount; }
    bool IsInitialised() const { return isInitialised; }
    bool IsListening() const { return isListening; }

    // Fault switches: the token is expired; "Init" throws; every call throws.
    void SetTokenExpired(bool value) { isTokenExpired = value; }
    void SetInitFails(bool value) { isInitFailing = value; }
    void SetThrowsOnEveryCall(bool value) { fault.Set(value); }

    // The rider speaks; recognised while a dialog runs.
    void Speak(const std::string& text);
    // Sends a callback text of the test's choice now, as the wrapper would.
    void SendRaw(const std::string& method, const std::string& text);

private:
    Result<void> Init(std::string objectName, std::string method, std::string appKey, std::string token);
    void StartDialog();

    SimClock& clock;
    CallFault fault{"java.lang.RuntimeException: nui service died"};
    std::shared_ptr<SimClass> binding;
    Subscription registration;
    std::string listener;
    std::string resultMethod;
    std::vector<std::pair<std::string, std::string>> initCalls;
    int releaseCount = 0;
    bool isInitialised = false;
    bool isListening = false;
    bool isTokenExpired = false;
    bool isInitFailing = false;
};

} // namespace sim
