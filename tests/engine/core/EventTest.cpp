#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

using engine::Event;
using engine::EventHandle;

namespace {

TEST(Event, HandlerRemovingItselfOrAnotherDuringInvokeSeesTheSnapshotNowAndTheChangeNextTime) {
    struct Case {
        const char* name;
        bool removeSelf;   // the first handler detaches itself
        bool removeOther;  // the first handler detaches the second
    };
    for (const Case& c : {Case{"self", true, false}, Case{"other", false, true}, Case{"both", true, true}}) {
        SCOPED_TRACE(c.name);
        Event<> event;
        std::vector<std::string> calls;
        // Declared ahead of the handlers because the first one captures both by reference;
        // `second` gets its real value before Invoke reads it.
        EventHandle first = 0, second = 0;
        first = event.Add([&] {
            calls.push_back("first");
            if (c.removeSelf) event.Remove(first);
            if (c.removeOther) event.Remove(second);
        });
        second = event.Add([&] { calls.push_back("second"); });
        event.Invoke();
        EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"})) << "the current invocation calls the snapshot";
        calls.clear();
        event.Invoke();
        // "self" leaves {"second"}, "other" leaves {"first"} and "both" leaves nothing.
        std::vector<std::string> expected;
        if (!c.removeSelf) expected.push_back("first");
        if (!c.removeOther) expected.push_back("second");
        EXPECT_EQ(calls, expected);
    }
}

TEST(Event, HandlerAddedDuringInvokeRunsFromTheNextInvocation) {
    Event<int> event;
    std::vector<int> seen;
    event.Add([&](int value) {
        seen.push_back(value);
        // Adds only on 1, so Invoke(2) gives 2 from the outer handler, then 2 * 10 = 20 from the
        // one added.
        if (value == 1) event.Add([&](int v) { seen.push_back(v * 10); });
    });
    event.Invoke(1);
    EXPECT_EQ(seen, std::vector<int>{1});
    event.Invoke(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 20}));
}

TEST(Event, ConnectionDetachesWhenItGoesAndOutlivingTheEventIsHarmless) {
    int calls = 0;
    Event<> event;
    {
        auto connection = event.Connect([&] { ++calls; });
        event.Invoke();
    }
    event.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(event.Count(), 0u);

    // Declared outside the block so that it is still there after `shortLived` is destroyed.
    Event<>::Connection outlives;
    {
        Event<> shortLived;
        outlives = shortLived.Connect([] {});
    }
    outlives.Disconnect();  // the event is gone: nothing to do, nothing to crash
    // No handler is attached here, so the handle is unknown and Remove reports false.
    EXPECT_FALSE(event.Remove(12345));
}

// A handler's captures live exactly as long as something holds the handler: the list, or an
// invocation that is calling it (a handler that removes itself, or destroys the event's owner,
// finishes with its captures intact).
TEST(Event, AHandlerIsFreedOnceNeitherTheListNorARunningInvocationHoldsIt) {
    auto token = std::make_shared<int>(7);
    auto event = std::make_unique<Event<const std::string&>>();
    EventHandle self = 0;
    int seenInside = 0;
    self = event->Add([&, token](const std::string& text) {
        event->Remove(self);
        seenInside = *token + static_cast<int>(text.size());  // the captures are still there
    });
    EXPECT_EQ(token.use_count(), 2);
    event->Invoke("abc");
    EXPECT_EQ(seenInside, 10);
    EXPECT_EQ(token.use_count(), 1) << "removed and no longer running: freed";

    event->Add([&, token](const std::string&) { event.reset(); });
    auto connection = event->Connect([token](const std::string&) {});
    EXPECT_EQ(token.use_count(), 3);
    event->Invoke("gone");  // the first handler destroys the event; the snapshot still calls the second
    EXPECT_EQ(event, nullptr);
    EXPECT_EQ(token.use_count(), 1);
    connection.Disconnect();  // its event is gone
}

}  // namespace
