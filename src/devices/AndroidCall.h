#pragma once

#include <string_view>
#include <utility>

#include "platform/core/Result.h"
#include "platform/log/Log.h"

// The guard around every call of a bridge into the Android side: a failure (missing class or
// method, an exception over there) is logged with what was being done and the fallback answers.
template<typename T> T Guarded(Result<T> outcome, std::string_view what, T fallback) {
    if (!outcome) {
        Log::Warn("{} failed: {}", what, outcome.error().message);
        return fallback;
    }
    return std::move(*outcome);
}

// For calls without an answer: true when the call went through.
inline bool Guarded(const Result<void>& outcome, std::string_view what) {
    if (!outcome)
        Log::Warn("{} failed: {}", what, outcome.error().message);
    return static_cast<bool>(outcome);
}
