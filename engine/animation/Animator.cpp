/*
 * Plays a state graph: callers set parameters by name, and Advance tests the transitions against
 * them, moves the state time, fires events, poses the object and runs the look-at. The graph is
 * fetched on first need, so parameters can be set before the first Advance. The values run
 * parallel to the graph's parameter list and the current state is an index into its states, so
 * SetController resets both whenever the graph changes. Look-at settings are only stored when set
 * and take effect at the end of Advance.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/ClipSampling.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

void Animator::Reflect(TypeBuilder<Animator>& t) {
    t.Field("controller", &Animator::controller);
    t.Field("headBone", &Animator::headBone);
    t.Field("bodyBone", &Animator::bodyBone);
    t.Field("speed", &Animator::speed);
}

void Animator::OnEnable() {
    if (auto* system = GetRuntime().GetModule<AnimationSystem>()) system->Register(*this);
    EnsureGraph();
}

// Const so that the getters can trigger the load. A failed lookup is remembered, so later calls
// return at once and a new value in controller is not tried.
void Animator::EnsureGraph() const {
    if (_graph || controller.empty() || _graphMissing) return;
    auto* system = GetRuntime().GetModule<AnimationSystem>();
    auto graph = system ? system->GetController(controller) : nullptr;
    if (!graph) {
        _graphMissing = true;
        return;
    }
    const_cast<Animator*>(this)->SetController(std::move(graph));
}

void Animator::OnDisable() {
    if (auto* system = GetRuntime().GetModule<AnimationSystem>()) system->Unregister(*this);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> graph) {
    _graph = std::move(graph);
    _values.clear();
    _state = -1;
    if (!_graph) return;
    // Triggers start unset whatever default the graph gives them. The push order keeps each value
    // at its parameter's index.
    for (const auto& p : _graph->parameters) _values.push_back(p.type == AnimatorParameterType::Trigger ? 0.0f : p.defaultValue);
    Enter(_graph->defaultState);
}

int Animator::Param(const std::string& name, AnimatorParameterType type) const {
    EnsureGraph();
    const int i = _graph ? _graph->ParameterIndex(name) : -1;
    // A Bool request also accepts a trigger, so SetBool and GetBool work on both. The reverse
    // fails: SetTrigger on a bool parameter is reported and ignored, as is SetFloat on an int.
    const bool typeOk = i >= 0 && (_graph->parameters[i].type == type ||
                                   (type == AnimatorParameterType::Bool &&
                                    _graph->parameters[i].type == AnimatorParameterType::Trigger));
    if (i < 0 || !typeOk) {
        // With no graph at all the call fails silently, as the missing graph is not the parameter
        // name's fault.
        if (_graph && std::find(_reported.begin(), _reported.end(), name) == _reported.end()) {
            _reported.push_back(name);
            Log::Error("Animator on '" + Owner().Path() + "': no " +
                       (i < 0 ? std::string("parameter") : std::string("parameter of that type")) + " named '" +
                       name + "' in graph '" + _graph->name + "'");
        }
        return -1;
    }
    return i;
}

void Animator::SetFloat(const std::string& n, float v) {
    if (int i = Param(n, AnimatorParameterType::Float); i >= 0) _values[i] = v;
}
void Animator::SetInteger(const std::string& n, int v) {
    // Values of all types share one float array; a float holds whole numbers exactly up to
    // 16777216.
    if (int i = Param(n, AnimatorParameterType::Int); i >= 0) _values[i] = float(v);
}
void Animator::SetBool(const std::string& n, bool v) {
    if (int i = Param(n, AnimatorParameterType::Bool); i >= 0) _values[i] = v ? 1.0f : 0.0f;
}
void Animator::SetTrigger(const std::string& n) {
    if (int i = Param(n, AnimatorParameterType::Trigger); i >= 0) _values[i] = 1.0f;
}
void Animator::ResetTrigger(const std::string& n) {
    if (int i = Param(n, AnimatorParameterType::Trigger); i >= 0) _values[i] = 0.0f;
}
float Animator::GetFloat(const std::string& n) const {
    const int i = Param(n, AnimatorParameterType::Float);
    return i >= 0 ? _values[i] : 0.0f;
}
int Animator::GetInteger(const std::string& n) const {
    const int i = Param(n, AnimatorParameterType::Int);
    return i >= 0 ? int(std::lround(_values[i])) : 0;
}
bool Animator::GetBool(const std::string& n) const {
    const int i = Param(n, AnimatorParameterType::Bool);
    return i >= 0 && _values[i] != 0.0f;
}

// Clamping here lets ApplyLookAt multiply two weights and still get a slerp amount from 0 to 1. A
// negative weight becomes 0, which turns the look-at off.
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float /*eyesWeight*/,
                               float clampWeight) {
    _lookWeight = math::Clamp01(weight);
    _lookBody = math::Clamp01(bodyWeight);
    _lookHead = math::Clamp01(headWeight);
    _lookClamp = math::Clamp01(clampWeight);
}

