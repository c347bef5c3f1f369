#pragma once

#include <functional>
#include <memory>

// Notices a request that the HTTP client lets go of without answering it, which it does with a
// reply it could not read (after raising its -100 notice). The callbacks of one request share
// the watch and mark it when one of them runs; when the last copy goes unmarked, the fallback
// runs in the next frame, outside the client's queue. A kick-off or a stopped client ends
// requests silently on purpose, and then the fallback does not run.
class ReplyWatch {
public:
    static std::shared_ptr<ReplyWatch> Make(std::function<void()> unanswered);

    explicit ReplyWatch(std::function<void()> unanswered) : onUnanswered(std::move(unanswered)) {}
    ReplyWatch(const ReplyWatch&) = delete;
    ReplyWatch& operator=(const ReplyWatch&) = delete;
    ~ReplyWatch();

    void MarkAnswered() { isAnswered = true; }

private:
    bool isAnswered = false;
    std::function<void()> onUnanswered;
};
