/*
 * Measures two costs of drawing riders and scenery: merging five mesh pieces into one, and
 * stepping a frame with 5,000 streamed objects. Each benchmark prepares its data before starting
 * its clock and records the mean microseconds per iteration in Figures. The merge runs at three
 * sizes, and the largest is also set against the middle one as a ratio.
 */
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Figures.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"
#include "ride/DynamicObject.h"
#include "ride/DynamicSchedule.h"
#include "ride/StreamingFocus.h"

namespace {

std::shared_ptr<const Mesh> Piece(int vertices) {
    Mesh mesh;
    mesh.vertices.resize(static_cast<std::size_t>(vertices));
    mesh.boneIndices.assign(static_cast<std::size_t>(vertices), 1);
    std::vector<int>& triangles = mesh.subMeshes.emplace_back();
    // Triangles share no vertices, and one or two left over at the end stay unused: 200 vertices
    // give 66 triangles and leave 198 and 199 out.
    for (int v = 0; v + 2 < vertices; v += 3)
        triangles.insert(triangles.end(), {v, v + 1, v + 2});
    return std::make_shared<const Mesh>(std::move(mesh));
}

// The merge of one figure's five part renderers (body, jersey, body, jersey, bike) by total vertices.
void DressOneFigure(benchmark::State& state) {
    const int vertices = static_cast<int>(state.range(0));
    std::vector<MeshPiece> pieces;
    // Each piece gets a mesh of its own with a fifth of the vertices, paired with 0, 2, 4, 6 and 8
    // in turn.
    for (int i = 0; i < 5; ++i)
        pieces.push_back({Piece(vertices / 5), i * 2});
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        Mesh merged = MergeMeshes(pieces, "figure");
        benchmark::DoNotOptimize(merged.vertices.data());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    Figures::Record("figure_merge_" + std::to_string(vertices) + "_vertices",
                    seconds * 1e6 / static_cast<double>(state.iterations()), "us");
    // This stores names alone, so repeating it for each size is harmless; the division waits until
    // exit. Times of 30 and 330 us would print 11, where growth in step with the vertices would
    // give 10.
    Figures::RecordRatio("figure_merge_100000_over_10000", "figure_merge_100000_vertices",
                         "figure_merge_10000_vertices");
}
BENCHMARK(DressOneFigure)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// One frame of the once-a-second distance tests of 5,000 streamed objects along a route, with the
// observed rider moving; built-in meshes, so the frame holds only the tests and their changes.
void StreamingFrame(benchmark::State& state) {
    Engine engine;
    auto mesh = std::make_shared<const Mesh>();
    for (int i = 0; i < 5'000; ++i) {
        GameObject& object = GameObject::Create("scenery");
        // Objects stand 4 units apart, from x = 0 to x = 19,996.
        object.transform.localPosition = {static_cast<float>(i) * 4.0f, 0, 20};
        DynamicObject& scenery = object.AddComponent<DynamicObject>();
        scenery.bounds = {{0, 2, 0}, {2, 2, 2}};
        scenery.sharedMesh.builtinMesh = mesh;
    }
    float x = 0;
    // The focus is set before 90 untimed frames, three seconds of engine time, so the first rounds
    // of distance tests are over when the clock starts.
    StreamingFocus::Set({x, 0, 0}, 200);
    for (int frame = 0; frame < 90; ++frame)
        engine.Step(1.0 / 30.0);
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Half a unit per frame is 15 units per second, which passes another object every eight
        // frames.
        x += 0.5f;
        StreamingFocus::Set({x, 0, 0}, 200);
        engine.Step(1.0 / 30.0);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The focus is static state, so it is cleared here to keep it from outliving this run.
    StreamingFocus::Clear();
    state.SetLabel("per frame");
    Figures::Record("streaming_frame_5000_objects", seconds * 1e6 / static_cast<double>(state.iterations()), "us");
}
BENCHMARK(StreamingFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
