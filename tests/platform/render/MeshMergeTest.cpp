/*
 * Checks how meshes are merged and read, and how a template made from JSON becomes game objects
 * with bones. Merging turns each piece into one sub-mesh and shifts its vertex and bone indices,
 * so they stay right in the joined arrays. Reading refuses data whose indices or shapes don't fit,
 * so later steps needn't meet it. The template tests need the engine fixture because they create
 * objects.
 */
#include <gtest/gtest.h>

#include "platform/render/Mesh.h"
#include "platform/render/RenderTemplate.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "support/EngineTest.h"

namespace {

// Builds triangles that share no vertices, all tied to one bone. Every even triangle opens a new
// sub-mesh and the odd one after it joins that, so 3 triangles give two sub-meshes, of 6 and 3
// indices.
std::shared_ptr<const Mesh> Triangles(int triangles, int bone) {
    Mesh mesh;
    for (int t = 0; t < triangles; ++t) {
        std::vector<int>& sub = t % 2 == 0 ? mesh.subMeshes.emplace_back() : mesh.subMeshes.back();
        for (int corner = 0; corner < 3; ++corner) {
            sub.push_back(static_cast<int>(mesh.vertices.size()));
            mesh.vertices.push_back({static_cast<float>(t), static_cast<float>(corner), 0});
            mesh.boneIndices.push_back(bone);
        }
    }
    return std::make_shared<const Mesh>(std::move(mesh));
}

TEST(MeshMergeTest, EachPieceBecomesOneSubMeshInOrderWithItsIndicesAndBonesShifted) {
    // The number beside each mesh is added to its bone indices. The pieces have 9, 3 and 6
    // vertices, so their vertex indices start at 0, 9 and 12.
    const MeshPiece pieces[] = {{Triangles(3, 1), 0}, {Triangles(1, 0), 2}, {Triangles(2, 0), 3}};
    Mesh merged = MergeMeshes(pieces, "figure");
    ASSERT_EQ(merged.subMeshes.size(), 3u);
    EXPECT_EQ(merged.vertices.size(), 18u);
    EXPECT_EQ(merged.subMeshes[0].size(), 9u); // both sub-meshes of the first piece in one
    EXPECT_EQ(merged.subMeshes[1], (std::vector<int>{9, 10, 11}));
    EXPECT_EQ(merged.subMeshes[2].front(), 12);
    EXPECT_EQ(merged.boneIndices[0], 1);
    // Bone plus shift for one vertex of each piece: 1 + 0, 0 + 2 and 0 + 3.
    EXPECT_EQ(merged.boneIndices[9], 2);
    EXPECT_EQ(merged.boneIndices[17], 3);
    EXPECT_TRUE(merged.Validate());
}

TEST(MeshMergeTest, RefusesMeshesWhoseShapeOrIndicesDoNotFit) {
    struct Case {
        const char* what;
        const char* json;
    };
    // With three vertices the valid indices are 0 to 2, so 3 is the first one refused.
    const Case CASES[] = {
        {"index past the last vertex", R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "subMeshes": [[0,1,3]]})"},
        {"negative index", R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "subMeshes": [[0,-1,2]]})"},
        {"no whole triangle", R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "subMeshes": [[0,1]]})"},
        {"bone indices not one a vertex", R"({"vertices": [[0,0,0]], "boneIndices": [0, 0]})"},
        {"vertex of two numbers", R"({"vertices": [[0,0]]})"},
        {"index that is no number", R"({"vertices": [[0,0,0]], "subMeshes": [["0"]]})"},
        {"no object", R"([1, 2])"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Mesh::Read(nlohmann::json::parse(c.json)));
    }
    // The same three vertices with right indices are read, so the refusals above come from the one
    // thing wrong in each case.
    EXPECT_TRUE(
        Mesh::Read(nlohmann::json::parse(R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "subMeshes": [[0,1,2]]})")));
}

class RenderTemplateTest : public EngineTest {};

TEST_F(RenderTemplateTest, ACopyFindsItsBonesByNameAndListsSwitchedOnRenderersDepthFirst) {
    const auto json = nlohmann::json::parse(R"({"name": "part", "children": [
        {"name": "Hips", "children": [{"name": "Spine"}]},
        {"name": "a", "skinnedMeshRenderer": {"mesh": {"vertices": [[0,0,0],[1,0,0],[0,1,0]],
            "boneIndices": [0,1,1], "subMeshes": [[0,1,2]]}, "materials": ["3"], "bones": ["Hips", "Spine"]}},
        {"name": "off", "skinnedMeshRenderer": {"enabled": false, "mesh": {}, "materials": ["x"]}},
        {"name": "b", "skinnedMeshRenderer": {"mesh": {}, "materials": ["4", null]}}]})");
    Result<RenderTemplate> read = RenderTemplate::Read(json);
    ASSERT_TRUE(read);
    std::vector<const SkinnedRecord*> parts = read->SkinnedRenderers();
    // The switched-off renderer is left out of this list, though the copy still gets it as a
    // disabled component.
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0]->materials, (std::vector<std::string>{"3"}));
    // A null material keeps its place as an empty string, so the positions of the others don't
    // shift.
    EXPECT_EQ(parts[1]->materials, (std::vector<std::string>{"4", ""}));

    GameObject& copy = read->Instantiate(nullptr);
    SkinnedMeshRenderer* renderer = copy.FindChild("a")->GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(renderer->bones.size(), 2u);
    // The record says only "Spine"; the bone is found by that name below "Hips", within the new
    // copy.
    EXPECT_EQ(renderer->bones[1].Get(), copy.FindChild("Hips/Spine"));
    EXPECT_FALSE(copy.FindChild("off")->GetComponent<SkinnedMeshRenderer>()->enabled());
}

TEST_F(RenderTemplateTest, RefusesAVertexThatNamesABoneTheRendererDoesNotList) {
    const auto json = nlohmann::json::parse(R"({"name": "part", "skinnedMeshRenderer": {"mesh": {
        "vertices": [[0,0,0],[1,0,0],[0,1,0]], "boneIndices": [0,0,2], "subMeshes": [[0,1,2]]},
        "bones": ["Hips", "Spine"]}})");
    EXPECT_FALSE(RenderTemplate::Read(json));
}

} // namespace
