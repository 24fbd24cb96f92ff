// Animator: plays an AnimatorController's state graph on its object.
//
// Parameters are set by name; unknown names and wrong types log one error per
// name and are otherwise ignored. The animation system advances every live
// animator once per frame after LateUpdate (frame step 8) by the scaled frame
// time: it takes at most one transition, advances the state's time by
// delta * speed, fires the clip's events crossed (calling the named method on
// every component of this object that has it), applies the clip's pose, and
// then — when the graph has "ikPass" — runs the inverse-kinematics pass:
// OnAnimatorIK(0) on this object's components, followed by the look-at, which
// turns `headBone` (and `bodyBone` by the body weight) towards the look-at
// position.
//
// Look-at: SetLookAtWeight(weight, body, head, eyes, clamp) and
// SetLookAtPosition(p) hold for the current pass only (they are cleared
// after it). The head turns from its animated pose towards p by
// weight * head; `clamp` limits the turn to lerp(180, 60, clamp) degrees from
// the animated pose. Eyes are not modelled.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

template <typename T> class TypeBuilder;
class AnimationSystem;

class Animator : public Component {
public:
    // Designer-set.
    std::string controller;            // graph name: content/animators/<controller>.json
    SceneTransform* headBone = nullptr;  // turned by the look-at
    SceneTransform* bodyBone = nullptr;  // optional; turned by the body weight
    float speed = 1.0f;

    static void Reflect(TypeBuilder<Animator>& t);

    void SetFloat(const std::string& name, float value);
    void SetInteger(const std::string& name, int value);
    void SetBool(const std::string& name, bool value);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    float GetFloat(const std::string& name) const;
    int GetInteger(const std::string& name) const;
    bool GetBool(const std::string& name) const;

    void SetLookAtWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f, float eyesWeight = 0.0f,
                         float clampWeight = 0.5f);
    void SetLookAtPosition(const Vec3& position);

    // The graph in use (null until resolved or when the name is unknown).
    const AnimatorController* Controller() const { return _graph.get(); }
    // Uses `graph` directly (tests, code-built graphs) instead of `controller`.
    void SetController(std::shared_ptr<const AnimatorController> graph);
    std::string CurrentStateName() const;
    bool IsInState(const std::string& name) const { return CurrentStateName() == name; }
    // Time in the current state, in clip lengths (1.0 = one pass of its clip).
    float NormalizedTime() const;

    // Called by the animation system once per frame.
    void Advance(float deltaTime, AnimationSystem& system);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Resolves `controller` through the animation system on first need.
    void EnsureGraph() const;
    int Param(const std::string& name, AnimatorParameterType type) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitTimeReached(const AnimatorTransition& t, double prevTime, double time) const;
    void Enter(int state);
    void ApplyLookAt();

    std::shared_ptr<const AnimatorController> _graph;
    std::vector<float> _values;  // one per parameter; triggers 1/0
    int _state = -1;
    double _stateTime = 0.0;  // seconds in the current state (unwrapped)
    bool _entered = false;    // events at time 0 of the entered state still to fire

    float _lookWeight = 0.0f, _lookBody = 0.0f, _lookHead = 0.0f, _lookClamp = 0.0f;
    Vec3 _lookPosition{0.0f};
    mutable bool _graphMissing = false;
    mutable std::vector<std::string> _reported;  // names already reported as unknown
};

}  // namespace engine
