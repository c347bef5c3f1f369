/*
 * Turns a rider file into a script and plays that script as the Android side of a run. Load reads
 * the text and Parse checks it, so that bad input stops the run before it starts. The constructor
 * moves the world and rider into members that the simulated parts are built from, then hooks
 * onFrame to the engine's frame start. Each frame applies the faults that have come due, runs the
 * clock and advances the parts. ApplyFault can also be called directly, and then takes effect at
 * once.
 */
#include "sim/SimulatedAndroid.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/store/DataFolder.h"
#include "platform/store/Json.h"
#include "sim/KnownMembers.h"

namespace sim {

namespace {

constexpr const char* FAULT_KINDS[] = {
    "sensorDropOut",      "sensorRestore",      "bikeSilent",        "bikeResume",       "bikeLost",     "bikeRelinked",
    "connectSilent",      "connectAnswers",     "scanFails",         "scanWorks",        "bluetoothOff", "bluetoothOn",
    "speechTokenExpired", "speechTokenRenewed", "voiceTokenExpired", "voiceTokenRenewed"};

bool IsFaultKind(const std::string& kind) {
    return std::find(std::begin(FAULT_KINDS), std::end(FAULT_KINDS), kind) != std::end(FAULT_KINDS);
}

} // namespace

// The rider model is read from the root object itself, while the world sits under its own member.
// The first error ends the parse, so a script is returned complete or not at all.
Result<RiderScript> RiderScript::Parse(const std::string& text) {
    Result<nlohmann::json> parsed = ParseJson(text);
    if (!parsed)
        return parsed.error();
    // The taps are the application's to read.
    if (parsed->is_object())
        if (Result<void> known =
                RefuseUnknownMembers(*parsed, {"cadence", "heartRate", "world", "taps", "startTaps"}, "the rider");
            !known)
            return known.error();
    Result<RiderModel> rider = RiderModel::FromJson(*parsed);
    if (!rider)
        return rider.error();
    RiderScript script;
    script.rider = std::move(*rider);
    // Without a "world" member the script keeps SimWorld::Default(), which the member initialiser
    // has already set.
    if (auto world = parsed->find("world"); world != parsed->end()) {
        Result<SimWorld> read = SimWorld::FromJson(*world);
        if (!read)
            return read.error();
        script.world = std::move(*read);
    }
    // Checked here so that a misspelt kind refuses the whole file; during the run it would only
    // give a warning in the log.
    for (const TimedFault& fault : script.world.faults)
        if (!IsFaultKind(fault.kind))
            return Error::BadData(fmt::format("unknown fault kind \"{}\"", fault.kind));
    // onFrame looks only at the next fault in the list, so times must ascend: with 5 s ahead of 2
    // s, the second would wait until 5 s. The stable sort keeps the file's order among faults of
    // equal time.
    std::stable_sort(script.world.faults.begin(), script.world.faults.end(),
                     [](const TimedFault& a, const TimedFault& b) { return a.atSeconds < b.atSeconds; });
    return script;
}

Result<RiderScript> RiderScript::Load(const std::filesystem::path& file) {
    Result<std::string> text = Files::ReadText(file);
    if (!text)
        return text.error();
    Result<RiderScript> script = Parse(*text);
    if (!script)
        return Error::BadData(fmt::format("rider file {}: {}", file.string(), script.error().message));
    return script;
}

// The parts are built from world, rider and clock, so those three must stay declared ahead of
// them. frameHook is declared last and is therefore destroyed first, before the parts that onFrame
// uses.
SimulatedAndroid::SimulatedAndroid(RiderScript script)
    : world(std::move(script.world)), rider(std::move(script.rider)), ble(world, clock),
      cadence(SensorKind::Cadence, world, clock, rider), armband(SensorKind::Armband, world, clock, rider),
      host(world.host, clock, rider), activity(clock), smartBike(clock, rider), speech(clock), voiceChat(clock) {
    frameHook = Engine::Current().OnFrameStart.Subscribe([this] { onFrame(); });
}

SimulatedAndroid::~SimulatedAndroid() = default;

// An address that no sensor has changes nothing, and ApplyFault still reports success for it.
void SimulatedAndroid::SetInRange(const std::string& address, bool isInRange) {
    for (VirtualSensor& sensor : world.sensors)
        if (sensor.address == address)
            sensor.isInRange = isInRange;
}

Result<void> SimulatedAndroid::ApplyFault(const std::string& kind, const std::string& address) {
    // Kinds come in pairs that share a branch; the comparison in the call picks the direction, so
    // "sensorRestore" passes true and "sensorDropOut" false.
    if (kind == "sensorDropOut" || kind == "sensorRestore")
        SetInRange(address, kind == "sensorRestore");
    else if (kind == "bikeSilent" || kind == "bikeResume")
        host.SetReporting(kind == "bikeResume");
    else if (kind == "bikeLost" || kind == "bikeRelinked")
        host.SetBikeLinked(kind == "bikeRelinked");
    else if (kind == "connectSilent" || kind == "connectAnswers") {
        cadence.SetConnectNeverAnswers(kind == "connectSilent");
        armband.SetConnectNeverAnswers(kind == "connectSilent");
    } else if (kind == "scanFails" || kind == "scanWorks")
        ble.SetScanStartFails(kind == "scanFails");
    else if (kind == "bluetoothOff" || kind == "bluetoothOn")
        world.isBluetoothOn = kind == "bluetoothOn";
    else if (kind == "speechTokenExpired" || kind == "speechTokenRenewed")
        speech.SetTokenExpired(kind == "speechTokenExpired");
    else if (kind == "voiceTokenExpired" || kind == "voiceTokenRenewed")
        voiceChat.SetTokenExpired(kind == "voiceTokenExpired");
    else if (kind == "loginInitFails")
        makerLogin.Faults().initFails = true;
    else if (kind == "loginTokenExpired")
        makerLogin.Faults().tokenExpired = true;
    else if (kind == "loginThrows")
        makerLogin.Faults().throwsAlways = true;
    else
        return Error::BadData(fmt::format("unknown fault kind \"{}\"", kind));
    return Ok{};
}

void SimulatedAndroid::onFrame() {
    const double now = clock.Seconds();
    // A slow frame may pass several fault times; the loop then applies them all in order, before
    // the parts advance, so they see the new state in this same frame.
    while (nextFault < world.faults.size() && world.faults[nextFault].atSeconds <= now) {
        // The index moves on before the fault is applied, so one that fails is logged once and not
        // tried again.
        const TimedFault& fault = world.faults[nextFault++];
        Log::Info("sim: fault {} at {:.1f} s", fault.kind, now);
        if (Result<void> applied = ApplyFault(fault.kind, fault.address); !applied)
            Log::Warn("sim: {}", applied.error().message);
    }
    clock.RunDue();
    ble.Advance();
    cadence.Advance();
    armband.Advance();
    host.Advance();
    notifications.Advance();
    smartBike.Advance();
}

} // namespace sim
