// MainThreadQueue: where the SDK's results wait for the game's main thread.
//
// Worker threads (a remote-configuration fetch) and the SDK's own timers Post()
// work here; the main thread runs it with Pump() once per frame (SdkModule does
// this, or the app calls SdkRuntime::Frame). Rules:
//  - Post() may be called from any thread; the work never runs inside Post().
//  - Pump() runs, in posting order, what was posted before the call; work
//    posted while pumping waits for the next Pump(), so a continuation that
//    posts another one cannot starve the frame.
//  - The first thread that pumps becomes the queue's main thread; a Pump()
//    from any other thread logs an error and runs nothing, so a continuation
//    never runs on a worker thread.
//  - An exception thrown by a work item is logged and does not stop the pump.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace sdk {

class MainThreadQueue {
public:
    using Work = std::function<void()>;

    // The queue the game's frame pumps (SdkRuntime::Frame). Tasks continue
    // here unless they are given another queue (tests use their own).
    static MainThreadQueue& Default();

    MainThreadQueue() = default;
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    // Queues `work` for the next Pump(). Thread-safe.
    void Post(Work work);
    // Runs the work posted before this call; returns how many items ran.
    // Call on the main thread only (see the rules above).
    size_t Pump();
    // Items waiting for a Pump(). Thread-safe.
    size_t PendingCount() const;
    // Whether the calling thread is the one that pumps (true before the first
    // Pump(), when no thread has claimed the queue yet).
    bool IsMainThread() const;

private:
    mutable std::mutex _mutex;
    std::deque<Work> _work;
    std::optional<std::thread::id> _mainThread;
};

}  // namespace sdk
