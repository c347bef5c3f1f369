#pragma once

#include "platform/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace android {

// How the device reaches the internet.
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// What the device says about itself. The hardware figures are fixed for a run: the defaults
// describe an ordinary phone, and a test or the command line may set others.
class DeviceInfo {
public:
    struct Profile {
        int processorCount = 8;
        int processorFrequencyMHz = 2400;
        int systemMemoryMB = 8192;
        int graphicsMemoryMB = 2048;
        std::string graphicsDeviceName = "Adreno (TM) 650";
        std::string deviceModel = "Linux simulated device";
        std::string operatingSystem = "Android OS 12 / API-31";
    };

    static const Profile& GetProfile();
    static void SetProfile(Profile profile);

    static NetworkReachability Reachability();
    static void SetReachability(NetworkReachability value);

    // Bytes free for this application on the volume that holds the folder (or its nearest
    // existing parent). An override set for the run answers instead of the volume.
    static Result<std::uint64_t> FreeStorageBytes(const std::filesystem::path& folder);
    static void SetFreeStorageOverride(std::optional<std::uint64_t> bytes);

    // Back to the defaults above, local network, no storage override.
    static void Reset();
};

} // namespace android