void Animator::SetLookAtPosition(const Vec3& position) { _lookPosition = position; }

// Unlike the parameter calls, this does not load the graph; the name is empty until one is set.
std::string Animator::CurrentStateName() const {
    return _graph && _state >= 0 ? _graph->states[_state].name : std::string();
}

float Animator::NormalizedTime() const {
    if (!_graph || _state < 0) return 0.0f;
    const auto& clip = _graph->states[_state].clip;
    // State time is not wrapped, so a looping clip goes past 1: 3 seconds into a 2 second clip
    // gives 1.5. A state without a clip counts as one second long.
    return float(_stateTime / (clip ? clip->length : 1.0f));
}

void Animator::Enter(int state) {
    _state = state;
    _stateTime = 0.0;
    // Makes the next event scan start below zero, so that events placed at time 0 are fired too.
    _entered = true;
}

// All conditions must hold. An empty list passes, which leaves the decision to the exit time
// alone.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const auto& c : t.conditions) {
        const float v = _values[c.parameter];
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If: ok = v != 0.0f; break;
            case ConditionMode::IfNot: ok = v == 0.0f; break;
            case ConditionMode::Greater: ok = v > c.threshold; break;
            case ConditionMode::Less: ok = v < c.threshold; break;
            // Both sides are rounded, so a value of 1.6 equals a threshold of 2.
            case ConditionMode::Equals: ok = std::lround(v) == std::lround(c.threshold); break;
            case ConditionMode::NotEquals: ok = std::lround(v) != std::lround(c.threshold); break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t, double prevTime, double time) const {
    if (!t.hasExitTime) return true;
    const auto& clip = _graph->states[_state].clip;
    const double len = clip ? clip->length : 1.0;
    const double n = time / len;
    // Here the exit time counts from entry and stays reached once passed, so conditions may come
    // true later. On a loop, an exit time of 2 waits for two full passes.
    if (!clip || !clip->loop || t.exitTime >= 1.0f) return n >= t.exitTime;
    // Looping state with an exit time inside a loop: reached when this frame crossed it.
    const double prev = prevTime / len;
    // The floors differ when an exit point lies between the two times. With exit time 0.75, going
    // from 1.7 to 1.8 gives floors of 0.95 and 1.05, so 1 > 0 and it is reached. The second test
    // adds a start exactly on the exit time, such as 0 on the first frame. Conditions must hold on
    // that same frame, or the transition waits for the next loop.
    return std::floor(n - t.exitTime) > std::floor(prev - t.exitTime) || (prev <= t.exitTime && n >= t.exitTime);
}

