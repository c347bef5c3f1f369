#include <chrono>
#include <filesystem>

#include "TestScreens.h"
#include "ui/ConfirmUI.h"
#include "ui/LoadUI.h"
#include "ui/ScreenSnapshot.h"
#include "ui/UIPath.h"

namespace {

using namespace std::chrono_literals;

class ScreenTraceAndSnapshotTest : public UiScreenTest {
protected:
    ~ScreenTraceAndSnapshotTest() override { ScreenSnapshot::Disable(); }
};

TEST_F(ScreenTraceAndSnapshotTest, ScreensDialogsAndToastsAreTracedAsOneLineEach) {
    ConfirmUI* dialog = OpenAs<ConfirmUI>("LobbyUI", "ConfirmUI");
    ASSERT_NE(dialog, nullptr);
    dialog->SetTitle("提示").SetMessage("确定退出？").SetLeft(true, nullptr, "取消").SetRight(true, nullptr, "退出");
    root().Prompt("已保存", 0.5f);
    StepFor(1s);
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
    Step();
    // The dialog line comes in its first frame, the toast's template a frame after its request.
    const std::vector<std::string> EXPECTED = {"screen opened: LobbyUI/ConfirmUI",
                                               "dialog: 提示 | 确定退出？ [取消] [退出]",
                                               "screen opened: CommonUI/Prompt",
                                               "toast: 已保存",
                                               "screen closed: Prompt",
                                               "screen closed: ConfirmUI"};
    std::vector<std::string> lines;
    for (const std::string& line : TraceLines())
        if (line.rfind("screen ", 0) == 0 || line.rfind("dialog", 0) == 0 || line.rfind("toast", 0) == 0)
            lines.push_back(line);
    EXPECT_EQ(lines, EXPECTED);
}

TEST_F(ScreenTraceAndSnapshotTest, TheSnapshotWritesOnePicturePerChangeWithTextsAndSprites) {
    ASSERT_TRUE(ScreenSnapshot::Enable(data / "snapshots"));
    int before = ScreenSnapshot::WrittenCount();
    LoadUI* loading = OpenAs<LoadUI>("LobbyUI", "LoadUI");
    ASSERT_NE(loading, nullptr);
    Step();
    loading->SetLabel("正在检查更新 <b>0.00</b>%");
    ConfirmUI* dialog = OpenAs<ConfirmUI>("LobbyUI", "ConfirmUI");
    dialog->SetMessage("网络异常 & 重试");
    Step();
    dialog->Close();
    Step(2); // Destroyed at the end of one frame, drawn at the end of the next.
    EXPECT_EQ(ScreenSnapshot::WrittenCount() - before, 3);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(data / "snapshots"))
        files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].string(),
              std::to_string(before + 1).insert(0, 4 - std::to_string(before + 1).size(), '0') + "-opened-LoadUI.svg");
    std::string second = data.Read("snapshots/" + files[1].string());
    EXPECT_NE(second.find("<svg"), std::string::npos);
    EXPECT_NE(second.find("网络异常 &amp; 重试"), std::string::npos);
    EXPECT_NE(second.find("正在检查更新 0.00%"), std::string::npos);
    EXPECT_NE(second.find("l_01"), std::string::npos);
    std::string third = data.Read("snapshots/" + files[2].string());
    EXPECT_EQ(third.find("网络异常"), std::string::npos);
}

TEST_F(ScreenTraceAndSnapshotTest, TheScreenTableHoldsFortyOneRowsWithTwoDistinctMarkers) {
    const std::vector<const UIViewPath*>& rows = UIPath::All();
    ASSERT_EQ(rows.size(), 41u);
    EXPECT_TRUE(UIPath::Default.IsDefault());
    EXPECT_TRUE(UIPath::Null.IsNull());
    EXPECT_FALSE(UIPath::Default == UIPath::Null);
    int lobby = 0;
    int common = 0;
    for (const UIViewPath* row : rows) {
        if (row->IsMarker())
            continue;
        EXPECT_FALSE(*row == UIPath::Default);
        lobby += row->branch == "LobbyUI";
        common += row->branch == "CommonUI";
    }
    EXPECT_EQ(lobby, 30);
    EXPECT_EQ(common, 9);
    EXPECT_EQ(UIPath::CourseGroupAnimationUI, (UIViewPath{"LobbyUI", "CourseGroupAnimationUI"}));
    EXPECT_EQ(UIPath::FriendMomentItem.branch, "CommonUI");
}

} // namespace
