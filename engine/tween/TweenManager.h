// TweenManager: runs every tween and sequence of the game.
//
// A tween moves one value from wherever it is when the tween starts to an
// end value over a duration, shaped by an ease (DefaultEase, Ease::OutQuad,
// unless set). Values are reached through a getter and a setter, so anything
// can be tweened: transforms (conveniences below), a UI group's alpha or an
// audio source's volume (ToField / ToProperty), a number on a label (To).
// Sequences (TweenSequence.h) chain tweens, intervals and callbacks, and
// double as timers.
//
// The frame (see engine/core/Module.h): the manager is an engine module and
// advances every tween once per frame after routines, scaled tweens by the
// frame's scaled time (which is 0 while the time scale is 0: they stand still)
// and tweens set to SetUpdate(true) by the unscaled time (they go on). In
// tests, call Update() with explicit deltas instead.
//
// Rules the game relies on:
//  - Tweens advance in creation order; a tween created during an update (from
//    a callback) is first advanced by the next update.
//  - A tween reads its start value when it starts: at its first update, or
//    when its delay has passed. Within a sequence, when the timeline reaches it.
//  - Completion callbacks run in the same update, right after the value was
//    set to its exact end. A tween whose remaining time is under 10 µs counts
//    as finished, so a 3 s timer driven by 180 frames of 1/60 s ends on frame 180.
//    A tween or sequence of no length at all finishes on its first update,
//    even one with a delta of 0.
//  - Handles are weak (Tween.h); killing a finished or killed tween does nothing.
//  - Callbacks may create, kill or restart any tween, themselves included, and
//    may kill all; nothing is freed while the manager iterates.
//  - A tween tied to an object (SetLink, or any transform tween) dies quietly
//    once that object is destroyed: no value written, no callback.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Module.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSequence.h"

namespace engine {

class SceneTransform;
namespace detail {
class TweenTrack;
}

// How a rotation tween gets from its start to an end given in Euler angles.
enum class RotateMode {
    // The smallest turn between the two orientations (at most 180 degrees):
    // from 0 to yaw 270 it turns -90 degrees.
    Shortest,
    // The Euler angles move literally from the start's (each read as 0..360)
    // to the end's: from 0 to yaw 270 it turns +270 degrees, to 360 one whole turn.
    Full,
};

class TweenManager final : public EngineModule {
public:
    TweenManager();
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    int Order() const override { return OrderTween; }
    // Advances every tween by the runtime's frame time (scaled / unscaled).
    void OnAfterRoutines(Runtime& runtime) override;

    // Advances scaled tweens by `scaledDelta` and unscaled ones by
    // `unscaledDelta` (seconds, >= 0), running completion callbacks. Calling
    // it from a tween callback is refused (logged).
    void Update(float scaledDelta, float unscaledDelta);

    // --- Values through a getter and a setter -------------------------------
    // `duration` in seconds (negative is treated as 0, logged). The tween has
    // no target key unless SetTarget() gives one.
    Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
    Tween To(std::function<Vec2()> get, std::function<void(Vec2)> set, const Vec2& end, float duration);
    Tween To(std::function<Vec3()> get, std::function<void(Vec3)> set, const Vec3& end, float duration);
    Tween To(std::function<Color()> get, std::function<void(Color)> set, const Color& end, float duration);
    // A float property of an object through its accessor methods, e.g. an
    // audio source's volume:
    //     tweens.ToProperty(source, &AudioSource::Volume, &AudioSource::SetVolume, 0.0f, 2.0f);
    // The object is the target key (KillTarget(&source)); when it is an engine
    // Object (a component) the tween is also tied to it (dies quietly with it).
    template <typename T, typename Getter, typename Setter>
    Tween ToProperty(T& object, Getter get, Setter set, float end, float duration) {
        T* o = &object;
        return KeyedTo(o, To([o, get] { return float(std::invoke(get, *o)); },
                             [o, set](float v) { std::invoke(set, *o, v); }, end, duration));
    }
    // A public field of an object (float, Vec2, Vec3 or Color), e.g. a UI
    // group's alpha or a rectangle's anchored position:
    //     tweens.ToField(group, &CanvasGroup::alpha, 0.0f, 0.3f).SetUpdate(true);
    // Target key and tie as ToProperty.
    template <typename T, typename C, typename V>
    Tween ToField(T& object, V C::*field, const std::type_identity_t<V>& end, float duration) {
        static_assert(std::is_base_of_v<C, T>, "the field must belong to the object's type");
        T* o = &object;
        return KeyedTo(o, To(std::function<V()>([o, field] { return o->*field; }),
                             std::function<void(V)>([o, field](V v) { o->*field = v; }), end, duration));
    }
    // A punch of a public Vec2 or Vec3 field (Punch below), e.g. a pop-up's shake:
    //     tweens.PunchField(rect, &RectTransform::anchoredPosition, Vec2{50, 0}, 1.0f, 10, 1.0f);
    template <typename T, typename C, typename V>
    Tween PunchField(T& object, V C::*field, const std::type_identity_t<V>& punch, float duration, int vibrato = 10,
                     float elasticity = 1.0f, bool snapping = false) {
        static_assert(std::is_base_of_v<C, T>, "the field must belong to the object's type");
        T* o = &object;
        return KeyedTo(o, Punch(std::function<V()>([o, field] { return o->*field; }),
                                std::function<void(V)>([o, field](V v) { o->*field = v; }), punch, duration, vibrato,
                                elasticity, snapping));
    }
    // A rotation to `end` the shortest way.
    Tween Rotate(std::function<Quat()> get, std::function<void(Quat)> set, const Quat& end, float duration);
    // A rotation to Euler angles `endEuler` (degrees), the shortest way or literally.
    Tween Rotate(std::function<Quat()> get, std::function<void(Quat)> set, const Vec3& endEuler, float duration,
                 RotateMode mode = RotateMode::Shortest);
    // A punch: the value swings towards start + `punch`, vibrates `vibrato`
    // times about its start with decaying swings, and ends exactly at its
    // start. `elasticity` (0..1) is how far swings go past the start to the
    // other side, relative to the punch side; `snapping` rounds each written
    // component to a whole number (pixels). The ease shapes time.
    Tween Punch(std::function<Vec2()> get, std::function<void(Vec2)> set, const Vec2& punch, float duration,
                int vibrato = 10, float elasticity = 1.0f, bool snapping = false);
    Tween Punch(std::function<Vec3()> get, std::function<void(Vec3)> set, const Vec3& punch, float duration,
                int vibrato = 10, float elasticity = 1.0f, bool snapping = false);