void Animator::Advance(float deltaTime, AnimationSystem& system) {
    EnsureGraph();
    if (!_graph || _state < 0) return;
    const double prev = _stateTime;
    const AnimatorState* st = &_graph->states[_state];
    const double dt = double(deltaTime) * speed * st->speed;
    double now = prev + dt;

    // One transition per frame: "Any" first, then the current state's.
    const AnimatorTransition* taken = nullptr;
    for (int pass = 0; pass < 2 && !taken; ++pass) {
        for (const auto& t : _graph->transitions) {
            const bool fromHere = pass == 0 ? t.from == -1 : t.from == _state;
            if (!fromHere) continue;
            // Only "Any" transitions are held back here; one that names the current state as both
            // ends is taken regardless of the flag.
            if (pass == 0 && t.to == _state && !t.canTransitionToSelf) continue;
            if (ConditionsHold(t) && ExitTimeReached(t, prev, now)) {
                taken = &t;
                break;
            }
        }
    }
    SceneObject& object = Owner();
    if (taken) {
        // Triggers are cleared before the events fire, so one set again by an event handler
        // survives to the next frame.
        for (const auto& c : taken->conditions)
            if (_graph->parameters[c.parameter].type == AnimatorParameterType::Trigger) _values[c.parameter] = 0.0f;
        // Events of the old state up to the switch still fire.
        if (st->clip) ForEachEventBetween(*st->clip, _entered ? -1.0 : prev, now, [&](const AnimationEvent& e) {
            system.FireEvent(object, e);
        });
        Enter(taken->to);
        st = &_graph->states[_state];
        // The new state starts exactly at 0; the rest of this frame's time is not carried over.
        now = 0.0;
    }
    const double from = _entered ? -1.0 : (taken ? 0.0 : prev);
    // The flag and the time are written before the events fire, so a handler that asks for
    // NormalizedTime sees this frame's value.
    _entered = false;
    _stateTime = now;
    if (st->clip) {
        if (IsLive()) ForEachEventBetween(*st->clip, from, now, [&](const AnimationEvent& e) { system.FireEvent(object, e); });
        if (!IsLive()) return;  // an event may have deactivated us
        const double len = st->clip->length;
        // At 5 seconds in a 2 second clip, a loop samples at 1 and a one-shot holds its end at 2.
        const double t = st->clip->loop ? std::fmod(now, len) : std::min(now, len);
        ApplyClipPose(*st->clip, object, float(t), system.Types());
    }
    if (_graph->ikPass) {
        // Walks by index and fetches the list afresh at each turn, because a handler may change
        // the components. The look-at comes after, so weights and positions set by the handlers
        // count in this pass.
        for (size_t i = 0; i < object.Components().size(); ++i) {
            Component* c = object.Components()[i].get();
            ComponentMessages::AnimatorIK(*c, 0);
        }
        ApplyLookAt();
    }
    // Only the overall weight is reset, so the look-at lapses unless it is set again each frame.
    // The position and the other weights stay stored.
    _lookWeight = 0.0f;
}

void Animator::ApplyLookAt() {
    if (_lookWeight <= 0.0f) return;
    // The default clamp of 0.5 allows 120 degrees.
    const float maxAngle = math::Lerp(180.0f, 60.0f, _lookClamp);
    auto turn = [&](SceneTransform* bone, float amount) {
        if (!bone || amount <= 0.0f) return;
        const Vec3 to = _lookPosition - bone->Position();
        // A target practically at the bone gives no direction to turn to.
        if (glm::dot(to, to) < 1e-8f) return;
        const Quat animated = bone->Rotation();
        // The bone's own animated up direction is the hint, which keeps its roll close to the
        // animation.
        Quat target = math::LookRotation(to, animated * math::Up);
        const float angle = math::Angle(animated, target);
        // With a limit of 120 and an angle of 150, the target moves to 0.8 of the way; an amount
        // of 0.5 then turns the bone 60 degrees.
        if (angle > maxAngle) target = math::Slerp(animated, target, maxAngle / angle);
        bone->SetRotation(math::Slerp(animated, target, amount));
    };
    // The body turns first, so the head reads its position and rotation after any change that turn
    // makes to them.
    turn(bodyBone, _lookWeight * _lookBody);
    turn(headBone, _lookWeight * _lookHead);
}

}  // namespace engine
