// Sound assets: WAV and MP3 bytes.
#include "FuzzInput.h"
#include "platform/audio/AudioClip.h"

FUZZ_QUIET_LOG

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)AudioClip::Decode("fuzz", FuzzInput::Bytes(data, size));
    return 0;
}
