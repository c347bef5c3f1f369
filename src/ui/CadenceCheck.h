#pragma once

#include <functional>

// The check for a cadence source before a ride: without one the rider is asked whether to set one
// up first ("现在就去", then onSet) or to ride anyway ("直接开始", then onStart); with one the ride
// starts at once. The callbacks are the caller's, guarded by it.
namespace CadenceCheck {

constexpr const char* MESSAGE = "您目前尚未连接踏频器或智能单车，这将\n影响您的骑行体验，是否现在前往设置？";

// In the maker's edition "现在就去" opens the pairing list for a cadence sensor instead of onSet;
// onStart runs when the rider leaves the list.
void Run(std::function<void()> onSet, std::function<void()> onStart);

// Opens the pairing list with back to run when the rider leaves it; installed by the pairing
// screen's own folder, which this one cannot name. Without it onSet runs in every edition.
using PairingOpener = std::function<void(std::function<void()> back)>;
void SetPairingList(PairingOpener opener);

} // namespace CadenceCheck
