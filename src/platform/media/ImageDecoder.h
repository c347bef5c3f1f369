#pragma once

#include <string_view>

#include "platform/core/Result.h"
#include "platform/media/Texture.h"

// Turns the bytes of a downloaded picture (PNG, JPEG or WebP, told apart by their leading bytes)
// into an RGBA texture. The size is checked from the picture's header before any pixel memory is
// taken, so a hostile picture cannot exhaust memory. Stateless; any thread.
class ImageDecoder {
public:
    static constexpr int MAX_SIDE = 4096; // pixels, on either side

    static Result<Texture> Decode(std::string_view bytes, int maxSide = MAX_SIDE);
};
