/*
 * Follows a scene file from its JSON text to live game objects. Parse judges the form of the text,
 * Check judges the script class names, and Build makes the objects and fills in their script
 * fields. The tests differ in which step refuses a bad file and in what the scene holds
 * afterwards: nothing for a malformed text or an unknown class, the earlier roots for a field that
 * can't be set. Build puts its objects in the engine's scene for new objects, which the tests read
 * back by path and through its root list.
 */
#include "ride/SceneDescription.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/ui/ScriptRegistry.h"
#include "ride/DynamicObject.h"
#include "ride/DynamicTerrain.h"
#include "ride/LightmapInfo.h"
#include "ride/RideScripts.h"
#include "support/EngineTest.h"

namespace {

class SceneDescriptionTest : public EngineTest {
protected:
    // Scene files name their scripts by class, so the ride's classes have to be registered before
    // a test builds anything. gtest makes a new fixture for each test, so this runs again each
    // time.
    SceneDescriptionTest() { RideScripts::Register(); }

    // Lists the roots in the scene's own order, so comparing the result checks order as well as
    // presence. Children don't appear in it.
    std::vector<std::string> RootNames() {
        std::vector<std::string> names;
        for (GameObject* object : engine().Scenes().SceneForNewObjects().RootObjects())
            names.push_back(object->name());
        return names;
    }
};

// The numbers differ within each vector, so swapped members would show: scale [0.5, 0.25] cannot
// pass for offset [0.5, 0].
constexpr const char* HOME = R"({
  "format": 1,
  "objects": [
    {"name": "World", "children": [
      {"name": "Ground", "position": [1, 2, 3],
       "script": {"class": "LightmapInfo", "fields": {"lightmapIndex": 2, "lightmapScale": [0.5, 0.25], "lightmapOffset": [0.5, 0]}}},
      {"name": "Hidden", "active": false}
    ]},
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1.6, -4]}
  ]
})";

