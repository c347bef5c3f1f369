/*
 * Times a course list view from its creation until course rows exist and through its removal. The
 * configuration store is filled once with a unit of 200 courses, and the template is parsed once;
 * each iteration then instantiates it under a shared canvas, steps the engine until a GameItem
 * appears, and destroys it. The mean time per opening goes to Figures, which prints it at exit.
 */
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "Figures.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiTestScene.h"
#include "platform/ui/ViewInstantiator.h"
#include "platform/ui/ViewTemplate.h"
#include "server/ConfigManager.h"
#include "server/ConfigTestSupport.h"
#include "shell/Startup.h"
#include "ui/GameItem.h"
#include "ui/UIScripts.h"

namespace {

constexpr double FRAME = 1.0 / 30.0;
constexpr int COURSES = 200;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shipped tables, with a first course unit of COURSES courses on the shipped routes.
void StoreLongUnit(ConfigManager& store) {
    store.SetAssets(std::make_unique<TestAssets>(std::make_shared<TestAssets::Shared>()));
    StoreFixtureTables(store);
    nlohmann::ordered_json tables = nlohmann::ordered_json::parse(ReadConfigFixture("match.json"));
    nlohmann::ordered_json& courses = tables["configCourses"];
    // A copy, not a reference: push_back below can move the array's elements, which would leave a
    // reference dangling.
    const nlohmann::ordered_json model = courses[0];
    std::string ids;
    for (int i = 0; i < COURSES; ++i) {
        nlohmann::ordered_json course = model;
        // Courses are numbered from 30000 and take paths 101 to 105 in turn: i = 7 gives course
        // 30007 on path 103.
        course["courseId"] = 30000 + i;
        course["pathId"] = 101 + i % 5;
        course["require"] = 0;
        courses.push_back(course);
        ids += (i ? "," : "") + std::to_string(30000 + i);
    }
    // The unit holds its courses as one comma-separated text. Replacing it makes the first unit
    // list just the added courses, while the fixture's own remain in the table.
    tables["units"][0]["courseId"] = ids;
    store.StoreTable(1, Envelope(WithRoot(tables.dump(), "http://127.0.0.1:9")));
}

// Opening the course list on a unit of 200 courses until its course rows show, and closing it.
void OpenACourseListOf200Courses(benchmark::State& state) {
    Engine engine;
    UIScripts::Register();
    Startup::RegisterScripts();
    ConfigManager& store = ConfigManager::Initialize();
    StoreLongUnit(store);
    GameObject& canvas = UiTestScene::MakeCanvas();
    Result<std::shared_ptr<const ViewTemplate>> view = ViewTemplate::FromJson(
        nlohmann::json::parse(ReadFile(std::string(CYCLEGAME_SOURCE_ASSETS_DIR) + "/Prefabs/LobbyUI/UnitUI.prefab")),
        "LobbyUI/UnitUI");
    if (!view) {
        state.SkipWithError("template not read");
        return;
    }
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        Result<GameObject*> made = ViewInstantiator::Instantiate(**view, &canvas);
        if (!made) {
            state.SkipWithError("course list not made");
            return;
        }
        // Rows are looked for before each step, so finding them after three steps leaves frame at
        // 3. Reaching 30, one second of engine time, counts as failure and ends the benchmark
        // without a figure.
        int frame = 0;
        for (; frame < 30 && (*made)->GetComponentsInChildren<GameItem>().empty(); ++frame)
            engine.Step(FRAME);
        if (frame == 30) {
            state.SkipWithError("no course rows");
            return;
        }
        // Removal and the frame after it fall within the measured time.
        Object::Destroy(**made);
        engine.Step(FRAME);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    state.SetLabel("200 courses, per opening");
    // A mean over the iterations: 0.5 s for 20 openings is recorded as 25 ms.
    Figures::Record("courses_open_list_200", seconds * 1e3 / static_cast<double>(state.iterations()), "ms");
}
BENCHMARK(OpenACourseListOf200Courses)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
