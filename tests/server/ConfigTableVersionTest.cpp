/*
 * Pins down when a table's version number moves: a change to the stored records gives a new one,
 * while look-ups and refused operations keep it.
 */
#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "server/ConfigTable.h"

namespace {

using Table = Configs::ConfigTable<std::string, int>;

TEST(ConfigTableVersionTest, EveryChangeButNoLookUpGivesANewVersion) {
    Table table;
    std::uint64_t seen = table.Version();
    // Stores the version it has just compared, so each call reports only on what happened since
    // the call before.
    auto changes = [&] {
        const bool changed = table.Version() != seen;
        seen = table.Version();
        return changed;
    };
    ASSERT_NE(table.Add("a", std::make_unique<int>(1)), nullptr);
    EXPECT_TRUE(changes()) << "an add";
    EXPECT_EQ(table.Add("a", std::make_unique<int>(2)), nullptr);
    EXPECT_FALSE(changes()) << "a refused add keeps the records";
    EXPECT_NE(table.Find("a"), nullptr);
    EXPECT_FALSE(changes()) << "a look-up";
    EXPECT_FALSE(table.Remove("b"));
    EXPECT_FALSE(changes()) << "removing a missing key";
    EXPECT_TRUE(table.Remove("a"));
    EXPECT_TRUE(changes()) << "a removal";
    // The table is already empty here, and clearing it still counts as a change.
    table.Clear();
    EXPECT_TRUE(changes()) << "a clear";
}

TEST(ConfigTableVersionTest, TwoTablesNeverShareAVersion) {
    Table first;
    Table second;
    EXPECT_NE(first.Version(), second.Version());
    // Each table gets one identical add, so counters kept per table from a common start would end
    // equal here.
    ASSERT_NE(second.Add("a", std::make_unique<int>(1)), nullptr);
    ASSERT_NE(first.Add("a", std::make_unique<int>(1)), nullptr);
    EXPECT_NE(first.Version(), second.Version());
}

} // namespace
