/*
 * Tests two per-frame behaviours of the UI, with Step driving the frames. A Graphic with its own
 * mesh is rebuilt in the frame after it is marked dirty, and the immediate GUI keeps only the
 * labels drawn during the latest frame. Peak counts its builds, and a flag turns the label off
 * between steps.
 */
#include <gtest/gtest.h>

#include "platform/ui/Graphic.h"
#include "platform/ui/ImmediateGui.h"
#include "platform/ui/UiTestScene.h"
#include "support/EngineTest.h"

namespace {

// A graphic of its own shape: a triangle whose top follows a value.
class Peak final : public Graphic {
public:
    float height = 10;
    int builds = 0;

protected:
    void OnPopulateMesh(UIMesh& mesh) override {
        ++builds;
        mesh.AddVert({0, 0, 0}, color());
        mesh.AddVert({5, height, 0}, color());
        mesh.AddVert({10, 0, 0}, color());
        mesh.AddTriangle(0, 1, 2);
    }
};

class GraphicMeshAndGuiTest : public EngineTest {
protected:
    GameObject& canvas = UiTestScene::MakeCanvas();
};

TEST_F(GraphicMeshAndGuiTest, ACustomMeshIsRebuiltOnceInTheFrameAfterItIsMarkedDirty) {
    Peak& peak = UiTestScene::MakeBox(canvas, "Peak", {10, 10}).AddComponent<Peak>();
    Step();
    EXPECT_EQ(peak.builds, 1);
    peak.height = 30;
    // Marking only notes that a rebuild is due, so two marks in a row leave builds at 1 until
    // Step, which then builds once for both.
    peak.SetVerticesDirty();
    peak.SetVerticesDirty();
    EXPECT_EQ(peak.builds, 1);
    Step();
    EXPECT_EQ(peak.builds, 2);
    // Vertex 1 is the tip, which takes its y from height at build time.
    EXPECT_FLOAT_EQ(peak.mesh().vertices[1].position.y, 30);
    EXPECT_EQ(peak.mesh().TriangleCount(), 1);
    Step();
    EXPECT_EQ(peak.builds, 2);
}

TEST_F(GraphicMeshAndGuiTest, TheGuiPassKeepsWhatItsListenersDrewInTheLastFrame) {
    bool isShown = true;
    Subscription drawer = ImmediateGui::OnGui().Subscribe([&] {
        if (isShown)
            ImmediateGui::Label({20, 1010, 200, 60}, "3.2.2 Build 52 ", GuiStyle{});
    });
    Step();
    ASSERT_EQ(ImmediateGui::Labels().size(), 1u);
    EXPECT_EQ(ImmediateGui::Labels()[0].text, "3.2.2 Build 52 ");
    isShown = false;
    Step();
    EXPECT_TRUE(ImmediateGui::Labels().empty());
}

} // namespace
