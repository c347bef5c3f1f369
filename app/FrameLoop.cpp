#include "FrameLoop.h"

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/log/Trace.h"
#include "shell/Startup.h"

#include <chrono>
#include <thread>

int FrameLoop::Run() {
    Engine engine;
    Startup::RegisterScenes();
    (void)engine.Scenes().LoadScene("Main", LoadSceneMode::Single);

    const std::int64_t maxTicks = Engine::SecondsToTicks(options.maxSeconds);
    auto next = std::chrono::steady_clock::now();
    while (!Application::IsQuitting()) {
        const double frameSeconds = 1.0 / Application::TargetFrameRate();
        engine.Step(frameSeconds);
        if (engine.UnscaledTicks() >= maxTicks) {
            Trace::Linef("run ended after {} s", options.maxSeconds);
            return 3;
        }
        if (!options.isFast) {
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(frameSeconds));
            std::this_thread::sleep_until(next);
        }
    }
    return Application::ExitCode();
}
