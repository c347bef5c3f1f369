#include <string>
#include <vector>

#include "FriendScreensTest.h"
#include "ui/ScreenSnapshot.h"

namespace {

class FriendScreenSnapshotTest : public FriendScreensTest {};

// The feed and the friend list as a person would look at them: the tabs, the authors, the
// moment texts, the friends' names and levels are in the picture.
TEST_F(FriendScreenSnapshotTest, TheFeedAndTheFriendListArePicturesWithReadableRows) {
    Load();
    OpenFriends();
    struct Case {
        const char* tab;
        const char* file;
        std::vector<std::string> shown;
    };
    const Case CASES[] = {
        {"tgl_moment", "feed.svg", {">好友动态<", ">我的动态<", ">晨风<", ">山岚<", ">晋级赛升到B级，排名第2<", ">3<"}},
        {"tgl_manage", "friends.svg", {">好友列表<", ">晨风<", ">山岚<", ">Lin<", ">LV 15<"}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.tab);
        ASSERT_TRUE(ShowTab(c.tab));
        StepFor(std::chrono::seconds(1));
        ASSERT_TRUE(ScreenSnapshot::Write(data.Path() / c.file, FRIENDS));
        const std::string picture = data.Read(c.file);
        EXPECT_NE(picture.find("<svg"), std::string::npos);
        for (const std::string& text : c.shown)
            EXPECT_NE(picture.find(text), std::string::npos) << c.file << " lacks " << text;
    }
}

} // namespace
