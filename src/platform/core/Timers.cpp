#include "platform/core/Timers.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Clocks.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Saturating.h"

namespace {

std::int64_t RealTicks() {
    const std::chrono::duration<double> since = Clocks::RealNow().time_since_epoch();
    return Engine::SecondsToTicks(since.count());
}

std::int64_t NowOn(Timers::Clock clock, std::int64_t gameTicks, std::int64_t unscaledTicks) {
    switch (clock) {
    case Timers::Clock::Game:
        return gameTicks;
    case Timers::Clock::Unscaled:
        return unscaledTicks;
    case Timers::Clock::Real:
        return RealTicks();
    }
    return gameTicks;
}

} // namespace

TimerId Timers::Once(const Component& owner, float seconds, std::function<void()> action, Clock clock) {
    return Add(owner, seconds, 0, std::move(action), clock);
}

TimerId Timers::Every(const Component& owner, float intervalSeconds, std::function<void()> action, Clock clock) {
    return Add(owner, intervalSeconds, intervalSeconds, std::move(action), clock);
}

TimerId Timers::Add(const Component& owner, float seconds, float interval, std::function<void()> action, Clock clock) {
    Engine& engine = Engine::Current();
    Entry entry;
    entry.id = TimerId{++nextId};
    entry.ownerLife = owner.Life();
    entry.ownerToken = owner.Life().get();
    const std::int64_t now = NowOn(clock, engine.GameTicks(), engine.UnscaledTicks());
    entry.dueTicks = Saturating::Add(now, Engine::SecondsToTicks(seconds));
    entry.intervalTicks = interval > 0 ? std::max<std::int64_t>(1, Engine::SecondsToTicks(interval)) : 0;
    entry.clock = clock;
    entry.action = std::move(action);
    timers.push_back(std::move(entry));
    return timers.back().id;
}

void Timers::Cancel(TimerId id) {
    for (Entry& entry : timers)
        if (entry.id == id)
            entry.isCancelled = true;
}

bool Timers::IsPending(TimerId id) const {
    return std::any_of(timers.begin(), timers.end(),
                       [id](const Entry& entry) { return entry.id == id && !entry.isCancelled; });
}

void Timers::Run(std::int64_t gameTicks, std::int64_t unscaledTicks) {
    std::uint64_t lastId = nextId;
    // Index loop: actions may add timers, which first run in a later frame.
    for (std::size_t i = 0; i < timers.size(); ++i) {
        if (timers[i].id.value > lastId || timers[i].isCancelled)
            continue;
        // Main thread only, as Ref reads it: a token that has not expired is still there, and
        // asking expired() spares the two atomic counts of a lock() for every timer and frame.
        if (timers[i].ownerLife.expired() || !timers[i].ownerToken->isAlive) {
            timers[i].isCancelled = true;
            continue;
        }
        const std::int64_t now = NowOn(timers[i].clock, gameTicks, unscaledTicks);
        if (now < timers[i].dueTicks)
            continue;
        std::function<void()> action = timers[i].action;
        // After a stalled frame a real-time timer takes up its pace again instead of firing in a burst.
        if (timers[i].intervalTicks > 0)
            timers[i].dueTicks = Saturating::Add(timers[i].clock == Clock::Real ? now : timers[i].dueTicks,
                                                 timers[i].intervalTicks);
        else
            timers[i].isCancelled = true;
        action();
    }
    std::erase_if(timers, [](const Entry& entry) { return entry.isCancelled; });
}
