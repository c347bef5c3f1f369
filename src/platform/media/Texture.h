#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A picture in memory: RGBA, 8 bits a channel, rows from the top.
struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width * height * 4 bytes.

    bool IsEmpty() const { return width <= 0 || height <= 0; }
};