    // --- Transforms ----------------------------------------------------------
    // Target key: the transform. Each is tied to the transform's scene object.
    Tween Move(SceneTransform& transform, const Vec3& end, float duration);
    Tween LocalMove(SceneTransform& transform, const Vec3& end, float duration);
    // One component of the local position; the other two are left alone.
    Tween LocalMoveX(SceneTransform& transform, float end, float duration);
    Tween LocalMoveY(SceneTransform& transform, float end, float duration);
    Tween LocalMoveZ(SceneTransform& transform, float end, float duration);
    Tween Rotate(SceneTransform& transform, const Quat& end, float duration);
    Tween Rotate(SceneTransform& transform, const Vec3& endEuler, float duration,
                 RotateMode mode = RotateMode::Shortest);
    Tween LocalRotate(SceneTransform& transform, const Quat& end, float duration);
    Tween LocalRotate(SceneTransform& transform, const Vec3& endEuler, float duration,
                      RotateMode mode = RotateMode::Shortest);
    // Local scale, uniform or per axis.
    Tween Scale(SceneTransform& transform, float end, float duration);
    Tween Scale(SceneTransform& transform, const Vec3& end, float duration);
    Tween PunchPosition(SceneTransform& transform, const Vec3& punch, float duration, int vibrato = 10,
                        float elasticity = 1.0f, bool snapping = false);
    Tween PunchLocalPosition(SceneTransform& transform, const Vec3& punch, float duration, int vibrato = 10,
                             float elasticity = 1.0f, bool snapping = false);
    Tween PunchScale(SceneTransform& transform, const Vec3& punch, float duration, int vibrato = 10,
                     float elasticity = 1.0f);

    // --- Sequences -----------------------------------------------------------
    // An empty sequence, to be filled right away (TweenSequence.h).
    TweenSequence Sequence();

    // --- Killing and queries ---------------------------------------------------
    // Kills every tween whose target key is `target`, and every sequence that
    // holds such a tween. With `complete` each jumps to its end first (as
    // Tween::Kill). A null target kills nothing. Returns how many were killed.
    int KillTarget(const void* target, bool complete = false);
    // Kills every tween and sequence (leaving to the menu: KillAll()). Tweens
    // created by callbacks during this call survive. Returns how many were killed.
    int KillAll(bool complete = false);
    // Whether some active tween or sequence writes to `target`.
    bool IsTweening(const void* target) const;
    // Active tweens and sequences (not counting those inside sequences).
    int ActiveCount() const;

private:
    friend class Tween;
    friend class TweenSequence;
    using Node = detail::TweenNode;

    // Keys a tween to `object` and ties it to it when it is an engine Object.
    template <typename T>
    static Tween KeyedTo(T* object, Tween tween) {
        tween.SetTarget(object);
        if constexpr (std::is_base_of_v<Object, T>) tween.SetLink(*object);
        return tween;
    }

    Tween Create(std::unique_ptr<detail::TweenTrack> track, float duration, const void* target);
    Node& NewNode();
    Tween HandleOf(const Node& node);
    Node* Resolve(uint32_t slot, uint32_t generation) const;

    // Takes `node` to time `goal` (clamped to its end), then auto-kills it if it finished.
    void Run(Node& node, double goal);
    // Moves `node` to time `t`, writing values and running callbacks on the way.
    void Step(Node& node, double t);
    // Moves a sequence's entries to timeline time `local`; false if a callback stopped the walk.
    bool StepItems(Node& node, double local);
    void Finish(Node& node);
    void Rewind(Node& node);
    void KillNode(Node& node, bool complete);
    void MarkDead(Node& node);
    static bool Writes(const Node& node, const void* target);
    void Compact();

    // Sequence building (TweenSequence).
    void AddToSequence(Node& sequence, const Tween& tween, double start);
    void AddCallback(Node& sequence, std::function<void()> callback, double start);

    std::vector<std::unique_ptr<Node>> _nodes;  // top-level nodes in creation order
    std::vector<Node*> _slotNodes;              // handle slot -> node (null: free)
    std::vector<uint32_t> _slotGenerations;
    std::vector<uint32_t> _freeSlots;
    std::shared_ptr<const void> _alive;  // handles watch it to outlive the manager safely
    int _depth = 0;                      // > 0 while updating or calling back: nothing is freed
    bool _needsCompact = false;
};

}  // namespace engine
