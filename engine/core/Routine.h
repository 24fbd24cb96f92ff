// Routines: resumable procedures run by a component across frames, written as
// C++20 coroutines returning engine::Routine.
//
//   engine::Routine LevelLogic::WaitKillAnim(float killTime) {
//       co_await engine::WaitSeconds(killTime);
//       ...
//   }
//   StartRoutine(WaitKillAnim(3.0f));
//
// Rules:
//  - A started routine runs its first segment at once, inside StartRoutine.
//  - Waiting routines are resumed once per frame, after Update (frame step 5),
//    in the order they were started.
//  - WaitFrame resumes in the next frame. WaitSeconds counts scaled time (it
//    stands still while the time scale is 0); WaitSecondsRealtime counts
//    unscaled time. Both resume in the first frame whose time reaches the end.
//    WaitUntil/WaitWhile test their condition once per frame, from the next
//    frame on. `co_await OtherRoutine()` runs the inner routine to its end.
//  - A routine belongs to the component that started it and stops (its frame
//    is destroyed, locals and all) when that component's object is
//    deactivated or the component is destroyed, or by StopRoutine /
//    StopAllRoutines. Disabling only the component does not stop it.
//  - A WaitUntil/WaitWhile condition written inside the co_await may capture
//    only trivially destructible values (this, pointers, numbers); capture
//    anything else in a named lambda first (a compile-time check enforces it).
//  - Write routines as member functions or free functions taking what they
//    need by value. A lambda coroutine's captures live in the lambda, not in
//    the routine, and are gone after the first suspension.
//  - An exception escaping a routine is logged as an error and ends it.
#pragma once

#include "engine/core/compat/Coroutine.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

namespace engine {

class Runtime;
class Component;

namespace detail {

enum class WaitKind { None, Frame, Seconds, Realtime, Until, While, Child };

// Shared between a routine and the scheduler: lets a parent see its child end.
struct RoutineState {
    bool done = false;
};

struct RoutinePromise;

}  // namespace detail

class [[nodiscard]] Routine {
public:
    using promise_type = detail::RoutinePromise;
    using Handle = co::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(o._handle) { o._handle = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return bool(_handle); }
    // Hands the coroutine over (to the scheduler); this object becomes empty.
    Handle Release() {
        Handle h = _handle;
        _handle = nullptr;
        return h;
    }

    // Awaiting a routine from another routine runs it to its end first.
    bool await_ready() const noexcept { return !_handle; }
    void await_suspend(co::coroutine_handle<detail::RoutinePromise> parent);
    void await_resume() const noexcept {}

private:
    Handle _handle = nullptr;
};

namespace detail {

struct RoutinePromise {
    Runtime* runtime = nullptr;
    Component* owner = nullptr;
    WaitKind wait = WaitKind::None;
    double until = 0.0;                 // Seconds / Realtime: resume when time >= until
    std::function<bool()> condition;    // Until / While
    std::shared_ptr<RoutineState> child;  // Child: resume when child->done
    std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();

    Routine get_return_object() { return Routine(Routine::Handle::from_promise(*this)); }
    co::suspend_always initial_suspend() noexcept { return {}; }
    co::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
};

}  // namespace detail

// co_await WaitFrame{}: resume in the next frame.
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(co::coroutine_handle<detail::RoutinePromise> h) const;
    void await_resume() const noexcept {}
};

// co_await WaitSeconds(s): wait s seconds of scaled time.
struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(co::coroutine_handle<detail::RoutinePromise> h) const;
    void await_resume() const noexcept {}
};

// co_await WaitSecondsRealtime(s): wait s seconds of unscaled time.
struct WaitSecondsRealtime {
    float seconds;
    explicit WaitSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(co::coroutine_handle<detail::RoutinePromise> h) const;
    void await_resume() const noexcept {}
};

namespace detail {
// GCC 12 destroys a temporary lambda inside a co_await expression twice, so a
// condition written in place may capture only trivially destructible values
// (this, pointers, numbers). A lambda that captures more (a shared_ptr, a
// string) must be a named variable: `auto ready = [op] {...}; co_await WaitUntil(ready);`
template <typename F> constexpr bool SafeAwaitCondition =
    std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>;
}  // namespace detail

namespace detail {
// The one awaiter behind WaitUntil and WaitWhile: hands its condition to the
// routine's promise, which the scheduler tests once per frame.
template <WaitKind Kind>
struct ConditionWait {
    std::function<bool()> condition;
    template <typename F>
    explicit ConditionWait(F&& c) : condition(std::forward<F>(c)) {
        static_assert(SafeAwaitCondition<F>,
                      "capture only this, pointers or numbers in a condition written inside co_await, "
                      "or pass a named lambda (see Routine.h)");
    }
    bool await_ready() const noexcept { return false; }
    void await_suspend(co::coroutine_handle<RoutinePromise> h) {
        h.promise().wait = Kind;
        h.promise().condition = std::move(condition);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// co_await WaitUntil(pred): wait until pred() is true (tested once per frame).
using WaitUntil = detail::ConditionWait<detail::WaitKind::Until>;
// co_await WaitWhile(pred): wait while pred() is true (tested once per frame).
using WaitWhile = detail::ConditionWait<detail::WaitKind::While>;

// Identifies a started routine for StopRoutine. Zero means none.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace engine
