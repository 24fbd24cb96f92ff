// Tween: a weak handle to one running tween (or sequence) of a TweenManager.
//
// Handles are cheap values; keep them in fields. A handle never owns its
// tween: once the tween finished (and was auto-killed) or was killed, every
// call on the handle does nothing and every query answers as for a dead tween
// (IsActive() false). A default-constructed handle is such a dead handle, and
// a handle that outlives its manager is one too.
//
// Settings (SetEase, SetDelay, SetUpdate, ...) chain and are meant to be made
// right after creation, before the manager first advances the tween:
//     _move = tweens.LocalMove(item, offset, 0.2f).SetEase(Ease::Linear);
// A tween added to a sequence belongs to that sequence from then on: its own
// handle goes dead and the sequence is controlled instead.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/tween/Ease.h"

namespace engine {

class Object;
class TweenManager;
namespace detail {
struct TweenNode;
}

class Tween {
public:
    Tween() = default;

    // True from creation until the tween is killed or, with auto-kill on,
    // finishes. A finished tween with auto-kill off stays active (Restart()).
    bool IsActive() const;
    // Active, not paused and not finished.
    bool IsPlaying() const;
    // Active and finished (only seen with auto-kill off, or in its own completion callback).
    bool IsComplete() const;
    // Seconds of the tween itself (a sequence: its timeline), without the delay. 0 when dead.
    float Duration() const;
    // Seconds it has run since its (re)start, delay included. 0 when dead.
    float Elapsed() const;
    // The key kill-by-target matches (transform tweens: the transform). Null when dead.
    const void* Target() const;

    // The ease of a tween's progress (ignored by sequences: ease their tweens).
    Tween& SetEase(Ease ease);
    // Waits `seconds` before starting; the start value is read after the wait.
    Tween& SetDelay(float seconds);
    // true: advance by unscaled time, so the tween runs on while the time
    // scale is 0 (pause panels, fades). false (default): scaled time.
    Tween& SetUpdate(bool unscaled);
    // false keeps the tween after it finished, for Restart(); kill it yourself.
    Tween& SetAutoKill(bool autoKill);
    // The key that TweenManager::KillTarget matches (any pointer; the game
    // uses the object being tweened: a UI group, an audio source).
    Tween& SetTarget(const void* target);
    // Ties the tween to an object: once the object is destroyed (marked or
    // deleted), the tween dies quietly without writing a value or calling back.
    // Transform tweens are tied to the transform's scene object already.
    Tween& SetLink(const Object& owner);
    // Called once, in the manager's update, right after the value reached its
    // end (or from Kill(true)). Replaces an earlier callback.
    Tween& OnComplete(std::function<void()> callback);
    // Stops advancing it / advances it again.
    Tween& Pause();
    Tween& Play();

    // Starts it again from its beginning, delay and intervals included, and
    // makes it play. Values already written go back to their start values
    // (read the first time it started). Works on a finished tween kept by
    // SetAutoKill(false); does nothing on a dead one.
    void Restart();
    // Removes the tween. Without `complete` its values stay where they are and
    // no callback runs. With `complete` it first jumps to its end as if its
    // remaining time passed at once: values reach their end, the callbacks
    // of a sequence's timeline and the completion callback run, in order.
    // Killing a dead tween does nothing.
    void Kill(bool complete = false);

    // Both handles name the same living tween.
    bool operator==(const Tween& other) const;

protected:
    friend class TweenManager;
    Tween(TweenManager* manager, std::weak_ptr<const void> alive, uint32_t slot, uint32_t generation)
        : _manager(manager), _alive(std::move(alive)), _slot(slot), _generation(generation) {}
    // The living node this handle names, or null.
    detail::TweenNode* Node() const;

    TweenManager* _manager = nullptr;
    std::weak_ptr<const void> _alive;  // expires with the manager
    uint32_t _slot = 0;
    uint32_t _generation = 0;
};

}  // namespace engine
