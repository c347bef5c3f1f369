/*
 * Checks that a new height and weight set on the account reach the partner host as a pair of whole
 * numbers.
 */
#include <gtest/gtest.h>

#include "DeviceTest.h"
#include "server/AccountManager.h"

namespace {

class FitnessDeviceRoleUpdateTest : public DeviceTest {};

TEST_F(FitnessDeviceRoleUpdateTest, SendsTheRidersBodyToTheHostOnEveryRoleUpdate) {
    StartFacade();
    AccountManager& accounts = AccountManager::Initialize();
    RoleInfo role;
    role.userId = 42;
    role.height = "170";
    role.weight = "60";
    accounts.current = role;
    accounts.SetBody("180", "75");
    // One SetBody call leads to two updates: the height goes out first with 0 as the weight, then
    // both values together.
    const std::vector<std::pair<int, int>> expected = {{180, 0}, {180, 75}};
    EXPECT_EQ(Android().Host().BodyInfosSet(), expected);

    accounts.SetBody("175cm", "70.5");
    // The text is read up to the first character that does not fit a whole number, so "175cm"
    // gives 175 and "70.5" gives 70.
    EXPECT_EQ(Android().Host().BodyInfo(), std::make_pair(175, 70));
}

} // namespace
