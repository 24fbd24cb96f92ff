// TweenNode: the manager's record of one tween or sequence. Internal to
// engine/tween; game code holds Tween / TweenSequence handles instead.
//
// Time runs forward only: `elapsed` goes from 0 to Total() (delay included),
// and Restart() sets it back to 0. A node is never freed while the manager is
// inside an update or a callback, so a callback may kill anything.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/detail/TweenTrack.h"

namespace engine::detail {

struct TweenNode {
    enum class Kind : uint8_t { Tweener, Sequence };

    // One entry of a sequence's timeline: a nested tween or a callback.
    struct Item {
        double start = 0.0;             // seconds after the sequence's delay
        std::unique_ptr<TweenNode> node;  // null for a callback
        std::function<void()> callback;
        bool fired = false;
    };

    Kind kind = Kind::Tweener;
    uint32_t slot = 0;        // handle slot; meaningless once nested or dead
    uint32_t generation = 0;  // handle generation for `slot`
    size_t listIndex = 0;     // position in the manager's list of top-level nodes

    const void* target = nullptr;  // key for kill-by-target
    const Object* linkObject = nullptr;  // the tween dies quietly with this object
    std::weak_ptr<const void> link;

    double delay = 0.0;
    double duration = 0.0;
    double elapsed = 0.0;
    double goal = 0.0;  // where the running update is taking `elapsed`
    double lastStart = 0.0;  // sequences: start of the last tween added (Join)
    Ease ease = DefaultEase;
    uint32_t epoch = 0;  // bumped on kill and restart; a callback that changes it stops the walk

    bool unscaled = false;
    bool autoKill = true;
    bool paused = false;
    bool ran = false;       // advanced at least once (settings are then fixed)
    bool started = false;   // delay passed; a tweener has captured its start value
    bool complete = false;
    bool dead = false;
    bool running = false;   // inside Run() right now
    bool killAfterRun = false;
    bool nested = false;    // belongs to a sequence

    std::function<void()> onComplete;
    std::unique_ptr<TweenTrack> track;  // tweeners only
    std::vector<Item> items;            // sequences only, sorted by start

    double Total() const { return delay + duration; }
    bool LinkBroken() const { return linkObject && (link.expired() || linkObject->IsDestroyed()); }
};

}  // namespace engine::detail
