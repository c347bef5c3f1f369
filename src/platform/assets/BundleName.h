#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

// Bundle names as the loader and the bundle files use them: lower case, spaces as "_",
// "/" between folders. A valid name is also a safe relative path below the bundle folder.
class BundleName {
public:
    static constexpr std::size_t MAX_LENGTH = 255;

    // ASCII letters are lower-cased, then every space becomes "_"; nothing else changes.
    static std::string Normalise(std::string_view name);

    // Accepts only normalised names made of [a-z0-9_.+@-] segments joined by single "/",
    // with no "." or ".." segment and nothing that collides with the manifest bundle or the
    // digest list in the same folder. Names reach us from bundle sources and downloaded
    // lists, so they are checked before they become paths.
    [[nodiscard]] static Result<void> Validate(std::string_view name);
};
