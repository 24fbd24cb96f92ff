/*
 * Pins down the rules of Event: handlers run in the order they subscribed, a Subscription
 * unsubscribes when it is reset or destroyed, and handlers may add or remove subscriptions, even
 * their own, during a raise.
 */
#include <gtest/gtest.h>

#include "engine/core/Event.h"

using engine::Event;
using engine::Subscription;

TEST(Event, RaiseWithoutSubscribersDoesNothing) {
    Event<int> e;
    e.Raise(3);
    EXPECT_EQ(e.SubscriberCount(), 0u);
}

TEST(Event, SubscriptionOrderAndRaii) {
    Event<int> e;
    std::vector<int> seen;
    auto a = e.Subscribe([&](int v) { seen.push_back(v); });
    {
        auto b = e.Subscribe([&](int v) { seen.push_back(v * 10); });
        e.Raise(1);
    }
    e.Raise(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 10, 2}));
    a.Reset();
    e.Raise(3);
    EXPECT_EQ(seen.size(), 3u);
}

TEST(Event, ChangesDuringRaise) {
    Event<> e;
    std::vector<std::string> seen;
    Subscription second;
    Subscription added;
    auto first = e.Subscribe([&] {
        seen.push_back("first");
        second.Reset();  // removed during the raise: not called later in it
        // The check keeps the second raise from subscribing again. A handler added during a raise
        // is first called by the next one, so "added" appears only after the second "first".
        if (!added.IsSubscribed()) added = e.Subscribe([&] { seen.push_back("added"); });
    });
    second = e.Subscribe([&] { seen.push_back("second"); });
    e.Raise();
    EXPECT_EQ(seen, (std::vector<std::string>{"first"}));
    e.Raise();
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "first", "added"}));
}

TEST(Event, ExplicitAddRemoveAndHandlerRemovingItself) {
    Event<> e;
    int calls = 0;
    uint64_t id = 0;
    // The handler captures id by reference, because Add returns it only after the handler has been
    // made.
    id = e.Add([&] {
        ++calls;
        e.Remove(id);
    });
    e.Raise();
    e.Raise();
    EXPECT_EQ(calls, 1);
    e.Remove(12345);  // unknown id is ignored
}

TEST(Event, SubscriptionMayOutliveTheEvent) {
    Subscription s;
    {
        Event<> e;
        s = e.Subscribe([] {});
    }
    EXPECT_FALSE(s.IsSubscribed());
    s.Reset();  // safe
}
