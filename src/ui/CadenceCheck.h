#pragma once

#include <functional>

// The check for a cadence source before a ride: without one the rider is asked whether to set one
// up first ("现在就去", then onSet) or to ride anyway ("直接开始", then onStart); with one the ride
// starts at once. The callbacks are the caller's, guarded by it.
namespace CadenceCheck {

constexpr const char* MESSAGE = "您目前尚未连接踏频器或智能单车，这将\n影响您的骑行体验，是否现在前往设置？";

void Run(std::function<void()> onSet, std::function<void()> onStart);

} // namespace CadenceCheck
