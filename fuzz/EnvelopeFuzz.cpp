// The reply envelopes of the game and the account server, with a free payload and a record.
#include "FuzzInput.h"
#include "server/PathConfig.h"
#include "transport/MotionData.h"
#include "transport/ZumiroData.h"

FUZZ_QUIET_LOG

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = FuzzInput::Text(data, size);
    (void)DecodeMotionData<nlohmann::json>(text);
    (void)DecodeMotionData<std::vector<Configs::PathConfig>>(text, FieldPolicy::Lenient);
    (void)DecodeMotionData<Configs::PathConfig>(text);
    (void)DecodeZumiroData<nlohmann::json>(text);
    return 0;
}
