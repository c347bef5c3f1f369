/*
 * These tests ask for the free storage and the network kind of the device. Both can be set for a
 * run through static functions, so the values are shared by the whole process and outlast a single
 * test. Without an override the storage is measured on the volume of the given folder.
 */
#include "platform/android/DeviceInfo.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace {

class DeviceInfoTest : public ::testing::Test {
protected:
    // Resets the shared values after each test; otherwise an override or network kind set in one
    // test would change the results of the next.
    ~DeviceInfoTest() override { android::DeviceInfo::Reset(); }
    TempDir folder;
};

TEST_F(DeviceInfoTest, MeasuresTheFreeStorageOfAFolderVolumeAlsoBeforeTheFolderExists) {
    Result<std::uint64_t> existing = android::DeviceInfo::FreeStorageBytes(folder.Path());
    ASSERT_TRUE(existing);
    EXPECT_GT(*existing, 0u);
    // Neither "AssetBundles" nor "deep" exists yet. The query must still find the volume, because
    // the space is of interest before the folders are made.
    Result<std::uint64_t> notYetMade = android::DeviceInfo::FreeStorageBytes(folder / "AssetBundles/deep");
    ASSERT_TRUE(notYetMade);
    EXPECT_GT(*notYetMade, 0u);
}

TEST_F(DeviceInfoTest, AnswersTheStorageOverrideOfTheRun) {
    android::DeviceInfo::SetFreeStorageOverride(1024);
    Result<std::uint64_t> free = android::DeviceInfo::FreeStorageBytes(folder.Path());
    ASSERT_TRUE(free);
    EXPECT_EQ(*free, 1024u);
    // An empty optional withdraws the override, and the next query measures the real volume again.
    android::DeviceInfo::SetFreeStorageOverride(std::nullopt);
    EXPECT_NE(*android::DeviceInfo::FreeStorageBytes(folder.Path()), 1024u);
}

TEST_F(DeviceInfoTest, KeepsTheNetworkKindSetForTheRun) {
    // The local network is the starting value, and also what Reset brings back further down.
    EXPECT_EQ(android::DeviceInfo::Reachability(), android::NetworkReachability::ReachableViaLocalAreaNetwork);
    android::DeviceInfo::SetReachability(android::NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(android::DeviceInfo::Reachability(), android::NetworkReachability::ReachableViaCarrierDataNetwork);

    android::DeviceInfo::Reset();
    EXPECT_EQ(android::DeviceInfo::Reachability(), android::NetworkReachability::ReachableViaLocalAreaNetwork);
}

} // namespace
