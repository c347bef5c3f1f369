#include "shell/RiderTaps.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform/core/Application.h"
#include "platform/core/Awaitables.h"
#include "platform/core/Clocks.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/store/DataFolder.h"
#include "platform/store/Json.h"
#include "platform/store/JsonFields.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FingerReach.h"
#include "platform/ui/ViewTapPaths.h"
#include "platform/ui/ViewTemplate.h"
#include "ui/ScreenSnapshot.h"
#include "ui/UIView.h"
#include "ui/UIViewRoot.h"

namespace {

constexpr const char* KINDS[] = {"tap", "type", "drag", "choose"};
// Bounds that keep a step's wait and a drag within what the clock and a float can count.
constexpr double MAX_STEP_SECONDS = 86400;
constexpr double MAX_DRAG_PIXELS = 100000;

bool IsWithin(const nlohmann::json& value, double low, double high) {
    return value.is_number() && value.get<double>() >= low && value.get<double>() <= high;
}

Error BadStep(std::size_t number, const std::string& why) {
    return Error::BadData(fmt::format("taps step {}: {}", number, why));
}

Result<RiderTap> ParseStep(const nlohmann::json& step, std::size_t number) {
    if (!step.is_object())
        return BadStep(number, "is no object");
    RiderTap tap;
    int kinds = 0;
    for (const auto& [key, value] : step.items()) {
        if (key == "on" || key == "text") {
            if (!value.is_string())
                return BadStep(number, fmt::format("\"{}\" is no text", key));
            (key == "on" ? tap.on : tap.text) = value.get<std::string>();
        } else if (std::find(std::begin(KINDS), std::end(KINDS), key) != std::end(KINDS)) {
            if (!value.is_string())
                return BadStep(number, fmt::format("\"{}\" is no path", key));
            tap.path = value.get<std::string>();
            tap.kind = key == "tap"    ? RiderTap::Kind::Tap
                       : key == "type" ? RiderTap::Kind::Type
                       : key == "drag" ? RiderTap::Kind::Drag
                                       : RiderTap::Kind::Choose;
            ++kinds;
        } else if (key == "by") {
            if (!value.is_array() || value.size() != 2 || !IsWithin(value[0], -MAX_DRAG_PIXELS, MAX_DRAG_PIXELS) ||
                !IsWithin(value[1], -MAX_DRAG_PIXELS, MAX_DRAG_PIXELS))
                return BadStep(number, "\"by\" is no [dx, dy] within 100000 pixels");
            tap.by = {value[0].get<float>(), value[1].get<float>()};
        } else if (key == "index") {
            if (!JsonFields::ReadValue(value, tap.index, "index", FieldPolicy::Strict))
                return BadStep(number, "\"index\" is no whole number within range");
        } else if (key == "seconds") {
            if (!IsWithin(value, 0, MAX_STEP_SECONDS) || !(value.get<double>() > 0))
                return BadStep(number, "\"seconds\" is no number above 0 and at most 86400");
            tap.seconds = value.get<double>();
        } else {
            return BadStep(number, fmt::format("has no member \"{}\"", key));
        }
    }
    if (tap.on.empty())
        return BadStep(number, "names no screen in \"on\"");
    if (kinds != 1)
        return BadStep(number, "needs exactly one of \"tap\", \"type\", \"drag\", \"choose\"");
    const bool needsText = tap.kind == RiderTap::Kind::Type;
    if (needsText != step.contains("text"))
        return BadStep(number, needsText ? "\"type\" needs \"text\"" : "\"text\" belongs to \"type\"");
    if ((tap.kind == RiderTap::Kind::Drag) != step.contains("by"))
        return BadStep(number, "\"by\" goes with \"drag\" and only there");
    if ((tap.kind == RiderTap::Kind::Choose) != step.contains("index"))
        return BadStep(number, "\"index\" goes with \"choose\" and only there");
    return tap;
}

GameObject* TopChildNamed(GameObject& parent, const std::string& name) {
    std::vector<GameObject*> children = parent.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->name() == name && !(*it)->IsDestroying())
            return *it;
    return nullptr;
}

