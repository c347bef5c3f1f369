#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/Result.h"

namespace android {

// How the device reaches the internet.
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// What the Android side measures for the application: its network and its free storage, both
// settable for a run. Processor and graphics facts are in platform/core/SystemInfo.h.
class DeviceInfo {
public:
    static NetworkReachability Reachability();
    static void SetReachability(NetworkReachability value);

    // Bytes free for this application on the volume that holds the folder (or its nearest
    // existing parent). An override set for the run answers instead of the volume.
    static Result<std::uint64_t> FreeStorageBytes(const std::filesystem::path& folder);
    static void SetFreeStorageOverride(std::optional<std::uint64_t> bytes);

    // Back to the local network and no storage override.
    static void Reset();
};

} // namespace android
