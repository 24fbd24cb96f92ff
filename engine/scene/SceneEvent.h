// SceneEvent: an event a designer wires up in the scene (a button's click, a
// puzzle's solved event), plus listeners code adds at run time.
//
// Invoke() runs, in this order:
//   1. the persistent calls from the scene, in the order the scene lists them;
//   2. the runtime listeners, in the order they were added.
// A persistent call whose target component was deleted is skipped. Listeners
// may be added or removed while the event is being invoked (the rules of
// engine::Event apply: a listener added during Invoke runs from the next one).
//
// SceneEventOf<T> (T = bool, int, float or std::string) carries a value, e.g.
// a toggle's new state or a slider's new value: listeners receive it, and a
// persistent call with no fixed argument passes it to its method.
//
// Runtime listeners are not copied when an object is instantiated; the
// persistent calls are (with their targets remapped into the copy).
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/PersistentCall.h"

namespace engine {

// The scene-configured half shared by SceneEvent and SceneEventOf<T>.
class PersistentCallList {
public:
    const std::vector<PersistentCall>& PersistentCalls() const { return _calls; }
    void AddPersistentCall(PersistentCall call) { _calls.push_back(std::move(call)); }
    void SetPersistentCalls(std::vector<PersistentCall> calls) { _calls = std::move(calls); }
    void ClearPersistentCalls() { _calls.clear(); }
    size_t PersistentCallCount() const { return _calls.size(); }

protected:
    // Runs every persistent call; `value` (may be monostate) is the argument
    // for calls without a fixed one.
    void InvokePersistentCalls(const CallArgument& value) const {
        // Copy: a call may change this list (e.g. by destroying its owner).
        const std::vector<PersistentCall> calls = _calls;
        for (const PersistentCall& call : calls) {
            Component* target = call.target.Get();
            if (!target || !call.invoke) continue;
            const bool fixed = !std::holds_alternative<std::monostate>(call.argument);
            call.invoke(*target, fixed ? call.argument : value);
        }
    }

private:
    std::vector<PersistentCall> _calls;
};

class SceneEvent : public PersistentCallList {
public:
    using Listener = std::function<void()>;

    // Adds a runtime listener; returns an id (never 0) for RemoveListener.
    uint64_t AddListener(Listener listener) { return _listeners.Add(std::move(listener)); }
    // Removes one runtime listener; unknown ids are ignored.
    void RemoveListener(uint64_t id) { _listeners.Remove(id); }
    // Removes every runtime listener (the persistent calls stay).
    void RemoveAllListeners() { _listeners.Clear(); }
    size_t ListenerCount() const { return _listeners.SubscriberCount(); }

    // Persistent calls first, then runtime listeners.
    void Invoke() const {
        InvokePersistentCalls(CallArgument{});
        _listeners.Raise();
    }

private:
    Event<> _listeners;
};

template <typename T>
class SceneEventOf : public PersistentCallList {
    static_assert(std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                      std::is_same_v<T, std::string>,
                  "SceneEventOf carries a bool, int, float or std::string");

public:
    using Listener = std::function<void(const T&)>;

    uint64_t AddListener(Listener listener) { return _listeners.Add(std::move(listener)); }
    void RemoveListener(uint64_t id) { _listeners.Remove(id); }
    void RemoveAllListeners() { _listeners.Clear(); }
    size_t ListenerCount() const { return _listeners.SubscriberCount(); }

    // Persistent calls first (those without a fixed argument get `value`),
    // then runtime listeners.
    void Invoke(const T& value) const {
        InvokePersistentCalls(CallArgument{value});
        _listeners.Raise(value);
    }

private:
    Event<const T&> _listeners;
};

}  // namespace engine
