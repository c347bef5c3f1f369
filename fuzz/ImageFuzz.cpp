// Downloaded pictures: PNG, JPEG and WebP bytes.
#include "FuzzInput.h"
#include "platform/media/ImageDecoder.h"

FUZZ_QUIET_LOG

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)ImageDecoder::Decode(FuzzInput::Text(data, size));
    return 0;
}
