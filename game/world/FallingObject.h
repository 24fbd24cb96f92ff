// FallingObject: a thing on a shelf or a table the player can knock over
// (his body push makes it dynamic). The enemy puts it back as it passes its
// placeholder: it glides home (its parent's origin) and stays kinematic there
// until it is bumped again.
#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "game/player/IPushable.h"

namespace engine {
class Rigidbody;
template <typename T> class TypeBuilder;
}  // namespace engine

class FallingObject : public engine::Component, public IPushable {
public:
    const char* TypeName() const override { return "FallingObject"; }
    static void Reflect(engine::TypeBuilder<FallingObject>& t);

    // Returns home: rotation in 0.25 s, position in 0.5 s. Does nothing while
    // already returning, or when already at home.
    void GetBack();
    // Not supported: reports an error and does nothing.
    void Push() override;

    bool InProcess() const { return _inProcess; }

protected:
    void Awake() override;

private:
    bool _inProcess = false;
    engine::Rigidbody* _rigidbody = nullptr;  // on this object
    engine::Tween _rotateBack;
    engine::Tween _moveBack;
};
