#include "support/EngineTest.h"

#include <algorithm>
#include <cmath>

EngineTest::EngineTest() : testEngine(std::make_unique<Engine>()) {
    exceptionWatch = testEngine->OnTaskException.Subscribe([](const std::string& path, const std::string& text) {
        ADD_FAILURE() << "uncaught exception in " << path << ": " << text;
    });
}

EngineTest::~EngineTest() {
    exceptionWatch.Release();
    testEngine.reset();
}

void EngineTest::Step(int frames) {
    for (int i = 0; i < frames; ++i)
        testEngine->Step(FRAME_SECONDS);
}

void EngineTest::StepFor(std::chrono::duration<double> span) {
    int frames = static_cast<int>(std::ceil(span.count() / FRAME_SECONDS - 1e-9));
    Step(frames);
}

bool EngineTest::StepUntil(const std::function<bool()>& predicate, std::chrono::duration<double> timeout) {
    const int frames = static_cast<int>(std::ceil(timeout.count() / FRAME_SECONDS));
    // Frames alone spin far faster than a server answers on a loaded machine, so the wait also
    // lasts its length in real time (up to a cap) before it gives up.
    const auto realFloor = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::min<std::chrono::duration<double>>(timeout, REAL_TIME_FLOOR_CAP));
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0;; ++i) {
        if (predicate())
            return true;
        if (i >= frames && std::chrono::steady_clock::now() - started >= realFloor)
            return false;
        Step();
    }
}
