// The manifest texts: the bundle manifest inside the bundle "Android" and the manifest entries
// file of the command line.
#include <filesystem>
#include <fstream>

#include "FuzzFolder.h"
#include "FuzzInput.h"
#include "platform/android/Manifest.h"
#include "platform/assets/BundleManifest.h"

FUZZ_QUIET_LOG

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = FuzzInput::Text(data, size);
    (void)BundleManifest::Parse(text);
    const std::filesystem::path file = FuzzFolder::Write("manifest.json", text);
    if (android::Manifest::Load(file)) {
        (void)android::Manifest::GetBool("isDebug");
        (void)android::Manifest::GetInt("account_info");
        (void)android::Manifest::GetString("ftp");
    }
    android::Manifest::Clear();
    return 0;
}
