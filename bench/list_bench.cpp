/*
 * Drives a scroll list through engine frames to measure scrolling it and opening it. A JSON
 * template is parsed once per benchmark, then OpenList instantiates it under a canvas, fills its
 * string source and steps the engine until the list is ready. The script classes have to be
 * registered before that, since the template names its row class as text. Elapsed time is taken
 * around the whole loop and divided by the iteration count, so the figures are means.
 */
#include <chrono>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "Figures.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScriptRegistry.h"
#include "platform/ui/UiTestScene.h"
#include "platform/ui/ViewInstantiator.h"
#include "platform/ui/ViewTemplate.h"
#include "ui/ItemSelect.h"
#include "ui/ScrollView.h"
#include "ui/StringSet.h"
#include "ui/UIScripts.h"

namespace {

constexpr double FRAME = 1.0 / 30.0;

// A picker row that counts how often the list binds it to an item.
class CountingRow final : public ItemSelect {
public:
    // Shared by all rows, because the list creates them itself and the benchmark holds no pointer
    // to them. It runs on across lists until a benchmark sets it to zero.
    static inline long binds = 0;

    // Forwards to the base after counting, so a bind still does its usual work and the timing
    // includes it.
    void UpdateItemInfo(int actualIndex, int virtualIndex, bool loop, IDataSet* dataSet) override {
        ++binds;
        ItemSelect::UpdateItemInfo(actualIndex, virtualIndex, loop, dataSet);
    }
};

// A 600 x 1000 list of picker rows 100 high, as the list screens carry one.
std::shared_ptr<const ViewTemplate> ListTemplate() {
    using Json = nlohmann::json;
    // The script's "mText" field refers to the child by its name, "label"; the two strings must
    // change together.
    Json row = {
        {"name", "Row"},
        {"rect", {{"sizeDelta", {600, 100}}}},
        {"widgets", Json::array({{{"type", "Image"}, {"color", "#334455"}}})},
        {"script", {{"class", "CountingRow"}, {"fields", {{"mText", "label"}}}}},
        {"children", Json::array({{{"name", "label"},
                                   {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}},
                                   {"widgets", Json::array({{{"type", "Text"}, {"fontSize", 28}}})}}})}};
    // "Viewport/Content" is a path through the children declared below, so renaming either child
    // breaks the link. The row is embedded as the item template, and its 600 x 100 size is
    // repeated in "itemSize". A height of 1000 shows ten full rows.
    Json list = {
        {"name", "List"},
        {"rect", {{"sizeDelta", {600, 1000}}}},
        {"widgets", Json::array({{{"type", "Image"}},
                                 {{"type", "StringSet"}},
                                 {{"type", "ScrollView"},
                                  {"content", "Viewport/Content"},
                                  {"itemSize", {600, 100}},
                                  {"movementType", "Unrestricted"},
                                  {"itemTemplate", row}}})},
        {"children",
         Json::array(
             {{{"name", "Viewport"},
               {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}},
               {"widgets", Json::array({{{"type", "RectMask"}}})},
               {"children",
                Json::array({{{"name", "Content"},
                              {"rect", {{"anchorMin", {0, 1}}, {"anchorMax", {0, 1}}, {"pivot", {0, 1}}}}}})}}})}};
    // A template that does not parse becomes a null pointer, which both benchmarks test before
    // they use it.
    Result<std::shared_ptr<const ViewTemplate>> parsed = ViewTemplate::FromJson(list, "Bench/List");
    return parsed ? *parsed : nullptr;
}

