/*
 * Measures two costs of the UI layer: building and destroying one 500-node screen, and stepping a
 * frame while ten 50-node screens animate. MakeScreen writes a screen as JSON and parses it into a
 * template, which each benchmark instantiates under the canvas from MakeCanvas. Both construct the
 * Engine before the canvas and advance it with fixed steps of 1/30, so every frame simulates the
 * same time.
 */
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Tween.h"
#include "platform/ui/ViewInstantiator.h"
#include "platform/ui/ViewTemplate.h"

namespace {

// A screen of rows (image, label, button, icon) in a vertical layout, with nodes in all.
std::shared_ptr<const ViewTemplate> MakeScreen(int nodes) {
    using Json = nlohmann::json;
    // Json::array is spelled out because a braced list of pairs that start with a string would
    // otherwise become a JSON object.
    Json list = {{"name", "list"},
                 {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}},
                 {"widgets",
                  Json::array({{{"type", "VerticalLayoutGroup"}, {"spacing", 4}, {"childForceExpandHeight", false}}})},
                 {"children", Json::array()}};
    // Starts at 2 for the root and the list. A full row takes five nodes, so 50 gives nine full
    // rows (2 + 45 = 47) and a tenth with only its label and button.
    int made = 2;
    for (int row = 0; made < nodes; ++row) {
        Json item = {{"name", "row" + std::to_string(row)},
                     {"rect", {{"sizeDelta", {800, 60}}}},
                     {"widgets", Json::array({{{"type", "Image"}, {"color", "#203040"}},
                                              {{"type", "LayoutElement"}, {"preferredHeight", 60}}})},
                     {"children", Json::array()}};
        ++made;
        const char* parts[] = {"label", "button", "icon", "badge"};
        for (const char* part : parts) {
            // Stopping inside a row makes the total exactly the requested number.
            if (made >= nodes)
                break;
            Json child = {{"name", part}, {"rect", {{"sizeDelta", {100, 40}}}}};
            if (std::string(part) == "label")
                child["widgets"] = Json::array({{{"type", "Text"}, {"text", "第 " + std::to_string(row) + " 行"}}});
            else if (std::string(part) == "button")
                child["widgets"] = Json::array({{{"type", "Image"}}, {{"type", "Button"}}});
            else
                child["widgets"] = Json::array({{{"type", "Image"}, {"sprite", "Assets/Textures/icon.png"}}});
            item["children"].push_back(child);
            ++made;
        }
        // push_back copies the row, so its children must be complete by now; the same holds for
        // the list when the root takes it in.
        list["children"].push_back(item);
    }
    Json root = {{"name", "Screen"},
                 {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}},
                 {"widgets", Json::array({{{"type", "Image"}}, {{"type", "CanvasGroup"}}})},
                 {"children", Json::array({list})}};
    Result<std::shared_ptr<const ViewTemplate>> parsed = ViewTemplate::FromJson(root, "Bench/Screen");
    // A failed parse comes back as null and its error text is dropped.
    return parsed ? *parsed : nullptr;
}

GameObject& MakeCanvas() {
    Screen::SetSize(1920, 1080);
    GameObject& canvas = GameObject::Create("Canvas");
    RectTransform::Of(canvas);
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<CanvasScaler>();
    return canvas;
}

// Making a 500-node screen from its template and destroying it again (one frame to destroy).
void InstantiateAndDestroyScreen(benchmark::State& state) {
    Engine engine;
    GameObject& canvas = MakeCanvas();
    std::shared_ptr<const ViewTemplate> view = MakeScreen(500);
    // The label below promises 500 nodes, so another count ends the run as an error.
    if (!view || view->NodeCount() != 500) {
        state.SkipWithError("template not built");
        return;
    }
    for (auto _ : state) {
        Result<GameObject*> made = ViewInstantiator::Instantiate(*view, &canvas);
        if (!made) {
            state.SkipWithError(made.error().message.c_str());
            return;
        }
        Object::Destroy(**made);
        // Destruction takes effect in this step, so it belongs to the measured time; without it,
        // destroyed screens would pile up from one iteration to the next.
        engine.Step(1.0 / 30.0);
    }
    state.SetLabel("500 nodes, per screen");
}
BENCHMARK(InstantiateAndDestroyScreen)->Unit(benchmark::kMicrosecond);

// One frame with 10 screens of 50 nodes open, each moving, fading and scaling parts of itself.
void FrameOfTenScreensWithTweens(benchmark::State& state) {
    Engine engine;
    GameObject& canvas = MakeCanvas();
    std::shared_ptr<const ViewTemplate> view = MakeScreen(50);
    for (int i = 0; i < 10; ++i) {
        Result<GameObject*> made = ViewInstantiator::Instantiate(*view, &canvas);
        if (!made) {
            state.SkipWithError(made.error().message.c_str());
            return;
        }
        GameObject& screen = **made;
        Tweens::Fade(*screen.GetComponent<CanvasGroup>(), 0.2f, 3600);
        for (GameObject* row : screen.FindChild("list")->Children()) {
            Tweens::Scale(*row, {1.2f, 1.2f, 1}, 3600);
            // The tenth row has no icon. Each screen thus starts 1 fade, 10 scales and 9 moves,
            // 200 tweens over ten screens.
            if (GameObject* icon = row->FindChild("icon"))
                Tweens::Move(*icon->GetComponent<RectTransform>(), {300, 0}, 3600);
        }
    }
    // The first step after instantiation runs outside the timed loop, keeping its one-time work
    // out of the figure.
    engine.Step(1.0 / 30.0);
    for (auto _ : state)
        engine.Step(1.0 / 30.0);
    // Read after the loop, so a value below 200 shows that tweens ended during the measurement.
    state.counters["tweens"] = static_cast<double>(Tweens::ActiveCount());
    state.SetLabel("per frame");
}
BENCHMARK(FrameOfTenScreensWithTweens)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
