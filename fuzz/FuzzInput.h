#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/log/Log.h"

// What every fuzz target shares: the input as text and as bytes, and a quiet log, so that the
// fuzzer's own output stays readable and logging costs no time.
namespace FuzzInput {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline std::span<const std::byte> Bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const std::byte*>(data), size};
}

inline void Quiet() { Log::Configure(Log::Level::Off); }

} // namespace FuzzInput

#define FUZZ_QUIET_LOG                                                                                                 \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {                                                               \
        FuzzInput::Quiet();                                                                                            \
        return 0;                                                                                                      \
    }
