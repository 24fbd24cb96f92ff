/*
 * Builds a sequence's timeline by editing the node behind the handle. Each building call first
 * gets that node from BuildableNode and leaves the timeline alone when the answer is null. Tweens
 * and callbacks go to the manager with a start time, while intervals change the node's times
 * directly. Call order matters, because Append reads the end and Join the last start as earlier
 * calls left them.
 */
#include "engine/tween/TweenSequence.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/detail/TweenNode.h"

namespace engine {

detail::TweenNode* TweenSequence::BuildableNode(const char* operation) const {
    detail::TweenNode* n = Node();
    if (!n) return nullptr;  // a dead handle: quietly nothing, as every handle call
    if (n->ran) {
        Log::Error(std::string("TweenSequence::") + operation + " on a sequence that already runs; ignored");
        return nullptr;
    }
    return n;
}

TweenSequence& TweenSequence::Append(const Tween& tween) {
    if (detail::TweenNode* n = BuildableNode("Append")) _manager->AddToSequence(*n, tween, n->duration);
    return *this;
}

TweenSequence& TweenSequence::Join(const Tween& tween) {
    if (detail::TweenNode* n = BuildableNode("Join")) _manager->AddToSequence(*n, tween, n->lastStart);
    return *this;
}

TweenSequence& TweenSequence::Insert(float time, const Tween& tween) {
    if (detail::TweenNode* n = BuildableNode("Insert")) _manager->AddToSequence(*n, tween, time);
    return *this;
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
    detail::TweenNode* n = BuildableNode("AppendInterval");
    if (!n) return *this;
    if (seconds < 0.0f) {
        Log::Error("TweenSequence::AppendInterval with a negative interval; ignored");
        return *this;
    }
    // Only the end moves; lastStart stays, so a Join after this still lines up with the last
    // tween, not with the end of the gap.
    n->duration += seconds;
    return *this;
}

TweenSequence& TweenSequence::PrependInterval(float seconds) {
    detail::TweenNode* n = BuildableNode("PrependInterval");
    if (!n) return *this;
    if (seconds < 0.0f) {
        Log::Error("TweenSequence::PrependInterval with a negative interval; ignored");
        return *this;
    }
    // Every start shifts equally, so the items stay sorted. With starts 0 and 2, duration 3 and
    // lastStart 2, prepending 1 gives starts 1 and 3, duration 4 and lastStart 3.
    for (auto& item : n->items) item.start += seconds;
    n->duration += seconds;
    n->lastStart += seconds;
    return *this;
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> callback) {
    if (detail::TweenNode* n = BuildableNode("AppendCallback"))
        _manager->AddCallback(*n, std::move(callback), n->duration);
    return *this;
}

TweenSequence& TweenSequence::InsertCallback(float time, std::function<void()> callback) {
    if (detail::TweenNode* n = BuildableNode("InsertCallback")) _manager->AddCallback(*n, std::move(callback), time);
    return *this;
}

}  // namespace engine
