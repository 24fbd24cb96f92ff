/*
 * Collects work under a mutex and runs it in batches on the first thread that pumps.
 */
#include "sdk/core/MainThreadQueue.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace sdk {

MainThreadQueue& MainThreadQueue::Default() {
    static MainThreadQueue queue;
    return queue;
}

void MainThreadQueue::Post(Work work) {
    // Calling an empty std::function in Pump would throw bad_function_call.
    if (!work) return;
    std::lock_guard lock(_mutex);
    _work.push_back(std::move(work));
}

size_t MainThreadQueue::Pump() {
    std::deque<Work> batch;
    {
        std::lock_guard lock(_mutex);
        const auto self = std::this_thread::get_id();
        if (!_mainThread) _mainThread = self;
        if (*_mainThread != self) {
            engine::Log::Error("SDK: MainThreadQueue::Pump called off the main thread; nothing run");
            return 0;
        }
        // Taking the whole deque leaves _work empty, so posts made by running items land in the
        // next batch. The lock ends before the items run; an item calling Post would otherwise
        // lock the non-recursive mutex twice.
        batch.swap(_work);
    }
    for (Work& work : batch) {
        try {
            work();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("SDK: a main-thread continuation threw: ") + e.what());
        } catch (...) {
            engine::Log::Error("SDK: a main-thread continuation threw an unknown exception");
        }
    }
    // Items that threw are counted too.
    return batch.size();
}

size_t MainThreadQueue::PendingCount() const {
    std::lock_guard lock(_mutex);
    return _work.size();
}

bool MainThreadQueue::IsMainThread() const {
    std::lock_guard lock(_mutex);
    return !_mainThread || *_mainThread == std::this_thread::get_id();
}

}  // namespace sdk
