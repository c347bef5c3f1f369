/*
 * Runs engine frames that first wait briefly for socket activity, so loopback transfers can
 * progress while virtual time advances. The other pumping methods turn a time span into a number
 * of frames and go through Pump.
 */
#include "NetEngineTest.h"

#include <cmath>

#include "platform/net/WebTransfers.h"

void NetEngineTest::TearDown() { WebTransfers::Instance().CloseIdleConnections(); }

void NetEngineTest::Pump(int frames) {
    for (int i = 0; i < frames; ++i) {
        WebTransfers::Instance().WaitForActivity(FRAME_WAIT);
        Step();
    }
}

void NetEngineTest::PumpFor(std::chrono::duration<double> span) {
    // The tiny subtraction keeps a quotient that rounding left just above a whole number, such as
    // 3.0000000000000004, from costing an extra frame.
    Pump(static_cast<int>(std::ceil(span.count() / FRAME_SECONDS - 1e-9)));
}

bool NetEngineTest::PumpUntil(const std::function<bool()>& predicate, std::chrono::duration<double> timeout) {
    const int frames = static_cast<int>(std::ceil(timeout.count() / FRAME_SECONDS));
    for (int i = 0; i < frames; ++i) {
        if (predicate())
            return true;
        Pump();
    }
    // Checks once more after the last frame, so a result that arrives in it counts, and a zero
    // timeout still gets one check.
    return predicate();
}

double NetEngineTest::Now() const {
    return static_cast<double>(const_cast<NetEngineTest*>(this)->engine().UnscaledTicks()) / Engine::TICKS_PER_SECOND;
}