// The screens a rider sees now, bottom to top, across both canvases.
std::vector<std::string> OpenScreenNames() {
    UIViewRoot* root = UIViewRoot::Instance();
    std::vector<std::string> names;
    auto collect = [&names](GameObject& canvas) {
        for (GameObject* child : canvas.Children())
            if (child->activeSelf() && !child->IsDestroying() && child->GetComponent<UIView>())
                names.push_back(child->name());
    };
    if (root) {
        if (Canvas* perspective = root->perspectiveCanvas())
            collect(perspective->gameObject());
        collect(root->gameObject());
    }
    return names;
}

std::string OpenScreens() {
    const std::vector<std::string> names = OpenScreenNames();
    return names.empty() ? "none" : fmt::format("{}", fmt::join(names, ", "));
}

// The screen template of that name that ships in the assets folder
// ("Prefabs/<branch>/<name>.prefab"); empty when none does.
std::filesystem::path TemplateFile(const std::string& name) {
    std::error_code error;
    for (const auto& branch : std::filesystem::directory_iterator(DataFolder::Assets() / "Prefabs", error))
        if (std::filesystem::is_regular_file(branch.path() / (name + ".prefab"), error))
            return branch.path() / (name + ".prefab");
    return {};
}

bool IsScreenName(const std::string& name) { return !TemplateFile(name).empty(); }

// Why a step cannot find its screen open.
std::string MissingScreen(const std::string& name) {
    if (!IsScreenName(name))
        return fmt::format("no screen is named {} (open now: {})", name, OpenScreens());
    return fmt::format("the screen {} is not open (open now: {})", name, OpenScreens());
}

// The open screens' tap paths as docs/tap-paths.md lists them, each as "Screen/path".
std::vector<std::string> OpenTapPaths() {
    std::vector<std::string> paths;
    for (const std::string& name : OpenScreenNames()) {
        // A screen made by code has no template to take paths from.
        const std::filesystem::path file = TemplateFile(name);
        if (file.empty())
            continue;
        Result<std::string> text = Files::ReadText(file);
        if (!text)
            continue;
        Result<std::shared_ptr<const ViewTemplate>> view = ViewTemplate::Parse(*text, name);
        if (!view)
            continue;
        for (const ViewTapPath& entry : ViewTapPaths::Of((*view)->root()))
            paths.push_back(name + "/" + entry.path);
    }
    return paths;
}

// Why a step failed, with the open screens' paths nearest to the one it names.
std::string WithNearestPaths(const RiderTap& step, const std::string& why) {
    const std::vector<std::string> nearest =
        ViewTapPaths::Nearest(OpenTapPaths(), step.on + "/" + step.path, RiderTaps::NEAREST_PATHS);
    if (nearest.empty())
        return why;
    return fmt::format("{}; nearest tap paths: {}", why, fmt::join(nearest, ", "));
}

} // namespace

std::string RiderTap::Describe() const {
    const std::string where = on + "/" + path;
    switch (kind) {
    case Kind::Tap: return "tap " + where;
    case Kind::Type: return "type into " + where;
    case Kind::Drag: return fmt::format("drag {} by ({}, {})", where, by.x, by.y);
    case Kind::Choose: return fmt::format("choose {} of {}", index, where);
    }
    return where;
}

Result<std::vector<RiderTap>> RiderTaps::Parse(const nlohmann::json& taps) {
    if (!taps.is_array())
        return Error::BadData("taps is no list of steps");
    std::vector<RiderTap> steps;
    for (std::size_t i = 0; i < taps.size(); ++i) {
        Result<RiderTap> step = ParseStep(taps[i], i + 1);
        if (!step)
            return step.error();
        steps.push_back(std::move(*step));
    }
    return steps;
}

Result<std::vector<RiderTap>> RiderTaps::Load(const std::filesystem::path& riderFile, const char* member) {
    Result<std::string> text = Files::ReadText(riderFile);
    if (!text)
        return text.error();
    Result<nlohmann::json> parsed = ParseJson(*text);
    if (!parsed)
        return parsed.error();
    if (!parsed->is_object() || !parsed->contains(member))
        return std::vector<RiderTap>{};
    Result<std::vector<RiderTap>> steps = Parse((*parsed)[member]);
    if (!steps)
        return Error::BadData(fmt::format("rider file {}: {}: {}", riderFile.string(), member, steps.error().message));
    return steps;
}

