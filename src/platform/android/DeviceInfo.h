#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/Result.h"

namespace android {

// How the device reaches the internet.
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// What the Android side measures for the application: its network, its free storage and its
// battery, all settable for a run. Processor and graphics facts are in platform/core/SystemInfo.h.
class DeviceInfo {
public:
    static NetworkReachability Reachability();
    static void SetReachability(NetworkReachability value);

    // Bytes free for this application on the volume that holds the folder (or its nearest
    // existing parent). An override set for the run answers instead of the volume.
    static Result<std::uint64_t> FreeStorageBytes(const std::filesystem::path& folder);
    static void SetFreeStorageOverride(std::optional<std::uint64_t> bytes);

    // The battery's charge, 0 to 1, and whether it is charging.
    static float BatteryLevel();
    static bool IsCharging();
    static void SetBattery(float level, bool isCharging);

    // Back to the local network, no storage override and a full battery off the charger.
    static void Reset();
};

} // namespace android
