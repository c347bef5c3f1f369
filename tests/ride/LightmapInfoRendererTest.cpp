/*
 * Checks what the ready notice does to objects that carry lightmap data. Each test installs
 * lightmaps in the shared LightmapSettings, sets up a LightmapInfo by hand and then calls the
 * static Ready. The fixture's destructor clears the settings again, since they would outlast the
 * test.
 */
#include <gtest/gtest.h>

#include "platform/render/MeshRenderer.h"
#include "ride/LightmapInfo.h"
#include "ride/LightmapSettings.h"
#include "support/EngineTest.h"

namespace {

class LightmapInfoRendererTest : public EngineTest {
protected:
    ~LightmapInfoRendererTest() override { LightmapSettings::Clear(); }
};

TEST_F(LightmapInfoRendererTest, TheReadyNoticePointsTheObjectsRendererAtItsInstalledLightmap) {
    struct Case {
        const char* what;
        int index;
        int shown;
    };
    // Two lightmaps are installed below, so index 1 is shown as it is, while 5 has no lightmap and
    // reaches the renderer as -1.
    const Case CASES[] = {{"installed", 1, 1}, {"past the installed ones", 5, -1}, {"not lightmapped", -1, -1}};
    LightmapSettings::Install({{}, {}}, LightmapsMode::NonDirectional, {});
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        GameObject& object = GameObject::Create("lit");
        MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
        LightmapInfo& lit = object.AddComponent<LightmapInfo>();
        lit.lightmapIndex = c.index;
        lit.lightmapScale = {0.5f, 0.25f};
        lit.lightmapOffset = {0.5f, 0};
        LightmapInfo::Ready();
        EXPECT_EQ(renderer.settings.lightmapIndex, c.shown);
        // Scale fills x and y, offset fills z and w, whatever the index was.
        EXPECT_EQ(renderer.settings.lightmapScaleOffset, (Vector4{0.5f, 0.25f, 0.5f, 0}));
    }
}

TEST_F(LightmapInfoRendererTest, AnObjectWithoutARendererOnlyRecordsTheIndex) {
    LightmapSettings::Install({{}}, LightmapsMode::NonDirectional, {});
    LightmapInfo& lit = AddObjectWith<LightmapInfo>("unlit");
    lit.lightmapIndex = 0;
    LightmapInfo::Ready();
    EXPECT_TRUE(lit.IsApplied());
    EXPECT_EQ(lit.AppliedIndex(), 0);
}

} // namespace
