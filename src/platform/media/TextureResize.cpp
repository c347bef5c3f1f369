#include "platform/media/TextureResize.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

int Shrunk(int side, float scale) { return std::max(1, static_cast<int>(static_cast<float>(side) / scale)); }

int SourceIndex(int target, float scale, int side) {
    return std::min(side - 1, static_cast<int>(scale * static_cast<float>(target)));
}

} // namespace

Texture TextureResize::Nearest(const Texture& source, float scale) {
    if (source.IsEmpty() || !(scale >= 1.0f))
        return source;
    Texture copy;
    copy.name = source.name;
    copy.width = Shrunk(source.width, scale);
    copy.height = Shrunk(source.height, scale);
    copy.pixels.resize(static_cast<std::size_t>(copy.width) * static_cast<std::size_t>(copy.height) * 4);
    for (int y = 0; y < copy.height; ++y) {
        const int sourceY = SourceIndex(y, scale, source.height);
        for (int x = 0; x < copy.width; ++x) {
            const int sourceX = SourceIndex(x, scale, source.width);
            const std::size_t from = (static_cast<std::size_t>(sourceY) * source.width + sourceX) * 4;
            const std::size_t to = (static_cast<std::size_t>(y) * copy.width + x) * 4;
            std::memcpy(&copy.pixels[to], &source.pixels[from], 4);
        }
    }
    return copy;
}
