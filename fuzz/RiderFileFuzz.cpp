// The rider file of --rider: the rider's profiles and the simulated world.
#include <string>

#include "FuzzInput.h"
#include "sim/SimulatedAndroid.h"

FUZZ_QUIET_LOG

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Result<sim::RiderScript> script = sim::RiderScript::Parse(std::string(FuzzInput::Text(data, size)));
    if (script) {
        (void)script->rider.CadenceAt(0);
        (void)script->rider.HeartRateAt(1e6);
    }
    return 0;
}