// Makes the list, fills it and steps until its rows exist; none when it could not be made.
ScrollView* OpenList(Engine& engine, GameObject& canvas, const ViewTemplate& view, int items) {
    Result<GameObject*> made = ViewInstantiator::Instantiate(view, &canvas);
    if (!made)
        return nullptr;
    // Both components come from the widgets on the template's root, so they are looked up on the
    // instantiated object itself.
    auto* list = (*made)->GetComponent<ScrollView>();
    auto* source = (*made)->GetComponent<StringSet>();
    source->dataSet.reserve(static_cast<std::size_t>(items));
    for (int i = 0; i < items; ++i)
        source->dataSet.push_back("item " + std::to_string(i));
    // The count is announced after the strings are in place, so that the list has data for every
    // index it may bind.
    list->SetNumItems(items);
    // Stops as soon as the list is initialised and no longer rebuilding, and after ten frames at
    // the latest, so a list that never gets ready cannot hang the benchmark.
    for (int frame = 0; frame < 10 && (!list->HasInit() || list->IsRebuilding()); ++frame)
        engine.Step(FRAME);
    return list->HasInit() ? list : nullptr;
}

// One frame of a list of 10,000 items flung at speed: seven lines a frame, so every row moves.
void FrameOfAListScrollingAtSpeed(benchmark::State& state) {
    Engine engine;
    UIScripts::Register();
    ScriptRegistry::Register<CountingRow>("CountingRow");
    GameObject& canvas = UiTestScene::MakeCanvas();
    std::shared_ptr<const ViewTemplate> view = ListTemplate();
    ScrollView* list = view ? OpenList(engine, canvas, *view, 10'000) : nullptr;
    if (!list) {
        state.SkipWithError("list not built");
        return;
    }
    long moved = 0;
    // Added once the list is open, and the bind count is cleared next, so neither counter includes
    // the rows made while opening.
    list->onItemRender.AddListener([&moved](int, RectTransform&) { ++moved; });
    CountingRow::binds = 0;
    float position = 0;
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // With rows 100 high, 730 is 7.3 rows: the top row goes 7, 14, 21, 29, so some frames
        // cross eight rows instead of seven.
        position += 730;
        // The 10,000 rows span 1,000,000, so going back at 900,000 keeps the view inside the
        // items. The 1,233rd step would reach 900,090 and starts again from 0.
        if (position > 900'000)
            position = 0;
        list->content->SetAnchoredPosition({0, position});
        engine.Step(FRAME);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double frames = static_cast<double>(state.iterations());
    // Binds and render events are counted separately, and dividing by the frames makes them
    // comparable between runs of different length.
    state.counters["rows_rebound"] = static_cast<double>(CountingRow::binds) / frames;
    state.counters["rows_moved"] = static_cast<double>(moved) / frames;
    state.SetLabel("10,000 items, per frame");
    Figures::Record("list_scroll_frame_10000_items", seconds * 1e6 / frames, "us");
    Figures::Record("list_rows_rebound_per_frame", static_cast<double>(CountingRow::binds) / frames, "rows");
    Figures::Record("list_rows_moved_per_frame", static_cast<double>(moved) / frames, "rows");
}
BENCHMARK(FrameOfAListScrollingAtSpeed)->Unit(benchmark::kMicrosecond);

// Opening a list of 1,000 items until its rows show, and closing it again.
void OpenAListOfAThousandItems(benchmark::State& state) {
    Engine engine;
    UIScripts::Register();
    ScriptRegistry::Register<CountingRow>("CountingRow");
    GameObject& canvas = UiTestScene::MakeCanvas();
    // Parsed before the clock starts, so the figure covers instantiating the template but not
    // reading its JSON.
    std::shared_ptr<const ViewTemplate> view = ListTemplate();
    if (!view) {
        state.SkipWithError("template not built");
        return;
    }
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ScrollView* list = OpenList(engine, canvas, *view, 1'000);
        if (!list) {
            state.SkipWithError("list not built");
            // Leaves before the figure is recorded, so a failed opening adds no number.
            return;
        }
        // Closing is part of the measured time, along with the frame stepped after it. Without
        // this the lists would pile up under the canvas and later passes would step all of them.
        Object::Destroy(list->gameObject());
        engine.Step(FRAME);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    state.SetLabel("1,000 items, per list");
    Figures::Record("list_open_1000_items", seconds * 1e6 / static_cast<double>(state.iterations()), "us");
}
BENCHMARK(OpenAListOfAThousandItems)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
