#include "support/EngineTest.h"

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
    int frames = static_cast<int>(std::ceil(timeout.count() / FRAME_SECONDS));
    for (int i = 0; i < frames; ++i) {
        if (predicate())
            return true;
        Step();
    }
    return predicate();
}
