/*
 * Builds a predictable gradient and encodes textures to PNG, JPEG and lossless WebP, returning
 * each file's bytes in a string. The two stb encoders hand their output to a shared callback,
 * while the WebP encoder returns a buffer of its own that is copied and then freed. The encoders
 * expect tightly packed RGBA rows, as Gradient lays them out.
 */
#include "TestPictures.h"

#include <cstdint>

#include <stb_image_write.h>
#include <webp/encode.h>

namespace TestPictures {

namespace {

// The encoder may deliver a file in several pieces, so each is added to the string passed as
// context.
void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

} // namespace

Texture Gradient(int width, int height) {
    Texture texture;
    texture.width = width;
    texture.height = height;
    texture.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = &texture.pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            // The casts keep the low eight bits: x = 300 gives 44.
            pixel[0] = static_cast<std::uint8_t>(x);
            pixel[1] = static_cast<std::uint8_t>(y);
            pixel[2] = static_cast<std::uint8_t>(x + y);
            pixel[3] = 255;
        }
    }
    return texture;
}

std::string Png(const Texture& texture) {
    std::string bytes;
    stbi_write_png_to_func(Append, &bytes, texture.width, texture.height, 4, texture.pixels.data(), texture.width * 4);
    return bytes;
}

std::string Jpeg(const Texture& texture) {
    std::string bytes;
    // JPEG has no alpha, so the fourth channel is dropped; Gradient's constant 255 keeps a
    // comparison valid. Quality 95 keeps the loss small.
    stbi_write_jpg_to_func(Append, &bytes, texture.width, texture.height, 4, texture.pixels.data(), 95);
    return bytes;
}

std::string LosslessWebP(const Texture& texture) {
    std::uint8_t* output = nullptr;
    const std::size_t size =
        WebPEncodeLosslessRGBA(texture.pixels.data(), texture.width, texture.height, texture.width * 4, &output);
    // The bytes must be copied before WebPFree releases the encoder's buffer.
    std::string bytes(reinterpret_cast<const char*>(output), size);
    WebPFree(output);
    return bytes;
}

} // namespace TestPictures
