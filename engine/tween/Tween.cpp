/*
 * Forwards each call on a handle to the manager's node for it. Node() looks the node up afresh for
 * each call, so no node pointer is kept between calls. When it gives null, setters do nothing and
 * queries answer false, 0 or null. Setters write the node's fields directly, while Restart and
 * Kill go through the manager.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/detail/TweenNode.h"

namespace engine {

detail::TweenNode* Tween::Node() const {
    // _manager is a raw pointer that may dangle, so the expiry test has to come before it is used.
    if (!_manager || _alive.expired()) return nullptr;
    return _manager->Resolve(_slot, _generation);
}

bool Tween::IsActive() const { return Node() != nullptr; }

bool Tween::IsPlaying() const {
    const detail::TweenNode* n = Node();
    return n && !n->paused && !n->complete;
}

bool Tween::IsComplete() const {
    const detail::TweenNode* n = Node();
    return n && n->complete;
}

float Tween::Duration() const {
    const detail::TweenNode* n = Node();
    return n ? float(n->duration) : 0.0f;
}

float Tween::Elapsed() const {
    const detail::TweenNode* n = Node();
    return n ? float(n->elapsed) : 0.0f;
}

const void* Tween::Target() const {
    const detail::TweenNode* n = Node();
    return n ? n->target : nullptr;
}

Tween& Tween::SetEase(Ease ease) {
    if (detail::TweenNode* n = Node()) n->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    detail::TweenNode* n = Node();
    if (!n) return *this;
    if (n->ran) {
        Log::Error("Tween::SetDelay on a tween that already runs; ignored");
    } else if (!(seconds >= 0.0f)) {
        // Written as a negated >= so that NaN is refused too; a plain seconds < 0 would let it
        // through.
        Log::Error("Tween::SetDelay with a negative delay; ignored");
    } else {
        n->delay = seconds;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool unscaled) {
    if (detail::TweenNode* n = Node()) n->unscaled = unscaled;
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (detail::TweenNode* n = Node()) n->autoKill = autoKill;
    return *this;
}

Tween& Tween::SetTarget(const void* target) {
    if (detail::TweenNode* n = Node()) n->target = target;
    return *this;
}

Tween& Tween::SetLink(const Object& owner) {
    if (detail::TweenNode* n = Node()) {
        // The address alone cannot show whether the object still lives, so its life token is
        // stored with it. A second call replaces the link.
        n->linkObject = &owner;
        n->link = owner.LifeToken();
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (detail::TweenNode* n = Node()) n->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::Pause() {
    if (detail::TweenNode* n = Node()) n->paused = true;
    return *this;
}

Tween& Tween::Play() {
    if (detail::TweenNode* n = Node()) n->paused = false;
    return *this;
}

void Tween::Restart() {
    detail::TweenNode* n = Node();
    if (!n) return;
    _manager->Rewind(*n);
    n->paused = false;
}

void Tween::Kill(bool complete) {
    if (detail::TweenNode* n = Node()) _manager->KillNode(*n, complete);
}

bool Tween::operator==(const Tween& other) const {
    // A dead handle equals nothing, not even itself: two default-constructed handles compare
    // false.
    const detail::TweenNode* n = Node();
    return n && n == other.Node();
}

}  // namespace engine
