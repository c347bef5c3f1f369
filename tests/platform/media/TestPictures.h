#pragma once

#include <string>

#include "platform/media/Texture.h"

// Real picture files made in memory with the standard encoders, for decoding tests.
namespace TestPictures {

// A texture whose pixel (x, y), rows from the top, is (x, y, x + y, 255) modulo 256.
Texture Gradient(int width, int height);
std::string Png(const Texture& texture);
std::string Jpeg(const Texture& texture);
std::string LosslessWebP(const Texture& texture);

} // namespace TestPictures
