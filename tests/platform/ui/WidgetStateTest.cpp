/*
 * Builds toggles, a slider, input fields and dropdowns on a canvas, works them through taps,
 * clicks and typing, and checks their values, what they show and whom they notify. The fixture
 * supplies the canvas on a 1920 x 1080 display, and each test adds its own widgets below it.
 * UiHarness finds a widget by its path and reports whether the action succeeded; the tests assert
 * on that, because the checks that follow mean nothing otherwise. Listeners write to local
 * variables, so the order and number of notifications can be compared too.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UiTestScene.h"
#include "platform/ui/ViewTemplate.h"
#include "support/EngineTest.h"
#include "support/UiHarness.h"

namespace {

class WidgetStateTest : public EngineTest {
protected:
    GameObject& canvas = UiTestScene::MakeCanvas();

    // Makes a box with a toggle and a smaller checkmark inside it as the toggle's graphic, the
    // part that shows whether it is on.
    Toggle& MakeToggle(const std::string& name, Vector2 position, ToggleGroup* group) {
        GameObject& box = UiTestScene::MakeBox(canvas, name, {100, 100}, position);
        box.AddComponent<Image>();
        GameObject& mark = UiTestScene::MakeBox(box, "Checkmark", {50, 50});
        Image& check = mark.AddComponent<Image>();
        // The mark covers the middle of the box, so it is kept out of hit tests and presses reach
        // the box below.
        check.raycastTarget = false;
        Toggle& toggle = box.AddComponent<Toggle>();
        toggle.graphic = Ref<Graphic>(&check);
        toggle.SetGroup(group);
        return toggle;
    }
};

TEST_F(WidgetStateTest, TogglesOfAGroupTurnEachOtherOffAndTheLastStaysOn) {
    ToggleGroup& group = canvas.AddComponent<ToggleGroup>();
    Toggle& first = MakeToggle("First", {-200, 0}, &group);
    Toggle& second = MakeToggle("Second", {200, 0}, &group);
    std::vector<std::pair<std::string, bool>> changes;
    // The listeners come after the toggles have joined the group, so changes during the setup are
    // not recorded.
    first.onValueChanged.AddListener([&](bool on) { changes.emplace_back("first", on); });
    second.onValueChanged.AddListener([&](bool on) { changes.emplace_back("second", on); });

    ASSERT_TRUE(UiHarness::Tap(canvas, "First"));
    EXPECT_TRUE(first.isOn());
    EXPECT_TRUE(UiHarness::IsShown(canvas, "First/Checkmark"));
    ASSERT_TRUE(UiHarness::Tap(canvas, "Second"));
    EXPECT_FALSE(first.isOn());
    EXPECT_TRUE(second.isOn());
    EXPECT_FALSE(UiHarness::IsShown(canvas, "First/Checkmark"));
    ASSERT_TRUE(UiHarness::Tap(canvas, "Second")); // Without allowSwitchOff the group keeps one on.
    EXPECT_TRUE(second.isOn());
    // The tap on the second toggle reports the first one's switch-off before its own switch-on.
    // The repeated tap changed nothing and so adds no entry.
    const std::vector<std::pair<std::string, bool>> EXPECTED = {{"first", true}, {"first", false}, {"second", true}};
    EXPECT_EQ(changes, EXPECTED);

    // The same tap that had no effect before now leaves the whole group off.
    group.allowSwitchOff = true;
    ASSERT_TRUE(UiHarness::Tap(canvas, "Second"));
    EXPECT_FALSE(group.AnyTogglesOn());
}

TEST_F(WidgetStateTest, SliderClampsRoundsAndPlacesItsFill) {
    GameObject& object = UiTestScene::MakeBox(canvas, "Slider", {1000, 40});
    object.AddComponent<Image>();
    // Anchors from corner to corner with no extra size make the fill cover its parent; the slider
    // then shows its value by moving the right anchor.
    GameObject& fill = UiTestScene::MakeRect(object, "Fill", {0, 0}, {1, 1}, {0, 0});
    fill.AddComponent<Image>().raycastTarget = false;
    Slider& slider = object.AddComponent<Slider>();
    slider.fillRect = Ref<RectTransform>(fill.GetComponent<RectTransform>());
    slider.SetRange(0, 10);
    std::vector<float> values;
    slider.onValueChanged.AddListener([&](float value) { values.push_back(value); });

    slider.SetValue(12);
    EXPECT_FLOAT_EQ(slider.value(), 10);
    slider.SetValue(-3);
    EXPECT_FLOAT_EQ(slider.value(), 0);
    // Rounding applies to values set from here on; the earlier ones were just clamped.
    slider.wholeNumbers = true;
    slider.SetValue(6.6f);
    EXPECT_FLOAT_EQ(slider.value(), 7);
    // 7 in a range from 0 to 10 is 0.7 of the bar.
    EXPECT_FLOAT_EQ(fill.GetComponent<RectTransform>()->anchorMax().x, 0.7f);
    slider.SetValueWithoutNotify(3);
    // Listeners get the value after clamping and rounding, 10 and not 12, and the silent change to
    // 3 is missing.
    EXPECT_EQ(values, (std::vector<float>{10, 0, 7}));

    // A press at three quarters of the bar.
    Rect bar = UiHarness::ScreenRectOf(canvas, "Slider");
    EventSystem::Click({bar.x + bar.width * 0.75f, bar.center().y});
    EXPECT_FLOAT_EQ(slider.value(), 8); // 7.5 rounds up.
}

TEST_F(WidgetStateTest, InputFieldKeepsToItsLimitAndContentType) {
    struct Case {
        const char* what;
        InputField::ContentType type;
        int limit;
        const char* typed;
        const char* kept;
        const char* shown;
    };
    // A limit of 0 means no limit, as "-123" shows. The limit counts characters, not bytes: the
    // six kept Chinese ones take 18 bytes. Dropped characters do not count towards it: "12ab345"
    // loses its letters first and is then cut to "1234", where cutting first would leave "12". A
    // second decimal point is dropped, but the digits after it stay.
    const Case CASES[] = {
        {"chinese name cut at six characters", InputField::ContentType::Standard, 6, "骑行者小明同学你好",
         "骑行者小明同", "骑行者小明同"},
        {"integer drops letters", InputField::ContentType::IntegerNumber, 0, "-12a3", "-123", "-123"},
        {"decimal keeps one point", InputField::ContentType::DecimalNumber, 0, "72.5.3", "72.53", "72.53"},
        {"password is masked", InputField::ContentType::Password, 0, "pass", "pass", "****"},
        {"pin takes digits only", InputField::ContentType::Pin, 4, "12ab345", "1234", "****"},
    };
    int index = 0;
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // Fields of earlier cases stay on the canvas and are found by name, so each needs its own.
        // The name is made before index is raised in the position below.
        std::string name = "Field" + std::to_string(index);
        // The fields are 60 high and 100 apart, from y = 400 down to 0, so none covers another.
        GameObject& object =
            UiTestScene::MakeBox(canvas, name, {400, 60}, {0, 400.0f - 100.0f * static_cast<float>(index++)});
        object.AddComponent<Image>();
        GameObject& label = UiTestScene::MakeRect(object, "Text", {0, 0}, {1, 1}, {0, 0});
        Text& text = label.AddComponent<Text>();
        text.raycastTarget = false;
        InputField& field = object.AddComponent<InputField>();
        field.textComponent = Ref<Text>(&text);
        field.contentType = c.type;
        field.characterLimit = c.limit;
        std::string ended;
        field.onEndEdit.AddListener([&](const std::string& value) { ended = value; });

        ASSERT_TRUE(UiHarness::Type(canvas, name, c.typed));
        EXPECT_EQ(field.text(), c.kept);
        // Typing through the harness also ends the edit, which is why the end listener has run and
        // the focus is gone.
        EXPECT_EQ(ended, c.kept);
        // The label shows the mask, while text() above still returns what was really entered.
        EXPECT_EQ(UiHarness::TextOf(canvas, name + "/Text"), c.shown);
        EXPECT_FALSE(field.isFocused());
    }
}

TEST_F(WidgetStateTest, DropdownOpensItsListAndATapOnAnItemChoosesIt) {
    GameObject& object = UiTestScene::MakeBox(canvas, "Dropdown", {300, 60}, {0, 200});
    object.AddComponent<Image>();
    GameObject& caption = UiTestScene::MakeRect(object, "Label", {0, 0}, {1, 1}, {0, 0});
    Text& captionText = caption.AddComponent<Text>();
    captionText.raycastTarget = false;
    Dropdown& dropdown = object.AddComponent<Dropdown>();
    dropdown.captionText = Ref<Text>(&captionText);
    dropdown.AddOptions(std::vector<std::string>{"低", "中", "高"});
    std::vector<int> chosen;
    // Added after the options, so the list of choices holds just what the taps cause.
    dropdown.onValueChanged.AddListener([&](int value) { chosen.push_back(value); });
    // The first option is shown as soon as there are options, without a choice by the user.
    EXPECT_EQ(captionText.text(), "低");

    ASSERT_TRUE(UiHarness::Tap(canvas, "Dropdown"));
    ASSERT_TRUE(dropdown.IsExpanded());
    // The open list is a child of the canvas, not of the dropdown, and its rows are named by index
    // and text.
    ASSERT_TRUE(UiHarness::Tap(canvas, "Dropdown List/Item 2: 高"));
    EXPECT_FALSE(dropdown.IsExpanded());
    EXPECT_EQ(captionText.text(), "高");
    EXPECT_EQ(chosen, std::vector<int>{2});
    Step(); // The list goes away at the end of the frame.
    EXPECT_EQ(canvas.FindChild("Dropdown List"), nullptr);

    // A tap beside the open list closes it without a choice.
    ASSERT_TRUE(UiHarness::Tap(canvas, "Dropdown"));
    // This point is near a corner of the display, well away from both the dropdown and its list.
    EventSystem::Click({50, 50});
    EXPECT_FALSE(dropdown.IsExpanded());
    EXPECT_EQ(dropdown.value(), 2);
}

TEST_F(WidgetStateTest, DropdownOpensAboveItselfWhenTheDisplayHasNoRoomBelow) {
    // 60 px above the display's lower edge: three rows of the list would hang off it.
    GameObject& object = UiTestScene::MakeBox(canvas, "Dropdown", {300, 60}, {0, -480});
    object.AddComponent<Image>();
    Dropdown& dropdown = object.AddComponent<Dropdown>();
    dropdown.AddOptions(std::vector<std::string>{"低", "中", "高"});
    ASSERT_TRUE(UiHarness::Tap(canvas, "Dropdown"));
    const Rect own = UiHarness::ScreenRectOf(canvas, "Dropdown");
    const Rect list = UiHarness::ScreenRectOf(canvas, "Dropdown List");
    // Screen y grows upwards, so a list above the dropdown has its lower edge on the dropdown's
    // upper one.
    EXPECT_NEAR(list.y, own.yMax(), 0.5f);
    EXPECT_NEAR(list.height, 3 * Dropdown::ITEM_HEIGHT, 0.5f);
    // Rows of a list that opened upwards must still take taps and keep their indices.
    ASSERT_TRUE(UiHarness::Tap(canvas, "Dropdown List/Item 2: 高"));
    EXPECT_EQ(dropdown.value(), 2);
}

TEST_F(WidgetStateTest, DropdownMakesItsRowsFromItsTemplateAndStacksOnlyTheShownOnes) {
    Result<std::shared_ptr<const ViewTemplate>> row = ViewTemplate::Parse(
        R"({"name": "Row", "rect": {"sizeDelta": [300, 50]}, "widgets": [{"type": "Image"}],
            "children": [{"name": "caption", "widgets": [{"type": "Text", "raycastTarget": false}]},
                         {"name": "picture", "widgets": [{"type": "Image", "raycastTarget": false}]}]})",
        "TestUI/Row");
    ASSERT_TRUE(row) << row.error().message;
    GameObject& object = UiTestScene::MakeBox(canvas, "Dropdown", {300, 60}, {0, 200});
    object.AddComponent<Image>();
    Dropdown& dropdown = object.AddComponent<Dropdown>();
    // The template replaces the built-in row. The two names below are paths inside it, to the text
    // and the image that each option fills in.
    dropdown.itemTemplate = *row;
    dropdown.itemText = "caption";
    dropdown.itemImage = "picture";
    Sprite picture;
    picture.name = "face";
    const auto face = std::make_shared<const Sprite>(picture);
    // An option's picture may be null; the one sprite is shared and not copied.
    dropdown.AddOptions(std::vector<Dropdown::OptionData>{{"无", nullptr}, {"甲", face}, {"乙", nullptr}});

    ASSERT_TRUE(UiHarness::Tap(canvas, "Dropdown"));
    GameObject* list = dropdown.List();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ChildCount(), 3u);
    EXPECT_EQ(UiHarness::TextOf(*list, "Item 1: 甲/caption"), "甲");
    EXPECT_EQ(UiHarness::SpriteOf(*list, "Item 1: 甲/picture"), "face");
    // The picture object exists in each row because the template makes it, so what tells the rows
    // apart is whether its image is enabled.
    EXPECT_TRUE(list->FindChild("Item 1: 甲/picture")->GetComponent<Image>()->enabled());
    EXPECT_FALSE(list->FindChild("Item 0: 无/picture")->GetComponent<Image>()->enabled())
        << "an option without a picture shows none";
    // The path "." means the list itself. Three rows of 50 from the template make 150.
    EXPECT_NEAR(UiHarness::ScreenRectOf(*list, ".").height, 150, 0.5f);

    list->GetChild(1).SetActive(false);
    // The rows are laid out again by the next frame, not by SetActive itself.
    Step();
    // With y growing upwards, the top of the third row now meets the bottom of the first.
    EXPECT_NEAR(UiHarness::ScreenRectOf(*list, "Item 2: 乙").yMax(), UiHarness::ScreenRectOf(*list, "Item 0: 无").y,
                0.5f)
        << "the row under a hidden one moves up";
    ASSERT_TRUE(UiHarness::Tap(*list, "Item 2: 乙"));
    // Hiding a row does not renumber the others: the second visible row is still option 2.
    EXPECT_EQ(dropdown.value(), 2);
}

} // namespace
