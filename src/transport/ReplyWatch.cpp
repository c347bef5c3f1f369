/*
 * Runs the fallback when a watch is destroyed without having been marked answered.
 */
#include "transport/ReplyWatch.h"

#include "platform/core/MainThread.h"
#include "transport/HttpUtility.h"

std::shared_ptr<ReplyWatch> ReplyWatch::Make(std::function<void()> unanswered) {
    return std::make_shared<ReplyWatch>(std::move(unanswered));
}

ReplyWatch::~ReplyWatch() {
    if (isAnswered || !onUnanswered)
        return;
    const HttpUtility* http = HttpUtility::Instance();
    // With no client instance at all, the fallback is still posted.
    if (http && (http->IsKickedOff() || !http->IsAlive()))
        return;
    MainThread::Post(std::move(onUnanswered));
}
