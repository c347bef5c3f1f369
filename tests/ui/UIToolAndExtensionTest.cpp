/*
 * Checks time formatting, resizing of whole object trees, showing and hiding through objects or
 * components, and the conversion of local bounds to world space. The tests build small trees, call
 * the helpers and read the results straight from the objects, without stepping a frame in between.
 */
#include "TestScreens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/ComponentExtension.h"
#include "ui/UITool.h"

namespace {

class UIToolAndExtensionTest : public EngineTest {
protected:
    // All three points given to Init lie in the middle, so the size passed in is the object's own
    // size and does not follow the parent's. A null parent makes a top object.
    GameObject& Box(GameObject* parent, const std::string& name, Vector2 size, Vector2 position) {
        GameObject& object = parent ? GameObject::Create(name, *parent) : GameObject::Create(name);
        RectTransform& rect = RectTransform::Of(object);
        rect.Init({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, position);
        rect.Sync();
        return object;
    }
    static Vector2 Size(GameObject& object) { return object.GetComponent<RectTransform>()->rect().size(); }
};

TEST_F(UIToolAndExtensionTest, FormatTimeShowsHoursMinutesAndSeconds) {
    // 3725 is 1 * 3600 + 2 * 60 + 5. The last case, 100 hours, shows that hours neither wrap at a
    // day nor are cut to two digits.
    EXPECT_EQ(UITool::FormatTime(3725), "01:02:05");
    EXPECT_EQ(UITool::FormatTime(0), "00:00:00");
    EXPECT_EQ(UITool::FormatTime(59), "00:00:59");
    EXPECT_EQ(UITool::FormatTime(360000), "100:00:00");
}

TEST_F(UIToolAndExtensionTest, ScalingWithChildrenSkipsOnlyTheTaggedChild) {
    GameObject& top = Box(nullptr, "Top", {200, 100}, {10, 0});
    GameObject& tagged = Box(&top, "Tagged", {100, 50}, {0, 0});
    tagged.SetTag(UITool::IGNORE_SIZE_TAG);
    GameObject& first = Box(&tagged, "First", {40, 20}, {5, 5});
    GameObject& second = Box(&tagged, "Second", {30, 10}, {0, 0});
    Text& label = second.AddComponent<Text>();
    label.fontSize = 25;
    label.resizeTextForBestFit = true;
    GameObject& plain = Box(&top, "Plain", {60, 60}, {0, 0});

    // With the factor 1.5, Top goes from 200x100 to 300x150 and its x from 10 to 15. Tagged keeps
    // 100x50, yet its child First still grows from 40x20 to 60x30: the tag exempts one object, not
    // the branch below it.
    UITool::ChangeSizeWithChildren(*top.GetComponent<RectTransform>(), 1.5f, true, true);

    EXPECT_EQ(Size(top), (Vector2{300, 150}));
    EXPECT_FLOAT_EQ(top.GetComponent<RectTransform>()->anchoredPosition().x, 15);
    EXPECT_EQ(Size(tagged), (Vector2{100, 50}));
    EXPECT_EQ(Size(first), (Vector2{60, 30}));
    EXPECT_EQ(first.GetComponent<RectTransform>()->anchoredPosition(), (Vector2{7.5f, 7.5f}));
    EXPECT_EQ(Size(second), (Vector2{45, 15}));
    // 25 * 1.5 is 37.5, and the expected size drops the fraction.
    EXPECT_EQ(label.fontSize, 37);
    EXPECT_FALSE(label.resizeTextForBestFit);
    EXPECT_EQ(Size(plain), (Vector2{90, 90}));
}

TEST_F(UIToolAndExtensionTest, ShowingActsOnlyOnAChangeAndHidingAlwaysHides) {
    GameObject& parent = GameObject::Create("Parent");
    GameObject& child = GameObject::Create("Child", parent);
    Text& label = child.AddComponent<Text>();
    parent.SetActive(false);

    ComponentExtension::Active(&label); // Already active itself: nothing to change.
    EXPECT_TRUE(child.activeSelf());
    ComponentExtension::Deactive(&label); // Hidden by its parent, yet it hides itself too.
    EXPECT_FALSE(child.activeSelf());
    parent.SetActive(true);
    EXPECT_FALSE(child.activeInHierarchy());
    ComponentExtension::Active(&child);
    EXPECT_TRUE(child.activeInHierarchy());
    EXPECT_FALSE(ComponentExtension::activeInHierarchy(nullptr));
    EXPECT_TRUE(ComponentExtension::activeInHierarchy(&label));
    // No check follows: the test passes if the call with a null component returns normally. The
    // cast gives the pointer a type, which a bare nullptr lacks.
    ComponentExtension::SetActive(static_cast<Component*>(nullptr), true);
}

TEST_F(UIToolAndExtensionTest, LocalBoundsGoToWorldSpaceWithTheAbsoluteWorldScale) {
    GameObject& parent = GameObject::Create("Parent");
    parent.transform.localScale = {2, -3, 1};
    parent.transform.localPosition = {10, 0, 0};
    GameObject& child = GameObject::Create("Child", parent);
    child.transform.localScale = {0.5f, 1, 4};
    Bounds bounds{{1, 1, 1}, {1, 2, 3}};
    // The bounds are changed in place. The world scale is (2 * 0.5, -3 * 1, 1 * 4) = (1, -3, 4),
    // so the centre becomes (10 + 1, -3, 4). The extents use the scale without its sign, hence 2 *
    // 3 = 6 in y and not -6.
    ComponentExtension::LocalBoundsToWorld(child.transform, bounds);
    EXPECT_EQ(bounds.center, (Vector3{11, -3, 4}));
    EXPECT_EQ(bounds.extents, (Vector3{1, 6, 12}));
}

} // namespace
