/*
 * Decodes a picture held in memory into 8-bit RGBA pixels. The leading bytes choose the library,
 * the header gives the dimensions, and the size check must pass before that library's full decode
 * is called, since that is the step that allocates the pixels. The decoded buffer is then copied
 * into the texture and released by its own library's function. Failures come back as BadData
 * errors.
 */
#include "platform/media/ImageDecoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include <fmt/format.h>
#include <stb_image.h>
#include <webp/decode.h>

namespace {

enum class Format { Png, Jpeg, WebP, Unknown };

// Each length test comes before its comparison, so short or empty input is never read past its end
// and ends up Unknown.
Format Sniff(std::string_view bytes) {
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0)
        return Format::Png;
    if (bytes.size() >= 3 && std::memcmp(bytes.data(), "\xFF\xD8\xFF", 3) == 0)
        return Format::Jpeg;
    // Bytes 4 to 7 lie between the two tags and are not compared.
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
        std::memcmp(bytes.data() + 8, "WEBP", 4) == 0)
        return Format::WebP;
    return Format::Unknown;
}

// channels and bytesPerSample as the decoder works in: never fewer than the RGBA it hands out.
Result<void> CheckSize(int width, int height, int maxSide, int channels = 4, int bytesPerSample = 1) {
    if (width <= 0 || height <= 0)
        return Error::BadData("a picture without pixels");
    if (width > maxSide || height > maxSide)
        return Error::BadData(
            fmt::format("a picture of {} x {} pixels, more than {} on a side", width, height, maxSide));
    // Both sides are at most maxSide here, so the product cannot overflow a 64-bit size.
    const std::uint64_t bytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) *
                                static_cast<std::uint64_t>(std::max(channels, 4)) *
                                static_cast<std::uint64_t>(std::max(bytesPerSample, 1));
    // The limit itself is allowed: 4096 x 4096 at 4 channels of 1 byte is exactly 67108864 bytes
    // and passes, while the same picture with 2-byte samples needs twice that and is refused. A
    // grey picture is still counted with 4 channels.
    if (bytes > ImageDecoder::MAX_DECODED_BYTES)
        return Error::BadData(fmt::format("a picture of {} x {} pixels needs {} bytes, more than {} MiB", width, height,
                                          bytes, ImageDecoder::MAX_DECODED_BYTES >> 20));
    return Ok{};
}

Texture FromRgba(const std::uint8_t* pixels, int width, int height) {
    Texture texture;
    texture.width = width;
    texture.height = height;
    // Expects rows packed without padding, 4 bytes a pixel: 2 x 3 pixels copy 24 bytes.
    texture.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    return texture;
}

Result<Texture> DecodeWithStb(std::string_view bytes, int maxSide) {
    // stb takes the length as an int, so a larger size must be refused before the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX))
        return Error::BadData("a picture file too large to read");
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_memory(data, length, &width, &height, &channels))
        return Error::BadData(fmt::format("an undecodable picture: {}", stbi_failure_reason()));
    // The result is 8-bit either way, but stb decodes a 16-bit picture at full depth before
    // reducing it, so the check counts 2 bytes a sample.
    const int bytesPerSample = stbi_is_16_bit_from_memory(data, length) ? 2 : 1;
    if (Result<void> size = CheckSize(width, height, maxSide, channels, bytesPerSample); !size)
        return size.error();
    // The last argument asks for 4 channels whatever the file holds; channels still receives the
    // file's own count. The deleter frees the buffer on every way out, also if copying it throws.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load_from_memory(data, length, &width, &height, &channels, 4),
                                                     stbi_image_free);
    if (!pixels)
        return Error::BadData(fmt::format("an undecodable picture: {}", stbi_failure_reason()));
    return FromRgba(pixels.get(), width, height);
}

Result<Texture> DecodeWebP(std::string_view bytes, int maxSide) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    int width = 0;
    int height = 0;
    if (!WebPGetInfo(data, bytes.size(), &width, &height))
        return Error::BadData("an undecodable WebP picture");
    // The default of 4 channels at 1 byte fits, as WebPDecodeRGBA writes just that.
    if (Result<void> size = CheckSize(width, height, maxSide); !size)
        return size.error();
    std::unique_ptr<std::uint8_t, void (*)(void*)> pixels(WebPDecodeRGBA(data, bytes.size(), &width, &height),
                                                          WebPFree);
    if (!pixels)
        return Error::BadData("an undecodable WebP picture");
    return FromRgba(pixels.get(), width, height);
}

} // namespace

Result<Texture> ImageDecoder::Decode(std::string_view bytes, int maxSide) {
    switch (Sniff(bytes)) {
    case Format::Png:
    case Format::Jpeg: return DecodeWithStb(bytes, maxSide);
    case Format::WebP: return DecodeWebP(bytes, maxSide);
    case Format::Unknown: break;
    }
    // Reached only for Unknown, so stb is never tried on the other formats it can read.
    return Error::BadData("not a PNG, JPEG or WebP picture");
}
