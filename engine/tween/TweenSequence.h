// TweenSequence: a handle to a sequence, a timeline of tweens, intervals and
// callbacks that runs as one tween (it has its own delay, update mode,
// auto-kill, completion callback, restart and kill).
//
// Build it right after creation, before the manager first advances it;
// additions to a sequence that already runs are refused (logged). Positions
// are seconds from the start of the timeline:
//   Append(t)          t starts at the current end of the timeline
//   Join(t)            t starts with the last tween appended, joined or inserted
//   Insert(time, t)    t starts at `time`
//   AppendInterval(s)  the timeline grows by s seconds of nothing
//   PrependInterval(s) everything already in it moves s seconds later
//   AppendCallback(f)  f runs at the current end; InsertCallback(time, f) at `time`
// The sequence lasts until its last entry ends. A tween put in a sequence
// belongs to it: its own handle goes dead, its update mode, pause and
// auto-kill no longer matter, its ease, delay, link and callback still do.
//
// A timer is a sequence of one interval and a completion callback, kept in a
// field so that it can be killed without its callback:
//     _timer = tweens.Sequence().AppendInterval(3.0f).OnComplete([this] { Fade(); });
//     _timer.Kill();
#pragma once

#include "engine/tween/Tween.h"

namespace engine {

class TweenSequence : public Tween {
public:
    TweenSequence() = default;

    TweenSequence& Append(const Tween& tween);
    TweenSequence& Join(const Tween& tween);
    TweenSequence& Insert(float time, const Tween& tween);
    TweenSequence& AppendInterval(float seconds);
    TweenSequence& PrependInterval(float seconds);
    TweenSequence& AppendCallback(std::function<void()> callback);
    TweenSequence& InsertCallback(float time, std::function<void()> callback);

    // The chaining settings of Tween, returning the sequence.
    TweenSequence& SetDelay(float seconds) { Tween::SetDelay(seconds); return *this; }
    TweenSequence& SetUpdate(bool unscaled) { Tween::SetUpdate(unscaled); return *this; }
    TweenSequence& SetAutoKill(bool autoKill) { Tween::SetAutoKill(autoKill); return *this; }
    TweenSequence& SetTarget(const void* target) { Tween::SetTarget(target); return *this; }
    TweenSequence& SetLink(const Object& owner) { Tween::SetLink(owner); return *this; }
    TweenSequence& OnComplete(std::function<void()> callback) {
        Tween::OnComplete(std::move(callback));
        return *this;
    }
    TweenSequence& Pause() { Tween::Pause(); return *this; }
    TweenSequence& Play() { Tween::Play(); return *this; }

private:
    friend class TweenManager;
    TweenSequence(const Tween& tween) : Tween(tween) {}
    // The sequence's node if it may still be built, else null (logged).
    detail::TweenNode* BuildableNode(const char* operation) const;
};

}  // namespace engine
