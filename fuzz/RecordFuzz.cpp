// Records read whole from a text: the server list of the version server, configuration rows.
#include "FuzzInput.h"
#include "base/ConfigJson.h"
#include "platform/store/Json.h"
#include "server/PathConfig.h"
#include "server/UnitConfig.h"
#include "shell/ServerInfo.h"

FUZZ_QUIET_LOG

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = FuzzInput::Text(data, size);
    (void)DecodeJson<std::vector<ServerInfo>>(text);
    (void)DecodeJson<Configs::UnitConfig>(text);
    (void)Configs::DecodeRecord<Configs::PathConfig>(text);
    return 0;
}
