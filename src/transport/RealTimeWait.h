#pragma once

#include <chrono>

#include "platform/core/Awaitables.h"
#include "platform/core/Clocks.h"

// Resumes once the span has passed in real time (Clocks::RealNow), whatever pace the engine keeps:
// the wait of a task whose other side is a server, such as the gap between two attempts.
inline WaitUntil WaitForRealTime(std::chrono::milliseconds span) {
    const auto due = Clocks::RealNow() + span;
    return WaitUntil([due] { return Clocks::RealNow() >= due; });
}
