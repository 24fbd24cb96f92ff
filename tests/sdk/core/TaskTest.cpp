/*
 * Exercises the main-thread queue and the tasks whose continuations travel through it. A
 * TaskSource is the writing end: ending it settles the task taken from it, and the continuation is
 * then queued rather than run on the spot. Effects become visible only when a test pumps, and the
 * continuation's own task settles once the continuation has run. The first thread to pump owns the
 * queue, so the tests about threads pump once before they start a worker.
 */
#include "sdk/core/Task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "../SdkTestSupport.h"
#include "engine/core/Log.h"
#include "sdk/core/MainThreadQueue.h"

namespace sdk {
namespace {

TEST(MainThreadQueueTest, RunsInPostingOrderAndLeavesWorkPostedDuringThePumpForTheNext) {
    MainThreadQueue queue;
    std::vector<int> ran;
    queue.Post([&] { ran.push_back(1); });
    queue.Post([&] {
        ran.push_back(2);
        // Posted while the pump is running, so it misses that pass: the pump counts 2, leaves 1
        // pending, and the next one appends 3.
        queue.Post([&] { ran.push_back(3); });
    });
    EXPECT_TRUE(ran.empty()) << "Post never runs work inline";
    EXPECT_EQ(queue.Pump(), 2u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(queue.PendingCount(), 1u);
    queue.Pump();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(MainThreadQueueTest, AThrowingItemIsLoggedAndTheRestStillRun) {
    MainThreadQueue queue;
    engine::LogCapture log;
    bool after = false;
    // The throwing item goes first, so `after` can turn true only if the pump catches the
    // exception and carries on.
    queue.Post([] { throw std::runtime_error("boom"); });
    queue.Post([&] { after = true; });
    queue.Pump();
    EXPECT_TRUE(after);
    EXPECT_TRUE(log.ContainsError("boom"));
}

TEST(MainThreadQueueTest, APumpFromAnotherThreadThanTheFirstPumperRunsNothing) {
    MainThreadQueue queue;
    queue.Pump();  // this thread is now the main thread
    bool ran = false;
    queue.Post([&] { ran = true; });
    engine::LogCapture log;
    size_t count = 99;
    // Joining at once orders the worker's plain write to `count` before the read below, so it
    // needs no atomic.
    std::thread([&] { count = queue.Pump(); }).join();
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(log.ContainsError("off the main thread"));
    // The refused pump left the item in the queue, and the owning thread can still run it.
    queue.Pump();
    EXPECT_TRUE(ran);
}

TEST(TaskTest, TheFirstWayATaskEndsWins) {
    struct Case {
        const char* name;
        std::function<void(TaskSource<int>&)> finish;
        TaskStatus status;
        int result;
        std::string error;
    };
    // Each case ends its source twice and the second ending is ignored: SetResult(7) then
    // SetFaulted keeps 7 and no error, while the reverse keeps "bad" and Result() gives 0.
    const Case cases[] = {
        {"completed", [](TaskSource<int>& s) { s.SetResult(7); s.SetFaulted("late"); }, TaskStatus::Completed, 7, ""},
        {"faulted", [](TaskSource<int>& s) { s.SetFaulted("bad"); s.SetResult(7); }, TaskStatus::Faulted, 0, "bad"},
        {"cancelled", [](TaskSource<int>& s) { s.SetCancelled(); s.SetResult(7); }, TaskStatus::Cancelled, 0, ""},
    };
    for (const auto& c : cases) {
        TaskSource<int> source;
        Task<int> task = source.GetTask();
        EXPECT_FALSE(task.IsCompleted()) << c.name;
        c.finish(source);
        EXPECT_EQ(task.Status(), c.status) << c.name;
        EXPECT_TRUE(task.IsCompleted()) << c.name << ": ended in any way counts as completed";
        EXPECT_EQ(task.Result(), c.result) << c.name;
        EXPECT_EQ(task.Error(), c.error) << c.name;
    }
}

TEST(TaskTest, ContinuationsRunOnlyAtThePumpEvenForATaskAlreadyEnded) {
    MainThreadQueue queue;
    TaskSource<int> source;
    source.SetResult(5);
    int seen = 0;
    Task<> after = source.GetTask().ContinueWithOnMainThread([&](const Task<int>& t) { seen = t.Result(); }, queue);
    EXPECT_EQ(seen, 0);
    EXPECT_FALSE(after.IsCompleted());
    queue.Pump();
    EXPECT_EQ(seen, 5);
    EXPECT_TRUE(after.IsCompletedSuccessfully());
}

TEST(TaskTest, ATaskEndedOnAWorkerContinuesOnTheMainThread) {
    MainThreadQueue queue;
    // Makes this thread the queue's owner before the worker exists.
    queue.Pump();
    const auto mainThread = std::this_thread::get_id();
    TaskSource<int> source;
    std::atomic<bool> continuedOnMain{false};
    std::atomic<int> runs{0};
    source.GetTask().ContinueWithOnMainThread(
        [&](const Task<int>&) {
            continuedOnMain = std::this_thread::get_id() == mainThread;
            ++runs;
        },
        queue);
    std::thread worker([&] { source.SetResult(1); });
    worker.join();
    EXPECT_EQ(runs, 0) << "ending the task on the worker must not run the continuation there";
    ASSERT_TRUE(test::PumpUntil(queue, [&] { return runs == 1; }));
    EXPECT_TRUE(continuedOnMain);
}

TEST(TaskTest, AThrowingContinuationFaultsItsOwnTaskAndAnEmptyHandleContinuesFaulted) {
    MainThreadQueue queue;
    engine::LogCapture log;
    TaskSource<> source;
    Task<> after = source.GetTask().ContinueWithOnMainThread([](const Task<>&) { throw std::runtime_error("oops"); },
                                                              queue);
    bool sawFaulted = false;
    // A default-made Task has no source behind it, yet its continuation is queued like any other
    // and sees a faulted task.
    Task<>().ContinueWithOnMainThread([&](const Task<>& t) { sawFaulted = t.IsFaulted(); }, queue);
    source.SetResult({});
    queue.Pump();
    EXPECT_TRUE(after.IsFaulted());
    EXPECT_EQ(after.Error(), "oops");
    EXPECT_TRUE(sawFaulted);
}

}  // namespace
}  // namespace sdk
