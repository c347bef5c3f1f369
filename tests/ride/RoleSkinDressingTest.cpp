/*
 * Dresses figures end to end, from suit ids through bundle loads to the single skinned mesh merged
 * onto the figure's skeleton, and counts the bundles in use to prove that loads are given back. A
 * test usually packs the assets, makes a figure, picks a skeleton with SetBone and then calls
 * SetSuit, whose callback may arrive frames later. That is why the waits step the engine up to a
 * time limit instead of checking at once.
 */
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "FigureTest.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTemplate.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "ride/RoleAnimation.h"
#include "ride/RoleBone.h"
#include "ride/RoleResource.h"
#include "server/ConfigManager.h"
#include "ui/UIViewRoot.h"

namespace {

using namespace std::chrono_literals;

class RoleSkinDressingTest : public FigureTest {
protected:
    // Dresses the figure and waits for its callback.
    bool Dress(RoleSkin& skin, bool shared, std::vector<std::string> suits) {
        bool isDressed = false;
        skin.SetSuit(
            shared, [&] { isDressed = true; }, std::move(suits));
        return StepUntil([&] { return isDressed; }, 2s);
    }
    // The merged renderer sits on the skeleton object itself, so the result is null before a
    // skeleton exists or while it carries no such renderer.
    static SkinnedMeshRenderer* Merged(const RoleSkin& skin) {
        return skin.Skeleton() ? skin.Skeleton()->GetComponent<SkinnedMeshRenderer>() : nullptr;
    }
    static std::vector<std::string> MaterialNames(const SkinnedMeshRenderer& renderer) {
        std::vector<std::string> names;
        for (const auto& material : renderer.sharedMaterials)
            names.push_back(material ? material->name : "(none)");
        return names;
    }
    static std::vector<std::string> BoneNames(const SkinnedMeshRenderer& renderer) {
        std::vector<std::string> names;
        for (const Ref<GameObject>& bone : renderer.bones)
            names.push_back(bone ? bone->name() : "(none)");
        return names;
    }
    // Counts indices, three to a triangle, so 36 stands for twelve triangles. The renderer must
    // already have a mesh.
    static std::vector<std::size_t> SubMeshSizes(const SkinnedMeshRenderer& renderer) {
        std::vector<std::size_t> sizes;
        for (const std::vector<int>& sub : renderer.sharedMesh->subMeshes)
            sizes.push_back(sub.size());
        return sizes;
    }
};

TEST_F(RoleSkinDressingTest, ATwoPieceSuitWithABikeMergesOneSubMeshPerRendererOnEitherSkeleton) {
    // The female suit of two parts is made here; the male one ships.
    ConfigManager::Instance()->getEquipConfig("11103")->combine = "11101,11102";
    Pack();
    struct Case {
        const char* what;
        bool isMale;
        bool shared;
        std::vector<std::string> suits;
        std::vector<std::size_t> subMeshes;
        std::vector<std::string> materials;
        std::vector<std::string> bones;
        const char* skeleton;
    };
    // Expected in merge order with repeats kept: Spine stands four times among these eleven names.
    const std::vector<std::string> maleBones = {"Hips",  "Spine", "Spine",    "Head",       "Hips",     "Spine",
                                                "Spine", "Head",  "BikeRoot", "FrontWheel", "RearWheel"};
    const std::vector<std::string> femaleBones = {"Hips",  "Spine",    "Spine",      "Hips",     "Spine",
                                                  "Spine", "BikeRoot", "FrontWheel", "RearWheel"};
    // The sub-mesh and material lists run in parallel. In the first case 1501 gives 36 and 36 with
    // male_01_body and 1, 1502 gives 36 and 36 with male_01_body and 2, and the bike 1101 gives
    // 108 with 1.
    const Case CASES[] = {
        {"male, own loads",
         true,
         false,
         {"1503", "1101"},
         {36, 36, 36, 36, 108},
         {"male_01_body", "1", "male_01_body", "2", "1"},
         maleBones,
         "bone_male"},
        {"female, own loads",
         false,
         false,
         {"11103", "1102"},
         {36, 72, 36, 72, 108},
         {"female_01_body", "1", "female_01_body", "2", "2"},
         femaleBones,
         "bone_female"},
        {"male, from the preloaded store",
         true,
         true,
         {"1503", "1101"},
         {36, 36, 36, 36, 108},
         {"male_01_body", "1", "male_01_body", "2", "1"},
         maleBones,
         "bone_male"},
    };
    // The callback passes a count of finished loads, so the sum reaches queued when each has
    // answered. The last case reads from this store and needs it filled before the loop starts.
    int preloaded = 0;
    const int queued = RoleResource::Instance()->PreLoad({"1503", "1101"}, [&](int done) { preloaded += done; });
    ASSERT_TRUE(StepUntil([&] { return preloaded == queued; }, 2s));
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        RoleSkin& skin = MakeFigure(c.what);
        skin.SetBone(c.isMale);
        ASSERT_TRUE(Dress(skin, c.shared, c.suits));
        SkinnedMeshRenderer* renderer = Merged(skin);
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(skin.Skeleton()->name(), c.skeleton);
        EXPECT_EQ(SubMeshSizes(*renderer), c.subMeshes);
        EXPECT_EQ(MaterialNames(*renderer), c.materials);
        EXPECT_EQ(BoneNames(*renderer), c.bones);
        for (const Ref<GameObject>& bone : renderer->bones)
            EXPECT_TRUE(bone && bone->IsChildOf(*skin.Skeleton())) << "bones are the skeleton's own";
        // Own loads hold one task per template: 1501 and 1502 share template 1500 and the bike
        // uses 1100, which makes two. A figure dressed from the store holds none itself.
        EXPECT_EQ(skin.HeldTaskCount(), c.shared ? 0u : 2u);
    }
}

