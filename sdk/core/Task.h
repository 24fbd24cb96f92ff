// Task<T>: the result of an asynchronous SDK call, and TaskSource<T>, the side
// that finishes it.
//
// A task ends once, in one of three ways: completed with a result, faulted
// with an error text, or cancelled. The first way it is finished wins; later
// attempts are ignored. The game never blocks on a task: it hands a
// continuation to ContinueWithOnMainThread(), which runs it on the main thread
// at the next MainThreadQueue::Pump() after the task ended — never inline,
// never on the thread that finished the task, even when the task had already
// ended when the continuation was added.
//
// The queue a continuation was given must outlive the task's end.
//
// Task<> (T = std::monostate) is the task of a call with no result.
// Tasks are cheap handles onto shared state; copies see the same task.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "sdk/core/MainThreadQueue.h"

namespace sdk {

enum class TaskStatus { Running, Completed, Faulted, Cancelled };

template <typename T = std::monostate> class TaskSource;

template <typename T = std::monostate>
class Task {
public:
    using Continuation = std::function<void(const Task<T>&)>;

    // An empty handle: IsValid() is false and it reports Faulted.
    Task() = default;

    bool IsValid() const { return _state != nullptr; }
    TaskStatus Status() const {
        if (!_state) return TaskStatus::Faulted;
        std::lock_guard lock(_state->mutex);
        return _state->status;
    }
    // True once the task has ended in any way (completed, faulted or cancelled).
    bool IsCompleted() const { return Status() != TaskStatus::Running; }
    bool IsCompletedSuccessfully() const { return Status() == TaskStatus::Completed; }
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
    bool IsCanceled() const { return Status() == TaskStatus::Cancelled; }
    // The result; a default T unless the task completed successfully.
    T Result() const {
        if (!_state) return T{};
        std::lock_guard lock(_state->mutex);
        return _state->status == TaskStatus::Completed ? _state->result : T{};
    }
    // Why the task faulted; empty otherwise.
    std::string Error() const {
        if (!_state) return "empty task";
        std::lock_guard lock(_state->mutex);
        return _state->error;
    }

    // Runs `continuation(task)` on `queue`'s main thread once this task has
    // ended. Returns a task that completes after the continuation ran, or
    // faults with the exception's text if it threw.
    Task<> ContinueWithOnMainThread(Continuation continuation,
                                    MainThreadQueue& queue = MainThreadQueue::Default()) const;

private:
    friend class TaskSource<T>;
    template <typename> friend class Task;

    struct Pending {
        MainThreadQueue* queue;  // the caller's queue: a queue outlives the tasks posted to it
        Continuation continuation;
        std::shared_ptr<TaskSource<>> done;
    };
    struct State {
        mutable std::mutex mutex;
        TaskStatus status = TaskStatus::Running;
        T result{};
        std::string error;
        std::vector<Pending> pending;
    };

    explicit Task(std::shared_ptr<State> state) : _state(std::move(state)) {}
    static void Post(const std::shared_ptr<State>& state, Pending p);

    std::shared_ptr<State> _state;
};

template <typename T>
class TaskSource {
public:
    TaskSource() : _state(std::make_shared<typename Task<T>::State>()) {}

    Task<T> GetTask() const { return Task<T>(_state); }
    // Each returns false if the task had already ended (nothing changes).
    bool SetResult(T result) {
        return Finish(TaskStatus::Completed, std::move(result), {});
    }
    bool SetFaulted(std::string error) { return Finish(TaskStatus::Faulted, T{}, std::move(error)); }
    bool SetCancelled() { return Finish(TaskStatus::Cancelled, T{}, {}); }

private:
    bool Finish(TaskStatus status, T result, std::string error) {
        std::vector<typename Task<T>::Pending> pending;
        {
            std::lock_guard lock(_state->mutex);
            if (_state->status != TaskStatus::Running) return false;
            _state->status = status;
            _state->result = std::move(result);
            _state->error = std::move(error);
            pending.swap(_state->pending);
        }
        for (auto& p : pending) Task<T>::Post(_state, std::move(p));
        return true;
    }

    std::shared_ptr<typename Task<T>::State> _state;
};

template <typename T>
void Task<T>::Post(const std::shared_ptr<State>& state, Pending p) {
    MainThreadQueue* queue = p.queue;
    queue->Post([state, p = std::move(p)]() {
        try {
            p.continuation(Task<T>(state));
            p.done->SetResult({});
        } catch (const std::exception& e) {
            p.done->SetFaulted(e.what());
            throw;  // the queue logs it
        } catch (...) {
            p.done->SetFaulted("unknown exception");
            throw;
        }
    });
}

template <typename T>
Task<> Task<T>::ContinueWithOnMainThread(Continuation continuation, MainThreadQueue& queue) const {
    auto done = std::make_shared<TaskSource<>>();
    Task<> result = done->GetTask();
    if (!continuation) {
        done->SetFaulted("no continuation");
        return result;
    }
    if (!_state) {
        // Continue an empty handle as a faulted task, still on the main thread.
        TaskSource<T> failed;
        failed.SetFaulted("empty task");
        return failed.GetTask().ContinueWithOnMainThread(std::move(continuation), queue);
    }
    Pending p{&queue, std::move(continuation), std::move(done)};
    {
        std::lock_guard lock(_state->mutex);
        if (_state->status == TaskStatus::Running) {
            _state->pending.push_back(std::move(p));
            return result;
        }
    }
    Post(_state, std::move(p));
    return result;
}

}  // namespace sdk