GameObject* RiderTaps::FindScreen(const std::string& name) {
    UIViewRoot* root = UIViewRoot::Instance();
    if (!root)
        return nullptr;
    if (GameObject* found = TopChildNamed(root->gameObject(), name))
        return found;
    Canvas* perspective = root->perspectiveCanvas();
    return perspective ? TopChildNamed(perspective->gameObject(), name) : nullptr;
}

void RiderTaps::Run(std::vector<RiderTap> steps, AtEnd atEnd) {
    taps = std::move(steps);
    end = atEnd;
    if (atEnd == AtEnd::GoOn)
        label = "rider start taps";
    StartCoroutine(carryOut());
}

Result<void> RiderTaps::attempt(const RiderTap& step, std::size_t number) {
    GameObject* screen = FindScreen(step.on);
    // The reason is worded by carryOut once the step gives up: a screen awaited through a ride
    // is looked for every frame.
    if (!screen)
        return Error::NotFound(std::string());
    // A screen or a panel shown this frame starts in the next one: until then its buttons are not
    // wired, and nothing of it has been drawn.
    if (GameObject* target = FingerReach::Find(*screen, step.path); target && !FingerReach::HasStarted(*screen, *target))
        return Error::NotFound("\"" + step.path + "\" under " + step.on + " is still opening");
    // Every step starts where a finger can touch the element; the trace tells the step before
    // what it makes happen (a screen that opens at once), and once.
    Result<Vector2> reached = FingerReach::Reach(*screen, step.path);
    if (!reached)
        return reached.error();
    if (tracedStep != number) {
        tracedStep = number;
        Trace::Linef("{}: step {}: {}", label, number, step.Describe());
    }
    switch (step.kind) {
    case RiderTap::Kind::Tap: return FingerReach::Tap(*screen, step.path);
    case RiderTap::Kind::Type: return FingerReach::Type(*screen, step.path, step.text);
    case RiderTap::Kind::Drag: return FingerReach::Drag(*screen, step.path, step.by);
    case RiderTap::Kind::Choose: return FingerReach::Choose(*screen, step.path, step.index);
    }
    return Error::Failed("unknown step");
}

Task RiderTaps::carryOut() {
    for (std::size_t i = 0; i < taps.size(); ++i) {
        const RiderTap step = taps[i];
        const auto due = Clocks::RealNow() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                 std::chrono::duration<double>(step.seconds));
        Result<void> done = Error::NotFound("not tried");
        do {
            // Each look comes a frame later, once a screen opened in the frame before has started.
            co_await NextFrame();
            // With pictures on, the rider looks at the settled screens first, so each is pictured,
            // also a screen that opens while the step waits for it.
            co_await WaitWhile([] { return ScreenSnapshot::IsSettling(); });
            done = attempt(step, i + 1);
        } while (!done && Clocks::RealNow() < due);
        if (!done) {
            const std::string& reason = done.error().message;
            const std::string why = WithNearestPaths(step, reason.empty() ? MissingScreen(step.on) : reason);
            Trace::Linef("{}: step {} ({}) failed: {}", label, i + 1, step.Describe(), why);
            // The reason also without the trace; a rider file's texts are the person's own.
            Log::Error("{}: step {} ({}) failed: {}", label, i + 1, step.Describe(), why);
            Application::Quit(TAP_FAILED);
            co_return;
        }
        ScreenSnapshot::MarkSettled(fmt::format("{}-{}", end == AtEnd::GoOn ? "start-tap" : "tap", i + 1));
    }
    if (end == AtEnd::GoOn) {
        Trace::Line(label + ": done");
        co_return;
    }
    // The last tap's screen change shows in the trace before the run ends, when one comes soon.
    bool isChanged = false;
    Subscription opened = UIViewRoot::OnViewOpened.Subscribe([&isChanged](GameObject&) { isChanged = true; });
    co_await WaitForRealTime(SETTLE_BOUND, [&isChanged] { return isChanged; });
    co_await NextFrame();
    Trace::Line("rider taps: done");
    Application::Quit(0);
}
