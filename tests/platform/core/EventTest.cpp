/*
 * Checks that an Event calls its listeners in subscription order and copes with listeners that
 * come and go during a raise. Listeners write to local lists or counters, and Subscription handles
 * remove them.
 */
#include "platform/core/Event.h"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(EventTest, ListenersRunInSubscriptionOrder) {
    Event<int> event;
    std::vector<int> calls;
    // The last digit names the listener: raising 4 gives 41 here and 42 from the second.
    Subscription first = event.Subscribe([&](int value) { calls.push_back(value * 10 + 1); });
    Subscription second = event.Subscribe([&](int value) { calls.push_back(value * 10 + 2); });
    event.Raise(4);
    EXPECT_EQ(calls, (std::vector<int>{41, 42}));
}

TEST(EventTest, SubscribingOrUnsubscribingInsideARaiseIsSafe) {
    Event<> event;
    std::vector<int> calls;
    // Optional because the first listener refers to these before they have been filled.
    std::optional<Subscription> second;
    std::optional<Subscription> added;
    Subscription first = event.Subscribe([&] {
        calls.push_back(1);
        second->Release(); // Removes a listener that has not run yet.
        if (!added)
            added = event.Subscribe([&] { calls.push_back(3); });
    });
    second = event.Subscribe([&] { calls.push_back(2); });
    event.Raise();
    EXPECT_EQ(calls, (std::vector<int>{1})) << "the removed one is skipped, the added one waits";
    // The first listener releases the second again, which has no further effect, and the added one
    // now runs.
    event.Raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 1, 3}));
}

TEST(EventTest, AListenerMayRemoveItselfAndSubscriptionsOutliveTheirEvent) {
    Subscription self;
    int calls = 0;
    {
        Event<> event;
        self = event.Subscribe([&] {
            ++calls;
            self.Release();
        });
        event.Raise();
        event.Raise();
        EXPECT_EQ(event.ListenerCount(), 0u);
        // Subscribes again so that the handle still holds a live subscription when the event is
        // destroyed.
        self = event.Subscribe([&] { ++calls; });
    }
    self.Release(); // The event is gone; releasing does nothing.
    EXPECT_EQ(calls, 1);
}

} // namespace
