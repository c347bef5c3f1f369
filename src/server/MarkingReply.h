#pragma once

#include <memory>
#include <utility>

#include "transport/ReplyWatch.h"

// A request callback that marks the request's watch answered before it hands the reply on, so
// that the watch's fallback runs only for a request that the client let go of unanswered.
template<typename Handler> auto MarkingReply(std::shared_ptr<ReplyWatch> watch, Handler handler) {
    return [watch = std::move(watch), handler = std::move(handler)](auto&&... args) {
        watch->MarkAnswered();
        handler(std::forward<decltype(args)>(args)...);
    };
}
