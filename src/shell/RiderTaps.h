#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Result.h"
#include "platform/core/Task.h"

class GameObject;

// One step of the rider's scripted taps (the rider file's "taps"): on the screen named `on`, a
// tap, typed text, a drag or a drop-down choice at a path below that screen.
struct RiderTap {
    enum class Kind { Tap, Type, Drag, Choose };

    std::string on;
    Kind kind = Kind::Tap;
    std::string path;
    std::string text;    // Type
    Vector2 by{};        // Drag, in display pixels
    int index = 0;       // Choose
    double seconds = 20; // real-time bound of the wait for the screen and the element

    // "tap HomeUI/bottomUI/setting" and the like, for the trace.
    std::string Describe() const;
};

// Carries out the rider's scripted taps after start-up has opened the home screen, one step at a
// time: each waits, at most its bound in real time, until its screen is open and a finger could do
// what it asks (FingerReach), then does it. A step that cannot happen ends the run with a trace
// line naming the step and the reason and the exit code TAP_FAILED; after the last step the run
// ends with 0. Made on a kept object by start-up's hand-over when the rider file has taps.
class RiderTaps final : public Component {
public:
    static constexpr int TAP_FAILED = 4;
    // How many of the open screens' tap paths nearest to a failed step's path its reason names.
    static constexpr std::size_t NEAREST_PATHS = 3;
    // Real time the run waits after the last step for the screen it opens.
    static constexpr std::chrono::milliseconds SETTLE_BOUND{2000};

    // The "taps" member of a rider file: a list of steps, each {"on", one of "tap" / "type" with
    // "text" / "drag" with "by": [dx, dy] / "choose" with "index", and an optional "seconds"};
    // anything else is refused with the step and member named.
    static Result<std::vector<RiderTap>> Parse(const nlohmann::json& taps);
    // What happens after the last step.
    enum class AtEnd { EndTheRun, GoOn };

    // The steps of the rider file's member ("taps", "startTaps"); none when the file has none.
    static Result<std::vector<RiderTap>> Load(const std::filesystem::path& riderFile, const char* member = "taps");
    // The open screen of that name, top-most first, on the screen root or the perspective canvas.
    static GameObject* FindScreen(const std::string& name);

    // Starts carrying out the steps; called once.
    void Run(std::vector<RiderTap> steps, AtEnd atEnd = AtEnd::EndTheRun);

private:
    Task carryOut();
    // Done, or why the step cannot happen now; the step's trace line comes once a finger reaches
    // its element, before what the step makes happen.
    Result<void> attempt(const RiderTap& step, std::size_t number);

    std::vector<RiderTap> taps;
    AtEnd end = AtEnd::EndTheRun;
    std::string label = "rider taps"; // the trace lines' start
    std::size_t tracedStep = 0;       // the number of the step whose trace line was written
};
