// A bundle file: its table of contents, then every entry it lists, and the manifest it may hold.
#include <vector>

#include "FuzzInput.h"
#include "platform/assets/BundleManifest.h"
#include "platform/assets/BundleReader.h"

FUZZ_QUIET_LOG

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::byte> bytes = FuzzInput::Bytes(data, size);
    Result<std::unique_ptr<BundleReader>> reader = BundleReader::FromBytes({bytes.begin(), bytes.end()});
    if (!reader)
        return 0;
    for (const BundleEntry& entry : (*reader)->Entries())
        (void)(*reader)->Read(entry.path, entry.type);
    (void)BundleManifest::FromBundle(**reader);
    return 0;
}
