/*
 * Checks how ViewTapPaths::Nearest picks, from a list of known paths, those closest to a wanted
 * one. Misspelt paths are looked up in a fixed list first; then come repeats, the wanted path
 * itself, an empty list and a word unlike any path.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/ViewTapPaths.h"

namespace {

// The home screen's bottom row as docs/tap-paths.md lists it.
const std::vector<std::string> HOME = {
    "HomeUI/bottomUI/course",  "HomeUI/bottomUI/competition", "HomeUI/bottomUI/training",
    "HomeUI/bottomUI/equip",   "HomeUI/bottomUI/career",      "HomeUI/bottomUI/ranking",
    "HomeUI/bottomUI/friends", "HomeUI/bottomUI/setting",     "HomeUI/top/quit",
};

TEST(ViewTapPathsNearestTest, NamesTheFewPathsNearestByEditDistanceNearestFirst) {
    struct NearestCase {
        const char* wanted;
        std::size_t count;
        std::vector<std::string> nearest;
    };
    // For "care" the last parts decide: career is 2 edits away, course 3 and equip 5, which gives
    // the expected order.
    const NearestCase NEAREST_CASES[] = {
        {"HomeUI/bottomUI/setings", 1, {"HomeUI/bottomUI/setting"}},
        {"HomeUi/bottomUI/course", 1, {"HomeUI/bottomUI/course"}},
        // training and career are as near: they keep the list's order.
        {"HomeUI/bottomUI/friend",
         3,
         {"HomeUI/bottomUI/friends", "HomeUI/bottomUI/training", "HomeUI/bottomUI/career"}},
        {"HomeUI/bottomUI/care", 3, {"HomeUI/bottomUI/career", "HomeUI/bottomUI/course", "HomeUI/bottomUI/equip"}},
        {"HomeUI/top/quitt", 1, {"HomeUI/top/quit"}},
    };
    for (const NearestCase& c : NEAREST_CASES) {
        SCOPED_TRACE(c.wanted);
        EXPECT_EQ(ViewTapPaths::Nearest(HOME, c.wanted, c.count), c.nearest);
    }
}

TEST(ViewTapPathsNearestTest, LeavesOutThePathItselfAndRepeatsAndStopsAtTheCount) {
    // Five are asked for but two remain: "A/b" is the wanted path, and the second "A/bc" is a
    // repeat.
    const std::vector<std::string> nearest = ViewTapPaths::Nearest({"A/b", "A/b", "A/bc", "A/bc", "A/bcd"}, "A/b", 5);
    EXPECT_EQ(nearest, (std::vector<std::string>{"A/bc", "A/bcd"}));
    EXPECT_TRUE(ViewTapPaths::Nearest({}, "A/b", 3).empty());
    // Nothing in the list resembles "x", yet four paths come back, so there is no distance beyond
    // which a path is dropped.
    EXPECT_EQ(ViewTapPaths::Nearest(HOME, "x", 4).size(), 4u);
}

} // namespace