TEST_F(RoleSkinDressingTest, ReDressingReturnsTheFormerSuitsLoadsOnlyOnceTheNewSuitIsOnAndNothingStaysInUse) {
    Pack();
    RoleSkin& skin = MakeFigure("rider");
    skin.SetBone(true);
    ASSERT_TRUE(Dress(skin, false, {"1503"}));
    // One use, although the suit has two parts, because both come from the same template.
    EXPECT_EQ(UseCount("avatar/prefab/1500"), 1);
    // The call is not waited for, so the check after one step looks at the figure while the change
    // is still under way.
    skin.SetSuit(false, {}, {"1101"});
    Step();
    EXPECT_EQ(UseCount("avatar/prefab/1500"), 1) << "the old suit is worn until the new one is on";
    ASSERT_TRUE(
        StepUntil([&] { return UseCount("avatar/prefab/1100") == 1 && UseCount("avatar/prefab/1500") == 0; }, 2s));
    EXPECT_EQ(SubMeshSizes(*Merged(skin)), (std::vector<std::size_t>{108}));

    Object::Destroy(skin.gameObject());
    ASSERT_TRUE(StepUntil([&] { return AvatarBundlesInUse() == 0; }, 2s));
}

TEST_F(RoleSkinDressingTest, AFigureDestroyedBeforeItsLoadsAnswerGivesThemBackAtOnce) {
    Pack();
    RoleSkin& skin = MakeFigure("gone");
    skin.SetBone(false);
    bool isCalled = false;
    skin.SetSuit(false, [&] { isCalled = true; }, {"11101", "1101"});
    // No frame passes between the request and the destruction, so the figure goes while its loads
    // are still unanswered.
    Object::Destroy(skin.gameObject());
    Step();
    ResourcesLoader& loader = *ResourcesLoader::Instance();
    // Both queues are drained first so that a late answer has had its chance to take a bundle or
    // call back; checking earlier could pass too soon.
    ASSERT_TRUE(StepUntil([&] { return loader.Tasks().WaitingCount() == 0 && loader.Tasks().ReadyCount() == 0; }, 2s));
    Step();
    EXPECT_EQ(AvatarBundlesInUse(), 0);
    EXPECT_FALSE(isCalled);
}

TEST_F(RoleSkinDressingTest, WhatCannotBeShownGetsTheStandInWithOneLogLine) {
    // 4101 has a record but no template; 9991's template names vertices it does not have.
    AddEquipment(R"([{"mark": "4101", "category": 4, "mat": 1, "combine": ""},
                     {"mark": "9991", "category": 4, "mat": 1, "combine": ""},
                     {"mark": "../../x1", "category": 4, "mat": 1, "combine": ""},
                     {"mark": "1599", "category": 5, "mat": 1, "combine": "1501,../../x1"}])");
    // The id 9991 maps to template 9990 because the last digit is replaced by zero. Its mesh has
    // three vertices, so the index 7 points past the end.
    AddAsset("Avatar/prefab/9990.prefab", R"({"name": "9990", "children": [{"name": "Broken",
        "skinnedMeshRenderer": {"mesh": {"vertices": [[0,0,0],[1,0,0],[0,1,0]], "subMeshes": [[0,1,7]]},
        "materials": ["0"], "bones": ["Hips"]}}]})");
    Pack();
    struct Case {
        const char* what;
        std::vector<std::string> suits;
        std::vector<std::size_t> subMeshes;
        int logLines; // the unusable template adds its own line
    };
    const Case CASES[] = {
        {"template missing from the bundles", {"4101"}, {36}, 1},
        {"mesh with an index past its vertices", {"9991"}, {36}, 2},
        {"outfit id that names nothing", {"777777"}, {36}, 1},
        {"outfit id that is no number", {"../../x1"}, {36}, 2},
        {"a suit naming an id that is no number keeps its good part", {"1599"}, {36, 36}, 1},
        {"a missing part beside a good one", {"4101", "1101"}, {36, 108}, 1},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        LogCapture lines;
        RoleSkin& skin = MakeFigure(c.what);
        skin.SetBone(true);
        ASSERT_TRUE(Dress(skin, false, c.suits));
        ASSERT_NE(Merged(skin), nullptr);
        EXPECT_EQ(SubMeshSizes(*Merged(skin)), c.subMeshes);
        EXPECT_EQ(static_cast<int>(lines.Lines().size()), c.logLines);
        // In that case the bad id is dropped while the suit is expanded and a real part remains,
        // so no default part is logged.
        if (c.what != std::string("a suit naming an id that is no number keeps its good part")) {
            EXPECT_EQ(lines.CountContaining("the default part stands in"), 1);
            EXPECT_EQ(MaterialNames(*Merged(skin)).front(), "male_01_body");
        }
        for (const std::string& line : lines.Lines())
            EXPECT_EQ(line.find("../"), std::string::npos) << "an id that is no number is not logged: " << line;
    }
    EXPECT_EQ(RoleResource::ExpandSuit({"1599"}), (std::vector<std::string>{"1501"}));
}