TEST_F(SceneDescriptionTest, BuildsEveryRootInFileOrderWithPlacesTagsAndBoundScripts) {
    Result<std::shared_ptr<const SceneDescription>> scene = SceneDescription::Parse(HOME, "Home.kelda");
    ASSERT_TRUE(scene) << scene.error().message;
    // Only roots count here: World and Main Camera make two, while Ground and Hidden belong to
    // World's node.
    EXPECT_EQ((*scene)->Objects().size(), 2u);
    ASSERT_TRUE((*scene)->Build());

    EXPECT_EQ(RootNames(), (std::vector<std::string>{"World", "Main Camera"}));
    GameObject* ground = GameObject::Find("World/Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->transform.localPosition, (Vector3{1, 2, 3}));
    LightmapInfo* lit = ground->GetComponent<LightmapInfo>();
    ASSERT_NE(lit, nullptr);
    EXPECT_EQ(lit->lightmapIndex, 2);
    EXPECT_EQ(lit->lightmapScale, (Vector2{0.5f, 0.25f}));
    EXPECT_EQ(lit->lightmapOffset, (Vector2{0.5f, 0}));
    EXPECT_TRUE(GameObject::Find("Main Camera")->CompareTag("MainCamera"));
    // Reached through its parent, so the test does not depend on a search by path finding an
    // inactive object.
    GameObject* hidden = GameObject::Find("World")->FindChild("Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->activeSelf());
}

TEST_F(SceneDescriptionTest, RefusesFilesThatAreNoSceneOfThisFormat) {
    struct Case {
        const char* what;
        const char* text;
        // Matched as a substring of the error message, so the wording around it may change freely.
        const char* mentions;
    };
    // Each text breaks one rule, and the expected words tie the error to that rule. Text that is
    // not JSON need only name the file. A faulty node is named by its index among the roots, since
    // it may have no usable name: hence "object 0".
    const Case CASES[] = {
        {"not JSON", "{\"format\": 1, \"objects\": [", "Bad.kelda"},
        {"not an object", "[1, 2]", "not a JSON object"},
        {"no format", R"({"objects": []})", "unsupported format none"},
        {"a newer format", R"({"format": 2, "objects": []})", "unsupported format 2"},
        {"objects not a list", R"({"format": 1, "objects": {}})", "objects is not a list"},
        {"an unknown key", R"({"format": 1, "objects": [], "lights": []})", "unknown key \"lights\""},
        {"a node without a name", R"({"format": 1, "objects": [{"position": [0, 0, 0]}]})", "object 0"},
        {"a misspelt node key", R"({"format": 1, "objects": [{"name": "A", "postion": [0, 0, 0]}]})", "object 0"},
        {"a name with a slash", R"({"format": 1, "objects": [{"name": "A/B"}]})", "object 0"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        Result<std::shared_ptr<const SceneDescription>> scene = SceneDescription::Parse(c.text, "Bad.kelda");
        ASSERT_FALSE(scene);
        EXPECT_EQ(scene.error().kind, Error::Kind::BadData);
        EXPECT_NE(scene.error().message.find(c.mentions), std::string::npos) << scene.error().message;
    }
    // Parse makes no objects, so the scene is still empty after all nine refusals.
    EXPECT_TRUE(RootNames().empty());
}

TEST_F(SceneDescriptionTest, AFileNamingAnUnknownClassBuildsNothingAtAll) {
    Result<std::shared_ptr<const SceneDescription>> scene = SceneDescription::Parse(
        R"({"format": 1, "objects": [
            {"name": "First", "script": {"class": "LightmapInfo"}},
            {"name": "Second", "children": [{"name": "Deep", "script": {"class": "NoSuchScript"}}]}
        ]})",
        "Unknown.kelda");
    // Parse accepts the file, because a script's class name is not looked up until Check or Build.
    ASSERT_TRUE(scene);
    Result<void> checked = (*scene)->Check();
    ASSERT_FALSE(checked);
    EXPECT_NE(checked.error().message.find("Second/Deep: unknown script class NoSuchScript"), std::string::npos);
    // Build refuses the whole file, although First is valid and comes earlier. No frame is stepped
    // before looking at the roots: destruction waits for the end of the frame, so an object made
    // and then taken back would still be listed.
    EXPECT_FALSE((*scene)->Build());
    EXPECT_TRUE(RootNames().empty());
}

// Unlike an unknown class, an unknown field is found only while its object is being made. The
// roots before it therefore stay, the faulty one is taken back, and the ones after it are not
// built.
TEST_F(SceneDescriptionTest, AFieldThatDoesNotResolveStopsAtItsObject) {
    Result<std::shared_ptr<const SceneDescription>> scene = SceneDescription::Parse(
        R"({"format": 1, "objects": [
            {"name": "First"},
            {"name": "Second", "script": {"class": "LightmapInfo", "fields": {"lightmapColour": 1}}},
            {"name": "Third"}
        ]})",
        "Field.kelda");
    ASSERT_TRUE(scene);
    Result<void> built = (*scene)->Build();
    ASSERT_FALSE(built);
    EXPECT_NE(built.error().message.find("Field.kelda"), std::string::npos);
    Step(); // the half-made object goes at the end of the frame
    EXPECT_EQ(RootNames(), std::vector<std::string>{"First"});
}

