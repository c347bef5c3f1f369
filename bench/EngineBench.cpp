#include <benchmark/benchmark.h>

#include "platform/core/Awaitables.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace {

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

// One frame with 10,000 components updating and 1,000 coroutines waiting.
void FrameWithManyComponents(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 10'000; ++i)
        GameObject::Create("spinner").AddComponent<Spinner>();
    for (int i = 0; i < 1'000; ++i) {
        Waiter& waiter = GameObject::Create("waiter").AddComponent<Waiter>();
        waiter.StartCoroutine(waiter.Loop());
    }
    engine.Step(1.0 / 30.0);
    for (auto _ : state)
        engine.Step(1.0 / 30.0);
    state.SetLabel("per frame");
}
BENCHMARK(FrameWithManyComponents)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
