/*
 * Starts three routines that suspend while holding captured or passed-in values, steps the runtime
 * five frames, and then reads a counter and a shared_ptr's use count to see that each finished
 * once and let go of its copies.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Runtime.h"

namespace {

// Conditions that own something (a shared_ptr) and values passed to awaited
// routines must survive the suspension exactly once.
struct Waiter : engine::Component {
    int done = 0;
    engine::Routine NamedCondition(std::shared_ptr<int> op) {
        auto ready = [op] { return *op > 2; };
        co_await engine::WaitUntil(ready);
        ++done;
    }
    engine::Routine InPlaceCondition(int* counter) {
        co_await engine::WaitWhile([this, counter] { return *counter < 3 && done >= 0; });
        ++done;
    }
    engine::Routine Inner(std::shared_ptr<int> value) {
        // value is a by-value parameter, so it lives in this routine's own frame and is still
        // valid when the wait ends.
        co_await engine::WaitFrame{};
        done += *value;
    }
    engine::Routine Outer() {
        co_await Inner(std::make_shared<int>(5));
        ++done;
    }
};

}  // namespace

TEST(RoutineCaptures, OwnedCaptureAndTemporaryArgumentsLiveExactlyOnce) {
    engine::Runtime rt;
    auto* w = rt.CreateObject("o")->AddComponent<Waiter>();
    auto op = std::make_shared<int>(0);
    int counter = 0;
    w->StartRoutine(w->NamedCondition(op));
    w->StartRoutine(w->InPlaceCondition(&counter));
    w->StartRoutine(w->Outer());
    for (int i = 0; i < 5; ++i) {
        ++*op;
        ++counter;
        rt.Frame(0.02f);
    }
    // NamedCondition and InPlaceCondition add 1 each once their counters reach 3, and Outer adds 5
    // through Inner plus 1: 1 + 1 + 5 + 1 = 8.
    EXPECT_EQ(w->done, 8);
    EXPECT_EQ(op.use_count(), 1) << "the routine's copies were released once";
}
