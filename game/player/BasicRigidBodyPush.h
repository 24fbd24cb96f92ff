// BasicRigidBodyPush: pushes the rigid bodies the walking character runs
// into and lets noise-making objects (PushCaller) know they were bumped.
#pragma once

#include "engine/core/Component.h"
#include "engine/scene/LayerMask.h"

namespace engine {
template <typename T> class TypeBuilder;
}

class BasicRigidBodyPush : public engine::Component {
public:
    const char* TypeName() const override { return "BasicRigidBodyPush"; }
    static void Reflect(engine::TypeBuilder<BasicRigidBodyPush>& t);

protected:
    void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override;

private:
    engine::LayerMask _pushLayers;
    bool _canPush = false;
    // 0.5 to 5.
    float _pushPower = 1.1f;
};
