#pragma once

#include <chrono>
#include <functional>

#include "support/EngineTest.h"
#include "support/FrameRealClock.h"

// An engine test whose frames also wait for socket activity while web requests run, so that
// transfers on loopback finish within a few frames of virtual time. Frames without transfers
// step at once; the virtual clock still moves 1/30 s a frame, and real time with it (frameClock).
class NetEngineTest : public EngineTest {
protected:
    // Longest real wait for activity in one frame.
    static constexpr std::chrono::milliseconds FRAME_WAIT{10};

    // Kept-alive connections would hold a stopping peer for seconds; this runs before the
    // members of the deriving fixture (its servers) go.
    void TearDown() override;

    void Pump(int frames = 1);
    void PumpFor(std::chrono::duration<double> span);
    bool PumpUntil(const std::function<bool()>& predicate, std::chrono::duration<double> timeout);
    double Now() const; // unscaled engine seconds

    FrameRealClock frameClock{engine()};
};
