/*
 * Owns the game's tweens and sequences as nodes and moves them forward in time. The creation
 * methods wrap a getter and setter in a track, put it in a new node and return a handle that finds
 * the node by slot and generation. Each frame Update hands the live, unpaused nodes to Run, which
 * calls Step to write values and fire callbacks; a sequence steps its children through StepItems.
 * Callbacks can re-enter the manager, so a kill marks a node dead at once, while Compact frees it
 * only when _depth is back to 0. Adding a tween to a sequence moves its node out of the top-level
 * list, so from then on the sequence advances it.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTransform.h"
#include "engine/tween/detail/TweenNode.h"
#include "engine/tween/detail/TweenTrack.h"

namespace engine {

namespace {

// Remaining time under which a tween counts as finished (float frame times
// never add up exactly).
constexpr double kFinishEpsilon = 1e-5;

// The test is written as >= 0 so that a NaN duration fails it too and becomes 0, just like a
// negative one.
float CheckedDuration(float duration, const char* what) {
    if (duration >= 0.0f) return duration;
    Log::Error(std::string("TweenManager: negative duration for ") + what + ", using 0");
    return 0.0f;
}

// Runs a stored callback. It is moved out while it runs so that the callback
// may replace itself (OnComplete on its own handle) without being destroyed
// mid-call; it is put back unless it was replaced.
void Invoke(std::function<void()>& slot) {
    if (!slot) return;
    std::function<void()> f = std::move(slot);
    // A moved-from std::function has an unspecified state, so the slot is emptied explicitly;
    // otherwise the test after the call could not tell whether the callback stored a replacement.
    // Putting the old one back lets it fire again after a Rewind.
    slot = nullptr;
    f();
    if (!slot) slot = std::move(f);
}

}  // namespace

// The int's value is never read. The shared pointer exists for its lifetime, which ends with the
// manager unless someone else holds a strong reference.
TweenManager::TweenManager() : _alive(std::make_shared<int>(0)) {}

// Defined here, where TweenNode.h and TweenTrack.h are included, because destroying the
// unique_ptrs in _nodes needs the complete node type.
TweenManager::~TweenManager() = default;

void TweenManager::OnAfterRoutines(Runtime& runtime) {
    Update(runtime.Time().DeltaTime(), runtime.Time().UnscaledDeltaTime());
}

// --- Creation ----------------------------------------------------------------

TweenManager::Node& TweenManager::NewNode() {
    // Nodes live on the heap, so the returned reference and the pointer in _slotNodes stay valid
    // when _nodes grows or is compacted.
    auto owned = std::make_unique<Node>();
    Node& node = *owned;
    uint32_t slot;
    if (!_freeSlots.empty()) {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        slot = uint32_t(_slotNodes.size());
        _slotNodes.push_back(nullptr);
        _slotGenerations.push_back(0);
    }
    node.slot = slot;
    // The generation rises both when a slot is taken and when it is released. Slot 0 first hands
    // out generation 1, goes to 2 when that node dies and gives 3 to the next one, so a handle
    // holding (0, 1) can't reach the newcomer.
    node.generation = ++_slotGenerations[slot];
    _slotNodes[slot] = &node;
    // Lets AddToSequence find the owning pointer without a search. It must match the position in
    // _nodes, which is why Compact renumbers.
    node.listIndex = _nodes.size();
    _nodes.push_back(std::move(owned));
    return node;
}

Tween TweenManager::HandleOf(const Node& node) { return Tween(this, _alive, node.slot, node.generation); }

TweenManager::Node* TweenManager::Resolve(uint32_t slot, uint32_t generation) const {
    // A mismatched generation means the handle's node was killed or moved into a sequence, even if
    // the slot is in use again.
    if (slot >= _slotNodes.size() || _slotGenerations[slot] != generation) return nullptr;
    Node* node = _slotNodes[slot];
    return node && !node->dead ? node : nullptr;
}

// Stores the track without capturing a start value; Step does that once the delay has passed. The
// duration must already have gone through CheckedDuration.
Tween TweenManager::Create(std::unique_ptr<detail::TweenTrack> track, float duration, const void* target) {
    Node& node = NewNode();
    node.kind = Node::Kind::Tweener;
    node.track = std::move(track);
    node.duration = duration;
    node.target = target;
    return HandleOf(node);
}

Tween TweenManager::To(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
    return Create(std::make_unique<detail::ValueTrack<float>>(std::move(get), std::move(set), end),
                  CheckedDuration(duration, "a float tween"), nullptr);
}

Tween TweenManager::To(std::function<Vec2()> get, std::function<void(Vec2)> set, const Vec2& end, float duration) {
    return Create(std::make_unique<detail::ValueTrack<Vec2>>(std::move(get), std::move(set), end),
                  CheckedDuration(duration, "a 2D tween"), nullptr);
}

Tween TweenManager::To(std::function<Vec3()> get, std::function<void(Vec3)> set, const Vec3& end, float duration) {
    return Create(std::make_unique<detail::ValueTrack<Vec3>>(std::move(get), std::move(set), end),
                  CheckedDuration(duration, "a 3D tween"), nullptr);
}

Tween TweenManager::To(std::function<Color()> get, std::function<void(Color)> set, const Color& end,
                       float duration) {
    return Create(std::make_unique<detail::ValueTrack<Color>>(std::move(get), std::move(set), end),
                  CheckedDuration(duration, "a colour tween"), nullptr);
}

Tween TweenManager::Rotate(std::function<Quat()> get, std::function<void(Quat)> set, const Quat& end,
                           float duration) {
    return Create(std::make_unique<detail::ShortestRotationTrack>(std::move(get), std::move(set), end),
                  CheckedDuration(duration, "a rotation"), nullptr);
}

Tween TweenManager::Rotate(std::function<Quat()> get, std::function<void(Quat)> set, const Vec3& endEuler,
                           float duration, RotateMode mode) {
    std::unique_ptr<detail::TweenTrack> track;
    // Full keeps the end as Euler angles, because an orientation alone can't tell a turn of 360
    // degrees from none, or 270 from -90. Shortest needs only the final orientation.
    if (mode == RotateMode::Full) {
        track = std::make_unique<detail::FullRotationTrack>(std::move(get), std::move(set), endEuler);
    } else {
        track = std::make_unique<detail::ShortestRotationTrack>(std::move(get), std::move(set),
                                                                 math::FromEuler(endEuler));
    }
    return Create(std::move(track), CheckedDuration(duration, "a rotation"), nullptr);
}

Tween TweenManager::Punch(std::function<Vec2()> get, std::function<void(Vec2)> set, const Vec2& punch,
                          float duration, int vibrato, float elasticity, bool snapping) {
    return Create(std::make_unique<detail::PunchTrack<Vec2>>(std::move(get), std::move(set), punch, vibrato,
                                                             elasticity, snapping),
                  CheckedDuration(duration, "a punch"), nullptr);
}

Tween TweenManager::Punch(std::function<Vec3()> get, std::function<void(Vec3)> set, const Vec3& punch,
                          float duration, int vibrato, float elasticity, bool snapping) {
    return Create(std::make_unique<detail::PunchTrack<Vec3>>(std::move(get), std::move(set), punch, vibrato,
                                                             elasticity, snapping),
                  CheckedDuration(duration, "a punch"), nullptr);
}

// --- Transforms ------------------------------------------------------------------
// Each captures the transform by pointer; the link to its scene object keeps
// the tween from touching it once the object is destroyed.

namespace {

// The target key is the address of the SceneTransform itself, so KillTarget and IsTweening must be
// given that same pointer to match.
Tween Tie(Tween tween, SceneTransform& transform) {
    return tween.SetTarget(&transform).SetLink(transform.Owner());
}

}  // namespace

Tween TweenManager::Move(SceneTransform& transform, const Vec3& end, float duration) {
    SceneTransform* t = &transform;
    return Tie(To([t] { return t->Position(); }, [t](Vec3 v) { t->SetPosition(v); }, end, duration), transform);
}

Tween TweenManager::LocalMove(SceneTransform& transform, const Vec3& end, float duration) {
    SceneTransform* t = &transform;
    return Tie(To([t] { return t->LocalPosition(); }, [t](Vec3 v) { t->SetLocalPosition(v); }, end, duration),
               transform);
}

namespace {

// A tween of one axis of a transform's local position.
Tween LocalMoveAxis(TweenManager& tweens, SceneTransform& transform, int axis, float end, float duration) {
    SceneTransform* t = &transform;
    return Tie(tweens.To([t, axis] { return t->LocalPosition()[axis]; },
                         [t, axis](float v) {
                             // The position is read afresh on each write and only one axis
                             // replaced, so an X and a Y tween can run on the same transform
                             // without undoing each other.
                             Vec3 p = t->LocalPosition();
                             p[axis] = v;
                             t->SetLocalPosition(p);
                         },
                         end, duration),
               transform);
}

}  // namespace

Tween TweenManager::LocalMoveX(SceneTransform& transform, float end, float duration) {
    return LocalMoveAxis(*this, transform, 0, end, duration);
}

Tween TweenManager::LocalMoveY(SceneTransform& transform, float end, float duration) {
    return LocalMoveAxis(*this, transform, 1, end, duration);
}

Tween TweenManager::LocalMoveZ(SceneTransform& transform, float end, float duration) {
    return LocalMoveAxis(*this, transform, 2, end, duration);
}

Tween TweenManager::Rotate(SceneTransform& transform, const Quat& end, float duration) {
    SceneTransform* t = &transform;
    return Tie(Rotate([t] { return t->Rotation(); }, [t](Quat q) { t->SetRotation(q); }, end, duration), transform);
}

Tween TweenManager::Rotate(SceneTransform& transform, const Vec3& endEuler, float duration, RotateMode mode) {
    SceneTransform* t = &transform;
    return Tie(Rotate([t] { return t->Rotation(); }, [t](Quat q) { t->SetRotation(q); }, endEuler, duration, mode),
               transform);
}

Tween TweenManager::LocalRotate(SceneTransform& transform, const Quat& end, float duration) {
    SceneTransform* t = &transform;
    return Tie(Rotate([t] { return t->LocalRotation(); }, [t](Quat q) { t->SetLocalRotation(q); }, end, duration),
               transform);
}

Tween TweenManager::LocalRotate(SceneTransform& transform, const Vec3& endEuler, float duration, RotateMode mode) {
    SceneTransform* t = &transform;
    return Tie(Rotate([t] { return t->LocalRotation(); }, [t](Quat q) { t->SetLocalRotation(q); }, endEuler,
                      duration, mode),
               transform);
}

Tween TweenManager::Scale(SceneTransform& transform, float end, float duration) {
    return Scale(transform, Vec3(end), duration);
}

Tween TweenManager::Scale(SceneTransform& transform, const Vec3& end, float duration) {
    SceneTransform* t = &transform;
    return Tie(To([t] { return t->LocalScale(); }, [t](Vec3 v) { t->SetLocalScale(v); }, end, duration), transform);
}

Tween TweenManager::PunchPosition(SceneTransform& transform, const Vec3& punch, float duration, int vibrato,
                                  float elasticity, bool snapping) {
    SceneTransform* t = &transform;
    return Tie(Punch([t] { return t->Position(); }, [t](Vec3 v) { t->SetPosition(v); }, punch, duration, vibrato,
                     elasticity, snapping),
               transform);
}

Tween TweenManager::PunchLocalPosition(SceneTransform& transform, const Vec3& punch, float duration, int vibrato,
                                       float elasticity, bool snapping) {
    SceneTransform* t = &transform;
    return Tie(Punch([t] { return t->LocalPosition(); }, [t](Vec3 v) { t->SetLocalPosition(v); }, punch, duration,
                     vibrato, elasticity, snapping),
               transform);
}

Tween TweenManager::PunchScale(SceneTransform& transform, const Vec3& punch, float duration, int vibrato,
                               float elasticity) {
    SceneTransform* t = &transform;
    // Snapping is off for scale: it would round every component to a whole number, so a swing to
    // 1.2 would be written as 1.
    return Tie(Punch([t] { return t->LocalScale(); }, [t](Vec3 v) { t->SetLocalScale(v); }, punch, duration,
                     vibrato, elasticity, false),
               transform);
}

TweenSequence TweenManager::Sequence() {
    // The sequence enters the top-level list at once, so the next Update already advances it, and
    // after that it can't be nested in another sequence.
    Node& node = NewNode();
    node.kind = Node::Kind::Sequence;
    return TweenSequence(HandleOf(node));
}

// --- Sequence building ---------------------------------------------------------

void TweenManager::AddToSequence(Node& sequence, const Tween& tween, double start) {
    // Slots and generations mean something only in the tables of the manager that issued them, so
    // the owner is compared before the handle is resolved.
    Node* child = tween._manager == this ? tween.Node() : nullptr;
    if (!child) {
        Log::Error("TweenSequence: cannot add a dead tween (or one of another manager)");
        return;
    }
    if (child == &sequence) {
        Log::Error("TweenSequence: cannot add a sequence to itself");
        return;
    }
    // Step sets ran even while a tween is still waiting out its delay, and Rewind doesn't clear
    // it, so a restarted tween is refused as well.
    if (child->ran || child->running) {
        Log::Error("TweenSequence: cannot add a tween that is already running");
        return;
    }
    // Take it out of the top-level list; its handle goes dead.
    std::unique_ptr<Node> owned = std::move(_nodes[child->listIndex]);
    // The move leaves a null entry in _nodes, which the loops skip. It stays until Compact so that
    // the listIndex of later nodes remains right, also when this is called from a callback during
    // Update.
    _needsCompact = true;
    _slotNodes[child->slot] = nullptr;
    ++_slotGenerations[child->slot];
    _freeSlots.push_back(child->slot);
    // Tells MarkDead to leave the slot tables alone, since this node's slot has just been given
    // back and may soon belong to another.
    child->nested = true;
    // Only Update's top-level loop looks at paused; Step ignores it, so pausing is up to the
    // outermost sequence.
    child->paused = false;

    start = std::max(0.0, start);
    // The sequence grows only if the child ends after it: with a duration of 2.5, a child of total
    // 1 starting at 2 makes it 3, while the same child starting at 0.5 changes nothing.
    sequence.duration = std::max(sequence.duration, start + child->Total());
    sequence.lastStart = start;
    Node::Item item;
    item.start = start;
    item.node = std::move(owned);
    // Keep the timeline sorted by start; equal starts keep the order they were added in.
    auto at = std::upper_bound(sequence.items.begin(), sequence.items.end(), start,
                               [](double s, const Node::Item& it) { return s < it.start; });
    // With starts 0, 1, 1, 2, a new entry at 1 goes just before the 2. Step and StepItems both
    // stop at the first entry that starts too late, so they depend on this order.
    sequence.items.insert(at, std::move(item));
}

void TweenManager::AddCallback(Node& sequence, std::function<void()> callback, double start) {
    start = std::max(0.0, start);
    // A callback extends the timeline up to its own time: one at 3 in an empty sequence makes it
    // last 3 seconds, which is how a sequence serves as a timer. Unlike AddToSequence, this leaves
    // lastStart alone.
    sequence.duration = std::max(sequence.duration, start);
    Node::Item item;
    item.start = start;
    item.callback = std::move(callback);
    auto at = std::upper_bound(sequence.items.begin(), sequence.items.end(), start,
                               [](double s, const Node::Item& it) { return s < it.start; });
    sequence.items.insert(at, std::move(item));
}

// --- Advancing -----------------------------------------------------------------

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
    // _depth is also above 0 while KillNode, KillTarget or KillAll runs completion callbacks, so
    // an Update from there is refused too.
    if (_depth > 0) {
        Log::Error("TweenManager::Update called from a tween callback; ignored");
        return;
    }
    ++_depth;
    const double scaled = std::max(0.0f, scaledDelta);
    const double unscaled = std::max(0.0f, unscaledDelta);
    // Tweens created by callbacks during this loop are appended and wait for the next update.
    const size_t count = _nodes.size();
    // Goes by index because a callback may create tweens and make _nodes reallocate. Entries don't
    // shift or get freed meanwhile, as the raised _depth holds Compact back.
    for (size_t i = 0; i < count; ++i) {
        Node* node = _nodes[i].get();
        if (!node || node->dead) continue;
        // Checked before paused and complete, so that a paused or finished tween is also removed
        // once its object is gone.
        if (node->LinkBroken()) {
            MarkDead(*node);
            continue;
        }
        // A complete node that is not dead has auto-kill off; it stays in the list, idle, until it
        // is rewound or killed.
        if (node->paused || node->complete) continue;
        Run(*node, node->elapsed + (node->unscaled ? unscaled : scaled));
    }
    --_depth;
    Compact();
}

// Callers must hold _depth above 0, because node is still read after callbacks that may have
// killed it.
void TweenManager::Run(Node& node, double goal) {
    // Time never runs backwards here nor past the end: at 0.9 of a 1 s tween, a frame of 0.25
    // gives a goal of 1.0, not 1.15.
    node.goal = std::min(std::max(goal, node.elapsed), node.Total());
    node.running = true;
    double reached;
    // A callback may push the goal to the end (Kill(true) on this tween); go on until it holds.
    do {
        reached = node.goal;
        Step(node, reached);
    } while (!node.dead && node.running && node.goal > reached);
    node.running = false;
    // Decided only after the callbacks. If onComplete rewinds the node, complete is false again
    // and it lives on, unless killAfterRun was set.
    if (!node.dead && (node.killAfterRun || (node.complete && node.autoKill))) MarkDead(node);
}

void TweenManager::Step(Node& node, double t) {
    // Kept for the sequence walk below, which needs to know where the last step ended after
    // elapsed is overwritten. Elapsed is set before any callback runs, so a Rewind from a callback
    // is not undone.
    const double previous = node.elapsed;
    node.ran = true;
    node.elapsed = t;
    // During the delay only time advances. The start value is not captured yet, so changes made to
    // it meanwhile still count.
    if (t + kFinishEpsilon < node.delay && t < node.Total()) return;

    if (node.kind == Node::Kind::Tweener) {
        if (node.LinkBroken()) {
            // Only nested tweens get here (the top level checks first): skip it quietly.
            node.complete = true;
            return;
        }
        // Rewind leaves started set, so the start value is captured once and a replay begins from
        // that same value instead of wherever the target is now.
        if (!node.started) {
            node.started = true;
            node.track->Capture();
        }
        // The end is written by ApplyEnd rather than through the ease, so rounding can't leave the
        // value slightly off. It comes before Finish so that onComplete sees the final value.
        if (t + kFinishEpsilon >= node.Total()) {
            node.track->ApplyEnd();
            Finish(node);
        } else {
            // With a delay of 0.5 and a duration of 2, t = 1.5 gives (1.5 - 0.5) / 2 = 0.5.
            const float linear = float((t - node.delay) / node.duration);
            node.track->Apply(EaseValue(node.ease, linear), linear);
        }
        return;
    }

    // A sequence walks its timeline from one event (a callback, the end of a
    // tween) to the next, so that a long frame keeps them in time order.
    node.started = true;
    // Timeline time excludes the sequence's own delay. If the previous step was still inside the
    // delay, the difference is negative and the walk begins at 0.
    double from = std::max(0.0, previous - node.delay);
    const double to = t - node.delay;
    for (;;) {
        // Finds the earliest event after from. Take tween A over 0..2, a callback at 1 and one
        // frame from 0 to 3: next becomes 2, then 1, so the callback fires first, then A ends at
        // 2, then the walk reaches 3. A single jump to 3 would finish A before the callback. Every
        // next is either to or later than from, so the loop ends.
        double next = to;
        for (const Node::Item& item : node.items) {
            if (item.start > next) break;
            if (item.node) {
                const double end = item.start + item.node->Total();
                if (!item.node->complete && end > from && end < next) next = end;
            } else if (!item.fired && item.start > from) {
                next = item.start;
            }
        }
        // A callback killed or rewound the sequence, so the times held here no longer apply and it
        // must not be finished.
        if (!StepItems(node, next)) return;
        if (next >= to) break;
        from = next;
    }
    if (to + kFinishEpsilon >= node.duration) Finish(node);
}

bool TweenManager::StepItems(Node& node, double local) {
    // Rewind and MarkDead both bump the epoch. A change during the walk means a callback restarted
    // or killed this sequence, and continuing would push its entries on from the old time.
    const uint32_t epoch = node.epoch;
    for (size_t i = 0; i < node.items.size(); ++i) {
        Node::Item& item = node.items[i];
        if (local + kFinishEpsilon < item.start) break;
        if (item.node) {
            Node& child = *item.node;
            // Converts to the child's own time and keeps it between what it has reached and its
            // end: local 2.5 for a child starting at 1 with total 1 gives 1, its end.
            if (!child.complete) Step(child, std::min(std::max(local - item.start, child.elapsed), child.Total()));
        } else if (!item.fired) {
            // Set before the call: a callback that restarts the sequence clears fired through
            // Rewind, and setting it afterwards would stop it from firing in the replay.
            item.fired = true;
            Invoke(item.callback);
        }
        if (node.dead || node.epoch != epoch) return false;
    }
    return true;
}

void TweenManager::Finish(Node& node) {
    if (node.complete) return;
    // Set before onComplete runs, so that a restart from the callback can clear it and the guard
    // above prevents a second call. Elapsed is moved to the exact end because the finish may come
    // up to kFinishEpsilon early.
    node.complete = true;
    node.elapsed = node.Total();
    Invoke(node.onComplete);
}

void TweenManager::Rewind(Node& node) {
    node.elapsed = 0.0;
    // A goal of 0 ends the loop in Run when the rewind comes from one of the node's own callbacks;
    // the replay then starts with the next update.
    node.goal = 0.0;
    node.complete = false;
    // Stops a StepItems walk in progress. The recursion below does the same for nested sequences.
    ++node.epoch;
    if (node.kind == Node::Kind::Tweener) {
        // Without a captured start there is nothing to restore, and a tween whose object is gone
        // must not write.
        if (node.started && !node.LinkBroken()) node.track->ApplyStart();
        return;
    }
    // Backwards, so that of two tweens on one value the earliest start value is written last.
    for (size_t i = node.items.size(); i-- > 0;) {
        Node::Item& item = node.items[i];
        item.fired = false;
        if (item.node) Rewind(*item.node);
    }
}

// --- Killing -------------------------------------------------------------------

void TweenManager::KillNode(Node& node, bool complete) {
    if (node.dead) return;
    // A tween that already finished, or whose object is gone, is just marked dead, with no value
    // written and no callback.
    if (complete && !node.complete && !node.LinkBroken()) {
        if (node.running) {
            // Called from one of its own callbacks: the running update finishes it.
            node.goal = node.Total();
            // Step is not re-entered here; the loop in Run sees the raised goal once the callback
            // returns and goes on to the end.
            node.killAfterRun = true;
            return;
        }
        ++_depth;
        // Makes Run kill the node even if auto-kill is off or onComplete rewinds it. The raised
        // _depth keeps the node in memory while its callbacks run.
        node.killAfterRun = true;
        Run(node, node.Total());
        --_depth;
        if (node.dead) {
            Compact();
            return;
        }
    }
    MarkDead(node);
    // This may free the node unless an outer call still holds _depth, so the reference must not be
    // used afterwards.
    Compact();
}

// The node becomes unreachable through its handles at once, but its memory stays until Compact, so
// code further up the stack can still read dead. Clearing running ends the loop in Run, and
// onComplete is not called.
void TweenManager::MarkDead(Node& node) {
    if (node.dead) return;
    node.dead = true;
    node.running = false;
    ++node.epoch;
    if (!node.nested && _slotNodes[node.slot] == &node) {
        _slotNodes[node.slot] = nullptr;
        ++_slotGenerations[node.slot];
        _freeSlots.push_back(node.slot);
    }
    _needsCompact = true;
}

// Looks through nested sequences at any depth. Tweens without a key hold a null target and would
// match null, so callers must reject that first.
bool TweenManager::Writes(const Node& node, const void* target) {
    if (node.target == target) return true;
    for (const Node::Item& item : node.items)
        if (item.node && Writes(*item.node, target)) return true;
    return false;
}

int TweenManager::KillTarget(const void* target, bool complete) {
    if (!target) return 0;
    int killed = 0;
    // Held across the loop so that the Compact inside KillNode does nothing and the indices stay
    // put. The count taken next leaves out tweens that callbacks create meanwhile.
    ++_depth;
    const size_t count = _nodes.size();
    for (size_t i = 0; i < count; ++i) {
        Node* node = _nodes[i].get();
        if (!node || node->dead || !Writes(*node, target)) continue;
        KillNode(*node, complete);
        // Counts top-level nodes, so a sequence with several matching tweens adds 1. A running
        // node whose kill is put off until its callback returns is counted too.
        ++killed;
    }
    --_depth;
    Compact();
    return killed;
}

int TweenManager::KillAll(bool complete) {
    int killed = 0;
    // As in KillTarget, keeps the list from being compacted under the loop, even when a completion
    // callback calls KillAll itself.
    ++_depth;
    const size_t count = _nodes.size();
    for (size_t i = 0; i < count; ++i) {
        Node* node = _nodes[i].get();
        if (!node || node->dead) continue;
        KillNode(*node, complete);
        ++killed;
    }
    --_depth;
    Compact();
    return killed;
}

// Paused tweens count, and so do finished ones that were not auto-killed, since only dead nodes
// are skipped.
bool TweenManager::IsTweening(const void* target) const {
    if (!target) return false;
    for (const auto& node : _nodes)
        if (node && !node->dead && Writes(*node, target)) return true;
    return false;
}

int TweenManager::ActiveCount() const {
    int n = 0;
    for (const auto& node : _nodes) n += node && !node->dead;
    return n;
}

void TweenManager::Compact() {
    // With _depth above 0 some caller is still iterating or holding a node; _needsCompact stays
    // set, so the outermost call does the work.
    if (_depth > 0 || !_needsCompact) return;
    _needsCompact = false;
    // erase_if keeps the order of the remaining nodes, which Update relies on to advance tweens in
    // creation order.
    std::erase_if(_nodes, [](const std::unique_ptr<Node>& n) { return !n || n->dead; });
    // If the second of three nodes is removed, the third moves from index 2 to 1; a stale
    // listIndex would make AddToSequence take the wrong node.
    for (size_t i = 0; i < _nodes.size(); ++i) _nodes[i]->listIndex = i;
}

}  // namespace engine
