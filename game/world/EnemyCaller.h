// EnemyCaller: the one channel through which noises reach the enemy. Anything
// that makes a noise the enemy should hear raises CallEnemyEvent with the
// noise's world position.
#pragma once

#include "engine/core/Event.h"
#include "engine/math/Math.h"

class EnemyCaller {
public:
    static inline engine::Event<engine::Vec3> CallEnemyEvent;

    // Raises CallEnemyEvent with `position`; nothing when no one listens.
    static void CallEnemy(const engine::Vec3& position) { CallEnemyEvent.Raise(position); }
};
