#pragma once

#include <cstddef>
#include <string_view>

#include "platform/core/Result.h"
#include "platform/media/Texture.h"

// Turns the bytes of a downloaded picture (PNG, JPEG or WebP, told apart by their leading bytes)
// into an RGBA texture. The size is checked from the picture's header (sides, and the bytes its
// channels and sample depth need) before any pixel memory is taken, so a hostile picture cannot
// exhaust memory. Stateless; any thread.
class ImageDecoder {
public:
    static constexpr int MAX_SIDE = 4096; // pixels, on either side
    // What the decoders may take for the pixels a header declares: a 4096 x 4096 RGBA picture.
    static constexpr std::size_t MAX_DECODED_BYTES = std::size_t{64} << 20;

    static Result<Texture> Decode(std::string_view bytes, int maxSide = MAX_SIDE);
};
