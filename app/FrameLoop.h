#pragma once

#include "AppOptions.h"

// Runs the application: makes the engine, loads the scene "Main" and steps frames in real
// time at the target frame rate (or as fast as it can) until the application quits.
class FrameLoop {
public:
    explicit FrameLoop(AppOptions runOptions) : options(std::move(runOptions)) {}

    // The process exit code.
    int Run();

private:
    // The longest a --fast frame sleeps on the outside world before stepping anyway.
    static constexpr int FAST_IDLE_BOUND_MS = 33;

    AppOptions options;
};
