/*
 * Answers device questions from one process-wide record of settable values. Free storage alone is
 * measured, by asking the file system, unless the record holds an override.
 */
#include "platform/android/DeviceInfo.h"

#include <system_error>

#include <fmt/format.h>

namespace android {

namespace {

struct State {
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::optional<std::uint64_t> freeStorage;
    float batteryLevel = 1;
    bool isCharging = false;
};

State& Current() {
    static State state;
    return state;
}

} // namespace

NetworkReachability DeviceInfo::Reachability() { return Current().reachability; }

void DeviceInfo::SetReachability(NetworkReachability value) { Current().reachability = value; }

float DeviceInfo::BatteryLevel() { return Current().batteryLevel; }

bool DeviceInfo::IsCharging() { return Current().isCharging; }

void DeviceInfo::SetBattery(float level, bool isCharging) {
    // Held to 0 to 1, so 1.2 is kept as 1 and -0.5 as 0.
    Current().batteryLevel = level < 0 ? 0 : level > 1 ? 1 : level;
    Current().isCharging = isCharging;
}

Result<std::uint64_t> DeviceInfo::FreeStorageBytes(const std::filesystem::path& folder) {
    // Presence counts, not the value: an override of 0 bytes still answers.
    if (Current().freeStorage)
        return *Current().freeStorage;
    std::error_code error;
    // An empty path has no parent to climb to, so the working directory stands in for it. With
    // only /data present, /data/a/b is measured at /data.
    std::filesystem::path probe = folder.empty() ? std::filesystem::current_path(error) : folder;
    // A folder that is not made yet lives on the volume of its nearest existing parent.
    while (!probe.empty() && !std::filesystem::exists(probe, error) && probe.has_parent_path() &&
           probe.parent_path() != probe)
        probe = probe.parent_path();
    // Success clears the error, so codes left by the climb above do not count.
    std::filesystem::space_info space = std::filesystem::space(probe, error);
    if (error)
        return Error::Failed(fmt::format("free storage of {} unknown: {}", folder.string(), error.message()));
    // Unlike free, available leaves out blocks reserved for privileged processes.
    return static_cast<std::uint64_t>(space.available);
}

void DeviceInfo::SetFreeStorageOverride(std::optional<std::uint64_t> bytes) { Current().freeStorage = bytes; }

void DeviceInfo::Reset() { Current() = State{}; }

} // namespace android
