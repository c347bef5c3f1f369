/*
 * Turns JSON view templates into object trees and checks the objects, widgets and script fields
 * that come out, or the error when a template is wrong. ViewTemplate::Parse makes a shared
 * template from the text, ViewInstantiator::Instantiate builds the tree from it, and ProbeView
 * notes in its Awake what was bound by then. That note is static and outlives the objects, so the
 * fixture clears it before each test. The fixture also registers ProbeView, which has to happen
 * before a template naming it is instantiated.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScriptRegistry.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "platform/ui/ViewInstantiator.h"
#include "platform/ui/ViewTemplate.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"

namespace {

// One element of the "steps" list: a path bound to an object's rectangle, and a text.
struct Step2 {
    Ref<RectTransform> target;
    std::string content;
};

// A script that checks in its Awake that its fields were bound already.
class ProbeView final : public Component {
public:
    // Static, so that a test can read it without an instance, above all to show that no Awake ran
    // when instantiation failed.
    static inline std::vector<std::string> awakeSeen;

    // The names are the keys under "fields" in the template. Bind looks up a path and takes the
    // object or the component the Ref asks for, Value reads plain data, and List runs the lambda
    // on one new Step2 per array element.
    void BindFields(ViewBinder& binder) {
        binder.Bind("title", title);
        binder.Bind("ok", ok);
        binder.Bind("panel", panel);
        binder.Value("caption", caption);
        binder.Value("count", count);
        binder.List<Step2>("steps", steps, [](ViewBinder& item, Step2& step) {
            item.Bind("target", step.target);
            item.Value("content", step.content);
        });
    }

    Ref<Text> title;
    Ref<Button> ok;
    Ref<GameObject> panel;
    // This default and the 0 below differ from the template's values, so a field that was not
    // bound shows up in the test.
    std::string caption = "unset";
    int count = 0;
    std::vector<Step2> steps;

protected:
    // Adds two entries per Awake. A missing reference leaves a readable marker in the list instead
    // of a null access.
    void Awake() override {
        awakeSeen.push_back(title ? title->text() : "<no title>");
        awakeSeen.push_back(ok ? "ok bound" : "<no ok>");
    }
};

// The test of bad templates edits this text by exact search, quotes and spaces included, so a
// change here must be matched in its replaced calls.
constexpr const char* PROBE = R"({
  "name": "Probe",
  "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "script": {"class": "ProbeView", "fields": {
      "title": "panel/title", "ok": "panel/ok", "panel": "panel", "caption": "你好", "count": 3,
      "steps": [{"target": "panel/ok", "content": "点这里"}, {"target": "panel", "content": "再点"}]}},
  "children": [
    {"name": "panel", "rect": {"sizeDelta": [800, 600]}, "widgets": [{"type": "Image", "color": "#00000080"}],
     "children": [
       {"name": "title", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 80]},
        "widgets": [{"type": "Text", "text": "标题", "fontSize": 36, "alignment": "MiddleCenter"}]},
       {"name": "ok", "active": false, "rect": {"sizeDelta": [200, 80], "anchoredPosition": [0, -200]},
        "widgets": [{"type": "Image", "sprite": "Assets/Textures/btn_ok.png"}, {"type": "Button"}]}
     ]}
  ]
})";

class ViewTemplateInstantiateTest : public EngineTest {
protected:
    ViewTemplateInstantiateTest() {
        ScriptRegistry::Register<ProbeView>("ProbeView");
        ProbeView::awakeSeen.clear();
    }

    // Returns null on a parse error, after recording the failure. A fatal ASSERT cannot be used in
    // a function that returns a value, so callers assert on the result themselves.
    std::shared_ptr<const ViewTemplate> Parse(const std::string& json) {
        Result<std::shared_ptr<const ViewTemplate>> parsed = ViewTemplate::Parse(json, "TestUI/Probe");
        EXPECT_TRUE(parsed) << (parsed ? "" : parsed.error().message);
        return parsed ? *parsed : nullptr;
    }
};

TEST_F(ViewTemplateInstantiateTest, BuildsTheTreeAndBindsTheScriptBeforeItsAwake) {
    std::shared_ptr<const ViewTemplate> view = Parse(PROBE);
    ASSERT_TRUE(view);
    // The root, panel, title and ok.
    EXPECT_EQ(view->NodeCount(), 4u);
    Result<GameObject*> made = ViewInstantiator::Instantiate(*view);
    ASSERT_TRUE(made);
    GameObject& root = **made;
    ProbeView* probe = root.GetComponent<ProbeView>();
    ASSERT_NE(probe, nullptr);
    // No Step has run yet, so Awake happened within Instantiate. The title's text was readable
    // there, which means that the widgets had their values too.
    EXPECT_EQ(ProbeView::awakeSeen, (std::vector<std::string>{"标题", "ok bound"}));
    EXPECT_EQ(probe->caption, "你好");
    EXPECT_EQ(probe->count, 3);
    ASSERT_EQ(probe->steps.size(), 2u);
    EXPECT_EQ(probe->steps[0].content, "点这里");
    // The field "panel" and the second step name the same path and must reach the same object,
    // once as a GameObject and once through its RectTransform.
    EXPECT_EQ(&probe->steps[1].target->gameObject(), probe->panel.Get());
    // An inactive object can be bound all the same.
    EXPECT_FALSE(probe->ok->gameObject().activeSelf());
    EXPECT_EQ(probe->ok->gameObject().GetComponent<Image>()->sprite()->name, "Assets/Textures/btn_ok.png");
    EXPECT_EQ(probe->title->fontSize, 36);
    EXPECT_EQ(probe->title->alignment, TextAnchor::MiddleCenter);
    // The colour's last two hex digits, 80, are 128 of 255.
    EXPECT_FLOAT_EQ(root.FindChild("panel")->GetComponent<Image>()->color().a, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(probe->ok->gameObject().transform.localPosition.y, -200);
}

TEST_F(ViewTemplateInstantiateTest, BadTemplatesFailWithTheirReasonAndMakeNothing) {
    struct Case {
        const char* what;
        std::string json;
        const char* reason;
    };
    // Changes the first match only. If the text is not found, find returns npos and replace
    // throws, so a search that no longer fits PROBE cannot pass for a valid case.
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::string probe = PROBE;
    const Case CASES[] = {
        {"not JSON", "{\"name\": \"Probe\", ", "view template TestUI/Probe: not valid JSON"},
        {"a node without a name", "{\"children\": [{}]}", "a node without a \"name\""},
        {"unregistered script", replaced(probe, "\"ProbeView\"", "\"NoSuchView\""),
         "class \"NoSuchView\" is not registered"},
        {"unknown widget", replaced(probe, "\"Button\"", "\"Knob\""),
         "Probe/panel/ok: class \"Knob\" is not registered"},
        {"missing child", replaced(probe, "\"panel/title\"", "\"panel/caption\""),
         "no object at path \"panel/caption\""},
        {"child without the component", replaced(probe, "\"ok\": \"panel/ok\"", "\"ok\": \"panel/title\""),
         "object \"title\" has no Button"},
        {"value of the wrong kind", replaced(probe, "\"count\": 3", "\"count\": \"three\""),
         "field \"count\": expected a whole number"},
        {"misspelt field", replaced(probe, "\"caption\"", "\"captoin\""), "unknown field \"captoin\""},
        {"bad widget value", replaced(probe, "\"MiddleCenter\"", "\"Centre\""), "field \"alignment\": unknown value"},
        {"bad rect", replaced(probe, "\"sizeDelta\": [800, 600]", "\"sizeDelta\": [800]"),
         "expected an array of 2 numbers"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so the counts below start from zero.
        LogCapture log;
        Result<std::shared_ptr<const ViewTemplate>> parsed = ViewTemplate::Parse(c.json, "TestUI/Probe");
        std::string reason;
        // Either stage may refuse the template. A failed instantiation must also log its reason,
        // once, with the template's name.
        if (!parsed) {
            reason = parsed.error().message;
        } else {
            Result<GameObject*> made = ViewInstantiator::Instantiate(**parsed);
            ASSERT_FALSE(made);
            reason = made.error().message;
            EXPECT_EQ(log.CountContaining(c.reason), 1);
            EXPECT_EQ(log.CountContaining("TestUI/Probe"), 1);
        }
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        EXPECT_NE(reason.find("TestUI/Probe"), std::string::npos) << reason;
        // Gives objects whose removal waits for the end of the frame the time to go, before the
        // search for leftovers of a half-built tree.
        Step();
        EXPECT_EQ(GameObject::FindAll("Probe").size(), 0u);
        // The list is cleared once per test and not per case, so an Awake in any earlier case
        // would show here as well.
        EXPECT_TRUE(ProbeView::awakeSeen.empty());
    }
}

TEST_F(ViewTemplateInstantiateTest, ATemplateOfPlainObjectsNeedsNoRectangles) {
    std::shared_ptr<const ViewTemplate> view = Parse(
        R"({"name": "GameRole", "children": [{"name": "Skin", "position": [0, 1, 2], "scale": [2, 2, 2]}, {"name": "NameLabel"}]})");
    ASSERT_TRUE(view);
    GameObject& holder = GameObject::Create("Holder");
    Result<GameObject*> made = ViewInstantiator::Instantiate(*view, &holder);
    ASSERT_TRUE(made);
    // The optional second argument becomes the parent of the new root.
    EXPECT_EQ((*made)->parent(), &holder);
    GameObject* skin = (*made)->FindChild("Skin");
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->transform.localPosition, (Vector3{0, 1, 2}));
    EXPECT_EQ(skin->transform.localScale, (Vector3{2, 2, 2}));
    // Without a "rect" in its JSON the node keeps a plain transform, which takes position and
    // scale directly.
    EXPECT_EQ(skin->GetComponent<RectTransform>(), nullptr);
}

} // namespace
