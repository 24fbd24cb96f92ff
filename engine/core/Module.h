// EngineModule: a subsystem owned by the Runtime (physics world, navigation,
// tweens, animation, audio, UI events, renderer, platform input).
//
// The Runtime calls each hook once per frame in this frame order, modules in
// ascending Order() (ties: registration order):
//   1. OnInput          platform events become input and UI pointer events
//   2. OnFixedStep(dt)  in each physics step, after every FixedUpdate
//   6. OnAfterRoutines  after routines resumed (tweens advance here)
//   8. OnLateFrame      after LateUpdate (animation, then audio, then render)
//   9. OnEndOfFrame     after deferred destruction
// OnApplicationPause(true) is called when the application goes into the
// background (its first background reason, see Runtime.h) and (false) when
// it comes back, after the components were told.
#pragma once

namespace engine {

class Runtime;

class EngineModule {
public:
    virtual ~EngineModule() = default;
    // Suggested orders; lower runs first.
    enum : int { OrderInput = 0, OrderPhysics = 100, OrderNavigation = 200, OrderTween = 300,
                 OrderAnimation = 400, OrderAudio = 500, OrderUi = 600, OrderRender = 700 };
    virtual int Order() const { return 1000; }

    virtual void OnInput(Runtime& /*runtime*/) {}
    virtual void OnFixedStep(Runtime& /*runtime*/, float /*dt*/) {}
    virtual void OnAfterRoutines(Runtime& /*runtime*/) {}
    virtual void OnLateFrame(Runtime& /*runtime*/) {}
    virtual void OnEndOfFrame(Runtime& /*runtime*/) {}
    virtual void OnApplicationPause(Runtime& /*runtime*/, bool /*paused*/) {}
};

}  // namespace engine