TEST_F(RoleSkinDressingTest, ATryOnWithoutBundlesStillCompletesSoTheBusyPanelCloses) {
    ResourcesLoader::Initialize(); // no bundle manifest in the data folder
    RoleSkin& skin = MakeFigure("home");
    skin.SetBone(true);
    bool isDressed = false;
    skin.SetSuit(false, [&] { isDressed = true; }, {"1101"});
    // Checked without a step: with nothing to load from, the callback has to run inside SetSuit
    // itself.
    EXPECT_TRUE(isDressed);
    EXPECT_EQ(skin.Skeleton()->name(), RoleSkin::EMPTY_SKELETON);
    EXPECT_EQ(log.CountContaining("left out"), 1);
}

TEST_F(RoleSkinDressingTest, WheelEffectsShowOnlyWithTheirMaterialsWhileHDRIsWanted) {
    Pack();
    RoleSkin& skin = MakeFigure("effects");
    skin.SetBone(true);
    // The component belongs to the skeleton, so it can be fetched before any suit is on and stays
    // valid through both dressings, which change the suit but not the skeleton.
    RoleBone* bone = skin.Skeleton()->GetComponent<RoleBone>();
    ASSERT_NE(bone, nullptr);
    ASSERT_TRUE(bone->qianlun && bone->houlun);
    ASSERT_TRUE(Dress(skin, false, {"3101", "1101"}));
    EXPECT_TRUE(bone->avaliable);
    ASSERT_EQ(bone->qianlun->sharedMaterials.size(), 1u);
    EXPECT_EQ(bone->qianlun->sharedMaterials[0]->name, "3101");
    EXPECT_FALSE(bone->qianlun->gameObject().activeSelf()) << "no screen root: no HDR";

    UIViewRoot::onHDRChanged.Raise(true);
    EXPECT_TRUE(bone->qianlun->gameObject().activeSelf());
    EXPECT_TRUE(bone->houlun->gameObject().activeSelf());
    UIViewRoot::onHDRChanged.Raise(false);
    EXPECT_FALSE(bone->houlun->gameObject().activeSelf());

    // Dressing again without 3101 must clear the flag, or the next HDR notice would show wheel
    // effects the suit no longer has.
    ASSERT_TRUE(Dress(skin, false, {"1101"}));
    EXPECT_FALSE(bone->avaliable);
    UIViewRoot::onHDRChanged.Raise(true);
    EXPECT_FALSE(bone->qianlun->gameObject().activeSelf()) << "no effect materials: never shown";
}

TEST_F(RoleSkinDressingTest, ASecondSkeletonReplacesTheFirstWithItsOwnAnimation) {
    Pack();
    RoleSkin& skin = MakeFigure("switch");
    skin.SetBone(true);
    // These references turn false when their object is destroyed, which lets the test see the old
    // skeleton and its animation go.
    Ref<GameObject> first(skin.Skeleton());
    Ref<RoleAnimation> firstAnim(skin.Anim());
    ASSERT_TRUE(first && firstAnim);
    skin.SetBone(false);
    // The new skeleton is in place as soon as SetBone returns, while the old one may live until
    // the frame's end, so the child count is taken after the step.
    ASSERT_NE(skin.Skeleton(), nullptr);
    EXPECT_EQ(skin.Skeleton()->name(), "bone_female");
    ASSERT_NE(skin.Anim(), nullptr);
    EXPECT_EQ(&skin.Anim()->gameObject(), skin.Skeleton());
    Step();
    EXPECT_FALSE(first) << "the old skeleton is gone by the end of the frame";
    EXPECT_FALSE(firstAnim);
    EXPECT_EQ(skin.gameObject().ChildCount(), 1u);
}

TEST_F(RoleSkinDressingTest, EveryShippedFigureTemplateReadsWithItsMeshesWhole) {
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(assets / "Avatar" / "prefab")) {
        if (entry.path().extension() != ".prefab")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream file(entry.path());
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        Result<RenderTemplate> figure = RenderTemplate::Read(nlohmann::json::parse(text));
        ASSERT_TRUE(figure) << figure.error().message;
        EXPECT_FALSE(figure->Root().name.empty());
        ++read;
    }
    // A lower bound, so templates can be added freely, yet a folder with no templates in it cannot
    // pass.
    EXPECT_GE(read, 7); // both skeletons and the five part templates
}

} // namespace
