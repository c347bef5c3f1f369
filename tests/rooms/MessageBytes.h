#pragma once

#include <initializer_list>
#include <string>

// Wire bytes written out in tests as hex literals, in the std::string the codec reads and writes.
inline std::string WireBytes(std::initializer_list<unsigned char> bytes) {
    return std::string(bytes.begin(), bytes.end());
}
