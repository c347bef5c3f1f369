#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Figures.h"
#include "platform/core/Awaitables.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace {

// Counts the frees of each thread, so that the destruction figure comes with the number of blocks
// it handed back to the allocator per node; only the main thread's count is read.
thread_local std::uint64_t freeCount = 0;

} // namespace

// Out of line like the deletes below: inlined, the compiler would take their free for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* block) noexcept {
    freeCount += block != nullptr;
    std::free(block);
}
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept {
    freeCount += block != nullptr;
    std::free(block);
}

namespace {

constexpr int OTHER_COMPONENTS = 10'000;

class Spinner final : public Component {
public:
    float angle = 0;

protected:
    void Update() override { angle += 1.0f; }
};

class Waiter final : public Component {
public:
    Task Loop() {
        for (;;)
            co_await WaitForSeconds(10.0f);
    }
};

void AddSpinners(int count) {
    for (int i = 0; i < count; ++i)
        GameObject::Create("spinner").AddComponent<Spinner>();
}

// One frame with 10,000 components updating and 1,000 coroutines waiting.
void FrameWithManyComponents(benchmark::State& state) {
    Engine engine;
    AddSpinners(OTHER_COMPONENTS);
    for (int i = 0; i < 1'000; ++i) {
        Waiter& waiter = GameObject::Create("waiter").AddComponent<Waiter>();
        waiter.StartCoroutine(waiter.Loop());
    }
    engine.Step(1.0 / 30.0);
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state)
        engine.Step(1.0 / 30.0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    state.SetLabel("per frame");
    Figures::Record("engine_frame_10000c_1000co", seconds * 1e6 / static_cast<double>(state.iterations()), "us");
}
BENCHMARK(FrameWithManyComponents)->Unit(benchmark::kMicrosecond);

// A screen-like tree: a root with panels of ten nodes, each node with one component.
GameObject& BuildScreen(int nodes) {
    GameObject& root = GameObject::Create("screen");
    root.AddComponent<Spinner>();
    GameObject* panel = &root;
    for (int i = 1; i < nodes; ++i) {
        if (i % 10 == 1)
            panel = &GameObject::Create("panel", root);
        GameObject& node = i % 10 == 1 ? *panel : GameObject::Create("node", *panel);
        node.AddComponent<Spinner>();
    }
    return root;
}

// Destroying screens of 2,000 and of 8,000 nodes while 10,000 other components are alive: the
// engine's destruction step itself, timed from the end-of-frame hook that runs just before it to
// the end of that frame, so that no frame of the others is in the figure. The two sizes take
// turns, so that a change in the machine's load falls on both alike.
void DestroyScreens(benchmark::State& state) {
    constexpr int SIZES[] = {2'000, 8'000};
    Engine engine;
    AddSpinners(OTHER_COMPONENTS);
    engine.Step(1.0 / 30.0);
    std::chrono::steady_clock::time_point destroyStarted;
    std::uint64_t freesBefore = 0;
    Subscription hook = engine.OnFrameEnd.Subscribe([&destroyStarted, &freesBefore] {
        freesBefore = freeCount;
        destroyStarted = std::chrono::steady_clock::now();
    });
    std::vector<double> runs[2];          // ms, by size
    std::vector<double> freesPerNode[2]; // by size
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int turn = 0; turn < 2; ++turn) {
            const int size = (round + turn) % 2; // which goes first alternates too
            state.PauseTiming();
            GameObject& screen = BuildScreen(SIZES[size]);
            engine.Step(1.0 / 30.0);
            state.ResumeTiming();
            Object::Destroy(screen);
            engine.Step(1.0 / 30.0);
            const auto destroyed = std::chrono::steady_clock::now();
            runs[size].push_back(std::chrono::duration<double, std::milli>(destroyed - destroyStarted).count());
            freesPerNode[size].push_back(static_cast<double>(freeCount - freesBefore) / SIZES[size]);
            engine.Step(1.0 / 30.0); // The frame that closes the holes.
        }
    }
    // Medians, as a frame of the others now and then takes much longer on a busy machine.
    for (int size = 0; size < 2; ++size) {
        const double perDestroy = Figures::Median(runs[size]);
        state.counters["destroy_" + std::to_string(SIZES[size]) + "_ms"] = perDestroy;
        Figures::Record("engine_destroy_" + std::to_string(SIZES[size]) + "_nodes", perDestroy, "ms");
        Figures::Record("engine_destroy_" + std::to_string(SIZES[size]) + "_frees_per_node",
                        Figures::Median(freesPerNode[size]), "frees");
    }
    Figures::RecordRatio("engine_destroy_8000_over_2000", "engine_destroy_8000_nodes", "engine_destroy_2000_nodes");
}
BENCHMARK(DestroyScreens)->Unit(benchmark::kMillisecond)->Iterations(30);

// Unloading a scene of many root objects, each with a component, beside one scene that stays:
// the frames from asking for the unload until it is done.
void UnloadScene(benchmark::State& state) {
    const int roots = static_cast<int>(state.range(0));
    Engine engine;
    engine.Scenes().RegisterBuilder("Main", [](Scene&) { GameObject::Create("main"); });
    engine.Scenes().RegisterBuilder("Roots", [roots](Scene&) {
        for (int i = 0; i < roots; ++i)
            GameObject::Create("root").AddComponent<Spinner>();
    });
    (void)engine.Scenes().LoadScene("Main", LoadSceneMode::Single);
    engine.Step(1.0 / 30.0);
    std::vector<double> runs; // ms
    for (auto _ : state) {
        state.PauseTiming();
        auto load = engine.Scenes().LoadScene("Roots", LoadSceneMode::Additive);
        while (!load.IsDone())
            engine.Step(1.0 / 30.0);
        engine.Step(1.0 / 30.0);
        state.ResumeTiming();
        const auto started = std::chrono::steady_clock::now();
        auto unload = engine.Scenes().UnloadScene("Roots");
        while (!unload.IsDone())
            engine.Step(1.0 / 30.0);
        runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    }
    Figures::Record("engine_unload_" + std::to_string(roots) + "_roots", Figures::Median(runs), "ms");
    Figures::RecordRatio("engine_unload_8000_over_2000", "engine_unload_8000_roots", "engine_unload_2000_roots");
}
BENCHMARK(UnloadScene)->Arg(2'000)->Arg(8'000)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
