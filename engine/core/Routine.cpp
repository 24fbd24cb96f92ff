/*
 * Ties coroutines to the runtime. A Routine owns its coroutine handle and destroys it unless it
 * was handed on, while each await_suspend only notes in the promise what the coroutine waits for;
 * nothing here resumes one.
 */
#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (_handle) _handle.destroy();
        _handle = o._handle;
        // Leaves a single owner, so the coroutine isn't destroyed twice.
        o._handle = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) _handle.destroy();
}

void Routine::await_suspend(co::coroutine_handle<detail::RoutinePromise> parent) {
    detail::RoutinePromise& p = parent.promise();
    p.wait = detail::WaitKind::Child;
    // The child starts under the parent's owner.
    p.child = p.runtime->StartChildRoutine(*p.owner, Release());
}

void detail::RoutinePromise::unhandled_exception() {
    try {
        // Rethrown only to learn its type; it is logged and goes no further than this coroutine.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine ended by an unknown exception");
    }
}

void WaitFrame::await_suspend(co::coroutine_handle<detail::RoutinePromise> h) const {
    h.promise().wait = detail::WaitKind::Frame;
}

void WaitSeconds::await_suspend(co::coroutine_handle<detail::RoutinePromise> h) const {
    auto& p = h.promise();
    p.wait = detail::WaitKind::Seconds;
    // An absolute deadline, fixed on suspension: waiting 2 s at time 10 stores 12.
    p.until = p.runtime->Time().TimeSinceStart() + double(seconds);
}

void WaitSecondsRealtime::await_suspend(co::coroutine_handle<detail::RoutinePromise> h) const {
    auto& p = h.promise();
    p.wait = detail::WaitKind::Realtime;
    // Same sum, but on the unscaled clock.
    p.until = p.runtime->Time().UnscaledTimeSinceStart() + double(seconds);
}

}  // namespace engine
