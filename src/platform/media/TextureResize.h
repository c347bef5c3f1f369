#pragma once

#include "platform/media/Texture.h"

// Resampled copies of textures. Pure functions of their input.
class TextureResize {
public:
    // A copy shrunk by `scale` (at least 1): floor(width / scale) x floor(height / scale), at least
    // one pixel a side, whose pixel (x, y) is the source's pixel (floor(scale x), floor(scale y)):
    // the nearest sample, no filtering.
    static Texture Nearest(const Texture& source, float scale);
};
