/*
 * Checks the two records kept of the interface, trace lines and SVG pictures, and then the table
 * of screen addresses. A picture is requested by a screen opening or closing or by MarkSettled,
 * and is written later, once tweens have ended and no Unsettled object is alive. The snapshot test
 * therefore runs as one sequence on a single dialog: each step changes its text, asks for a
 * picture under a new name and waits for that file.
 */
#include <chrono>
#include <filesystem>

#include "TestScreens.h"
#include "platform/ui/Tween.h"
#include "ui/ConfirmUI.h"
#include "ui/LoadUI.h"
#include "ui/ScreenSnapshot.h"
#include "ui/UIPath.h"

namespace {

using namespace std::chrono_literals;

class ScreenTraceAndSnapshotTest : public UiScreenTest {
protected:
    // Snapshots are switched on process-wide, so they are turned off even when a test stops early.
    ~ScreenTraceAndSnapshotTest() override { ScreenSnapshot::Disable(); }
};

TEST_F(ScreenTraceAndSnapshotTest, ScreensDialogsAndToastsAreTracedAsOneLineEach) {
    ConfirmUI* dialog = OpenAs<ConfirmUI>("LobbyUI", "ConfirmUI");
    ASSERT_NE(dialog, nullptr);
    // The texts are set before a frame passes, so the dialog's one trace line already holds them.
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
    // Other trace lines may come in between; only those starting with one of the three prefixes
    // are compared. rfind with position 0 matches at the start alone.
    std::vector<std::string> lines;
    for (const std::string& line : TraceLines())
        if (line.rfind("screen ", 0) == 0 || line.rfind("dialog", 0) == 0 || line.rfind("toast", 0) == 0)
            lines.push_back(line);
    EXPECT_EQ(lines, EXPECTED);
}

TEST_F(ScreenTraceAndSnapshotTest, TheSnapshotPicturesEachChangeOnceTheScreensHaveSettled) {
    ASSERT_TRUE(ScreenSnapshot::Enable(data / "snapshots"));
    // The picture whose name holds the text, or "" while there is none.
    const auto Picture = [&](const std::string& text) -> std::string {
        for (const auto& entry : std::filesystem::directory_iterator(data / "snapshots"))
            if (entry.path().filename().string().find(text) != std::string::npos)
                return data.Read("snapshots/" + entry.path().filename().string());
        return "";
    };
    LoadUI* loading = OpenAs<LoadUI>("LobbyUI", "LoadUI");
    ASSERT_NE(loading, nullptr);
    Step();
    // The tags are markup and must not reach the picture, which is expected to read 0.00% without
    // them.
    loading->SetLabel("正在检查更新 <b>0.00</b>%");
    ConfirmUI* dialog = OpenAs<ConfirmUI>("LobbyUI", "ConfirmUI");
    dialog->SetMessage("网络异常 & 重试");
    // The file name is matched in part, as the rest of the name is not fixed here.
    ASSERT_TRUE(StepUntil([&] { return !Picture("-opened-ConfirmUI").empty(); }, 5s));
    EXPECT_EQ(Tweens::ActiveCount(), 0u) << "pictured once its tweens are done";
    const std::string opened = Picture("-opened-ConfirmUI");
    EXPECT_NE(opened.find("<svg"), std::string::npos);
    // The ampersand must be escaped, or the SVG would not be well-formed XML.
    EXPECT_NE(opened.find("网络异常 &amp; 重试"), std::string::npos);
    EXPECT_NE(opened.find("正在检查更新 0.00%"), std::string::npos);
    EXPECT_NE(opened.find("l_01"), std::string::npos);

    {
        // A label still counting holds the picture back.
        const ScreenSnapshot::Unsettled counting;
        dialog->SetMessage("重试中");
        // Asks for a picture, but the Unsettled object declared above holds it back until this
        // block ends.
        ScreenSnapshot::MarkSettled("tap-1");
        StepFor(1s);
        EXPECT_EQ(Picture("-tap-1"), "");
    }
    // The request was kept, not dropped: the picture follows soon after the hold is gone.
    ASSERT_TRUE(StepUntil([&] { return !Picture("-tap-1").empty(); }, 1s));
    EXPECT_NE(Picture("-tap-1").find("重试中"), std::string::npos);

    {
        // An answer the screen shows it waits for, not asked for yet, holds it back past the
        // game-time bound of counts: its bound is real time.
        const ScreenSnapshot::Unsettled saving(ScreenSnapshot::Wait::Answer);
        dialog->SetMessage("正在保存");
        ScreenSnapshot::MarkSettled("answered");
        // Two seconds of game time beyond the bound would release a counting label's hold, but not
        // one that waits for an answer.
        StepFor(std::chrono::duration<double>(ScreenSnapshot::SETTLE_BOUND_SECONDS + 2));
        EXPECT_EQ(Picture("-answered"), "");
        EXPECT_TRUE(ScreenSnapshot::IsSettling()) << "a rider's next tap waits too";
        // Changed while the hold still stands, so the picture shows the answer and not the text
        // from before it.
        dialog->SetMessage("已保存");
    }
    ASSERT_TRUE(StepUntil([&] { return !Picture("-answered").empty(); }, 1s));
    EXPECT_NE(Picture("-answered").find("已保存"), std::string::npos);

    // Nothing has changed since the last picture, so the count must not move.
    const int written = ScreenSnapshot::WrittenCount();
    ScreenSnapshot::MarkSettled("tap-2");
    StepFor(1s);
    EXPECT_EQ(ScreenSnapshot::WrittenCount(), written) << "a tap that changes nothing makes no picture";

    dialog->Close();
    ASSERT_TRUE(StepUntil([&] { return !Picture("-closed-ConfirmUI").empty(); }, 5s));
    EXPECT_EQ(Picture("-closed-ConfirmUI").find("重试中"), std::string::npos);
}

TEST_F(ScreenTraceAndSnapshotTest, TheScreenTableHoldsFortyOneRowsWithTwoDistinctMarkers) {
    const std::vector<const UIViewPath*>& rows = UIPath::All();
    // The 41 rows are 30 lobby screens, 9 common ones and the 2 markers.
    ASSERT_EQ(rows.size(), 41u);
    EXPECT_TRUE(UIPath::Default.IsDefault());
    EXPECT_TRUE(UIPath::Null.IsNull());
    EXPECT_FALSE(UIPath::Default == UIPath::Null);
    int lobby = 0;
    int common = 0;
    for (const UIViewPath* row : rows) {
        // Default and Null stand for no real address and would distort the counts by branch.
        if (row->IsMarker())
            continue;
        EXPECT_FALSE(*row == UIPath::Default);
        // Adds 1 for a match and 0 otherwise.
        lobby += row->branch == "LobbyUI";
        common += row->branch == "CommonUI";
    }
    EXPECT_EQ(lobby, 30);
    EXPECT_EQ(common, 9);
    EXPECT_EQ(UIPath::CourseGroupAnimationUI, (UIViewPath{"LobbyUI", "CourseGroupAnimationUI"}));
    EXPECT_EQ(UIPath::FriendMomentItem.branch, "CommonUI");
}

} // namespace
