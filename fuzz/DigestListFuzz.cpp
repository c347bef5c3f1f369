// The bundle server's list of files, sizes and digests ("md5.json").
#include "FuzzInput.h"
#include "loading/ResourceManager.h"

FUZZ_QUIET_LOG

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)ResourceManager::ParseDigestList(FuzzInput::Text(data, size));
    return 0;
}
