// Event<Args...>: a multicast list of callbacks, raised synchronously in
// subscription order.
//
// Rules the game relies on:
//  - Raising an event with no subscriber does nothing.
//  - A handler removed during a raise is not called later in that raise.
//  - A handler added during a raise is called from the next raise on.
//  - Subscribe() returns a Subscription that unsubscribes when reset or
//    destroyed (RAII); Add()/Remove() are the explicit form.
//  - A Subscription may outlive its Event (e.g. an event owned by a destroyed
//    object): resetting it then does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
// What a Subscription needs to know about an event, independent of its arguments.
struct EventCore {
    virtual ~EventCore() = default;
    virtual void Remove(uint64_t id) = 0;
};
}  // namespace detail

// A handle to one subscription; unsubscribes on Reset() or destruction.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventCore> event, uint64_t id)
        : _event(std::move(event)), _id(id) {}
    Subscription(Subscription&& other) noexcept { *this = std::move(other); }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _event = std::move(other._event);
            _id = std::exchange(other._id, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    // Unsubscribes (if still subscribed).
    void Reset() {
        if (_id != 0) {
            if (auto e = _event.lock()) e->Remove(_id);
            _id = 0;
        }
        _event.reset();
    }
    // Forgets the handler without unsubscribing it (it stays for the event's life).
    void Release() {
        _id = 0;
        _event.reset();
    }
    bool IsSubscribed() const { return _id != 0 && !_event.expired(); }

private:
    std::weak_ptr<detail::EventCore> _event;
    uint64_t _id = 0;
};

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : _core(std::make_shared<Core>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Adds a handler; returns an id for Remove(). Never returns 0.
    uint64_t Add(Handler handler) {
        const uint64_t id = ++_core->nextId;
        _core->slots.push_back({id, std::move(handler)});
        return id;
    }
    // Removes the handler with this id; unknown ids are ignored.
    void Remove(uint64_t id) { _core->Remove(id); }
    // Adds a handler and returns the RAII handle that removes it.
    [[nodiscard]] Subscription Subscribe(Handler handler) {
        const uint64_t id = Add(std::move(handler));
        return Subscription(_core, id);
    }
    // Calls every handler subscribed before this call, in subscription order.
    void Raise(Args... args) const {
        std::shared_ptr<Core> keep = _core;  // a handler may destroy the event's owner
        const size_t count = keep->slots.size();
        ++keep->raising;
        for (size_t i = 0; i < count && i < keep->slots.size(); ++i) {
            if (keep->slots[i].id == 0) continue;  // removed during this raise
            Handler h = keep->slots[i].handler;   // the slot may move while it runs
            h(args...);
        }
        if (--keep->raising == 0) keep->Compact();
    }
    size_t SubscriberCount() const {
        size_t n = 0;
        for (const auto& s : _core->slots) n += s.id != 0;
        return n;
    }
    void Clear() {
        for (auto& s : _core->slots) s.id = 0;
        if (_core->raising == 0) _core->Compact();
    }

private:
    struct Slot {
        uint64_t id;
        Handler handler;
    };
    struct Core : detail::EventCore {
        std::vector<Slot> slots;
        uint64_t nextId = 0;
        int raising = 0;
        void Remove(uint64_t id) override {
            for (auto& s : slots) {
                if (s.id == id) {
                    s.id = 0;
                    break;
                }
            }
            if (raising == 0) Compact();
        }
        void Compact() {
            std::erase_if(slots, [](const Slot& s) { return s.id == 0; });
        }
    };
    std::shared_ptr<Core> _core;
};

}  // namespace engine
