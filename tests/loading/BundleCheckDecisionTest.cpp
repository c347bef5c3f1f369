/*
 * Runs BundleCheck::Decide over a table of device states and compares each answer with the
 * expected decision. All inputs are plain arguments, so no check object, server or real disk is
 * involved. The rows pin the order of the rules: free space first, then whether there is anything
 * to download, then the kind of network.
 */
#include <optional>

#include <gtest/gtest.h>

#include "loading/BundleCheck.h"

namespace {

using android::NetworkReachability;
using Decision = BundleCheck::Decision;

TEST(BundleCheckDecisionTest, TheFreeSpaceGuardComesFirstThenTheNetworkKind) {
    constexpr std::uint64_t MIB = 1024 * 1024;
    struct Case {
        const char* what;
        std::optional<std::uint64_t> freeSpace; // none: not measured
        std::uint64_t missing;
        bool hasUpdates;
        NetworkReachability network;
        Decision expected;
    };
    // The guard wants more than 10 MiB left after the downloads: 15 MiB free less 5 MiB missing
    // leaves exactly 10 and is refused, one byte more passes. With 1 MiB free and 5 MiB missing an
    // unsigned subtraction would wrap to a huge number, so that row also guards the arithmetic. A
    // free space that was not measured skips the guard.
    const Case CASES[] = {
        {"all valid, plenty of room", 100 * MIB, 0, false, NetworkReachability::ReachableViaLocalAreaNetwork,
         Decision::Install},
        {"all valid on mobile data", 100 * MIB, 0, false, NetworkReachability::ReachableViaCarrierDataNetwork,
         Decision::Install},
        {"updates on a local network", 100 * MIB, 5 * MIB, true, NetworkReachability::ReachableViaLocalAreaNetwork,
         Decision::Download},
        {"updates without any network", 100 * MIB, 5 * MIB, true, NetworkReachability::NotReachable,
         Decision::Download},
        {"updates on mobile data", 100 * MIB, 5 * MIB, true, NetworkReachability::ReachableViaCarrierDataNetwork,
         Decision::AskMobileData},
        {"exactly 10 MiB left after the downloads", 15 * MIB, 5 * MIB, true,
         NetworkReachability::ReachableViaLocalAreaNetwork, Decision::NoSpace},
        {"one byte more than 10 MiB left", 15 * MIB + 1, 5 * MIB, true,
         NetworkReachability::ReachableViaLocalAreaNetwork, Decision::Download},
        {"downloads larger than the free space", 1 * MIB, 5 * MIB, true,
         NetworkReachability::ReachableViaCarrierDataNetwork, Decision::NoSpace},
        {"a nearly full device with nothing to download", 10 * MIB, 0, false,
         NetworkReachability::ReachableViaLocalAreaNetwork, Decision::NoSpace},
        {"free space not measured, nothing to download", std::nullopt, 0, false,
         NetworkReachability::ReachableViaLocalAreaNetwork, Decision::Install},
        {"free space not measured, updates", std::nullopt, 5 * MIB, true,
         NetworkReachability::ReachableViaLocalAreaNetwork, Decision::Download},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BundleCheck::Decide(c.freeSpace, c.missing, c.hasUpdates, c.network), c.expected);
    }
}

} // namespace
