// Events: connecting, disconnecting (also during a raise), connecting during a raise, scoped
// connections and clearing.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"

using namespace Kestrov::Engine;

// Exercises Event together with its Connection and ScopedConnection handles. The tests connect
// lambdas that write to a local log or counter, raise the event with Invoke or the call operator,
// then compare what was recorded. Several listeners change the event from inside a raise, by
// connecting, disconnecting, clearing or raising again, which fixes what a running raise may still
// call. The last tests use weak pointers to watch when a handler's captures are released.
TEST(Event, ConnectedListenersAreCalledInOrderUntilDisconnected) {
    Event<int, const std::string&> event;
    std::vector<std::string> calls;
    Connection first =
        event.Connect([&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
    Connection second = event +=
        [&](int n, const std::string& s) { calls.push_back("b" + std::to_string(n) + s); };
    event.Invoke(1, "x");
    EXPECT_EQ(calls, (std::vector<std::string>{"a1x", "b1x"}));
    EXPECT_TRUE(first.connected());
    first.Disconnect();
    first.Disconnect();  // Twice is harmless.
    EXPECT_FALSE(first.connected());
    event(2, "y");
    EXPECT_EQ(calls, (std::vector<std::string>{"a1x", "b1x", "b2y"}));
    EXPECT_EQ(event.ListenerCount(), 1u);
}

TEST(Event, AListenerDisconnectedDuringARaiseIsNotCalledLaterInThatRaise) {
    Event<> event;
    std::vector<std::string> calls;
    // Both handles exist before the listeners because the lambdas capture them by reference and
    // read them only during the raise, when they have been assigned.
    Connection second;
    Connection self;
    event.Connect([&] {
        calls.push_back("first");
        second.Disconnect();
    });
    second = event.Connect([&] { calls.push_back("second"); });
    self = event.Connect([&] {
        calls.push_back("self");
        self.Disconnect();
    });
    event.Invoke();
    event.Invoke();
    // In the first raise "first" drops `second` before its turn and `self` drops itself after
    // logging, so the second raise adds just one more "first".
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "self", "first"}));
    EXPECT_EQ(event.ListenerCount(), 1u);
}

TEST(Event, AListenerConnectedDuringARaiseIsFirstCalledOnTheNextRaise) {
    Event<> event;
    std::vector<std::string> calls;
    std::vector<Connection> added;
    event.Connect([&] {
        calls.push_back("outer");
        if (added.empty()) added.push_back(event.Connect([&] { calls.push_back("added"); }));
    });
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"outer"}));
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "outer", "added"}));
}

TEST(Event, RaisingFromInsideAListenerReachesEveryListener) {
    Event<int> event;
    std::vector<int> calls;
    event.Connect([&](int depth) {
        calls.push_back(depth);
        // The depth check ends the recursion. The nested raise logs 1 and 11 before the outer
        // raise reaches its second listener, which logs 10.
        if (depth == 0) event.Invoke(1);
    });
    event.Connect([&](int depth) { calls.push_back(10 + depth); });
    event.Invoke(0);
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 11, 10}));
}

TEST(Event, ScopedConnectionDisconnectsAtTheEndOfItsScopeAndOnMove) {
    Event<> event;
    int calls = 0;
    {
        ScopedConnection scoped = event.Connect([&] { ++calls; });
        event.Invoke();
        // The listener now belongs to `moved`, so the emptied `scoped` must not disconnect it.
        // Both handles end with the block, which leaves the third raise uncounted.
        ScopedConnection moved = std::move(scoped);
        EXPECT_TRUE(moved.connected());
        event.Invoke();
    }
    event.Invoke();
    EXPECT_EQ(calls, 2);
    // Assigning over a scoped connection drops the old listener.
    int other = 0;
    ScopedConnection holder = event.Connect([&] { ++calls; });
    holder = ScopedConnection(event.Connect([&] { ++other; }));
    event.Invoke();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(other, 1);
}

TEST(Event, AScopedConnectionMayOutliveItsEvent) {
    ScopedConnection scoped;
    {
        Event<> event;
        scoped = event.Connect([] {});
        EXPECT_TRUE(scoped.connected());
    }
    EXPECT_FALSE(scoped.connected());
}

TEST(Event, ClearRemovesEveryListenerAlsoDuringARaise) {
    Event<> event;
    int calls = 0;
    Connection connection = event.Connect([&] { ++calls; });
    event.Connect([&] { ++calls; });
    event.Clear();
    event.Invoke();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(event.empty());
    EXPECT_FALSE(connection.connected());

    event.Connect([&] {
        ++calls;
        // Clearing here also stops the raise in progress: the second listener is never reached, so
        // the count stays 1 over both raises.
        event.Clear();
    });
    event.Connect([&] { ++calls; });
    event.Invoke();
    event.Invoke();
    EXPECT_EQ(calls, 1);
}

TEST(Event, ConnectingAndDisconnectingWithoutRaisingKeepsNoDeadListeners) {
    // A panel that listens while shown, on an event that is seldom raised: the handlers (and what
    // they hold) of the disconnected listeners must not pile up.
    Event<> event;
    std::vector<std::weak_ptr<int>> held;
    for (int i = 0; i < 1000; ++i) {
        auto token = std::make_shared<int>(i);
        held.push_back(token);
        // At the end of each pass `scoped` goes first, then `token`. After that, just a handler
        // still stored in the event could keep the integer alive.
        ScopedConnection scoped = event.Connect([token] {});
    }
    size_t stillHeld = 0;
    for (auto& h : held) stillHeld += h.expired() ? 0 : 1;
    EXPECT_EQ(event.ListenerCount(), 0u);
    EXPECT_LE(stillHeld, 16u);
}

TEST(Event, AListenerDisconnectingItselfKeepsItsHandlerUntilItsCallReturnsThenLetsGo) {
    Event<> event;
    auto token = std::make_shared<int>(7);
    std::weak_ptr<int> watched = token;
    Connection self;
    int seen = 0;
    self = event.Connect([token, &self, &seen] {
        self.Disconnect();
        seen = *token;  // The captures are still alive for the rest of this call.
    });
    // The handler's capture is now the sole owner, so `watched` expires exactly when the event
    // lets the handler go.
    token.reset();
    event.Invoke();
    EXPECT_EQ(seen, 7);
    EXPECT_TRUE(watched.expired());
    event.Invoke();
    EXPECT_EQ(event.ListenerCount(), 0u);
}