TEST_F(SceneDescriptionTest, StreamedSceneryTakesItsWholeRecordWithItsNestedAssets) {
    Result<std::shared_ptr<const SceneDescription>> scene = SceneDescription::Parse(
        R"({"format": 1, "objects": [{"name": "Route", "children": [
            {"name": "Rock", "position": [10, 0, 30], "script": {"class": "DynamicObject", "fields": {
                "bounds": {"center": [0, 3, 0], "extents": [6, 3, 8]}, "lightmapIndex": 1,
                "lightmapScaleOffset": [0.5, 0.5, 0, 0.5],
                "sharedMesh": {"assetPath": "Assets/S/scenery.asset", "assetBundleName": "s", "meshName": "rock",
                               "instanceId": 2},
                "sharedMaterials": [{"assetPath": "Assets/S/rock.mat", "assetBundleName": "s", "materialName": "rock"}]}}},
            {"name": "Ground", "script": {"class": "DynamicTerrain", "fields": {
                "terrain": {"assetPath": "Assets/S/ground.asset", "assetBundleName": "s", "terrainName": "ground"}}}},
            {"name": "Gate", "script": {"class": "StaticObject", "fields": {}}}
        ]}]})",
        "Streamed.kelda");
    ASSERT_TRUE(scene) << scene.error().message;
    ASSERT_TRUE((*scene)->Build());
    const DynamicObject* rock = GameObject::Find("Route/Rock")->GetComponent<DynamicObject>();
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->bounds.extents, (Vector3{6, 3, 8}));
    EXPECT_EQ(rock->lightmap.lightmapIndex, 1);
    EXPECT_EQ(rock->lightmap.lightmapScaleOffset, (Vector4{0.5f, 0.5f, 0, 0.5f}));
    // The path and bundle lie flat beside instanceId in the JSON but land in the nested asset
    // member, so one JSON object fills two levels of the record.
    EXPECT_EQ(rock->sharedMesh.asset.assetPath, "Assets/S/scenery.asset");
    EXPECT_EQ(rock->sharedMesh.instanceId, 2);
    ASSERT_EQ(rock->sharedMaterials.size(), 1u);
    EXPECT_EQ(rock->sharedMaterials[0].materialName, "rock");
    const DynamicTerrain* ground = GameObject::Find("Route/Ground")->GetComponent<DynamicTerrain>();
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->terrain.asset.assetBundleName, "s");
    // The file says StaticObject, yet the lookup by the base class DynamicBasic finds it.
    EXPECT_NE(GameObject::Find("Route/Gate")->GetComponent<DynamicBasic>(), nullptr);
}

TEST_F(SceneDescriptionTest, AStreamedRecordThatCannotBeReadStopsAtItsObjectAndSaysWhy) {
    // A downloaded scene may carry members of the wrong type: each is an error of its object.
    struct Case {
        const char* script;
        const char* reason;
    };
    // One type mismatch per case: an object for a list, a number for a string, a string for a
    // number, and a list for a string. The reason names the member at fault, even when it sits
    // inside a nested record.
    const Case CASES[] = {
        {R"({"class": "DynamicObject", "fields": {"sharedMaterials": {"assetPath": "x"}}})",
         "sharedMaterials is a list"},
        {R"({"class": "DynamicObject", "fields": {"sharedMesh": {"assetPath": 5}}})", "assetPath"},
        {R"({"class": "DynamicObject", "fields": {"sharedMesh": {"instanceId": "one"}}})", "instanceId"},
        {R"({"class": "DynamicTerrain", "fields": {"terrain": {"terrainName": [1]}}})", "terrainName"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.script);
        // The case's script goes into the second root, so that First, built before it, shows how
        // far Build came.
        Result<std::shared_ptr<const SceneDescription>> scene = SceneDescription::Parse(
            std::string(R"({"format": 1, "objects": [{"name": "First"}, {"name": "Rock", "script": )") + c.script +
                "}]}",
            "Streamed.kelda");
        ASSERT_TRUE(scene);
        Result<void> built = (*scene)->Build();
        ASSERT_FALSE(built);
        EXPECT_NE(built.error().message.find("Rock ("), std::string::npos) << built.error().message;
        EXPECT_NE(built.error().message.find(c.reason), std::string::npos) << built.error().message;
        Step();
        EXPECT_EQ(RootNames(), std::vector<std::string>{"First"});
        // Empties the scene for the next case, whose root list would otherwise start with this
        // case's First. Destroy takes effect at the end of the frame, so the Step after the loop
        // is part of the clearing.
        for (GameObject* root : engine().Scenes().SceneForNewObjects().RootObjects())
            Object::Destroy(*root);
        Step();
    }
}

} // namespace
