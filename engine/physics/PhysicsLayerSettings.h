// PhysicsLayerSettings: a scene's layer collision set-up as a component. While
// it is live, the layer pairs in `ignoredPairs` do not collide (bodies pass
// through each other, the character controller ignores them); when it stops
// being live (its scene unloads) each pair gets back the setting it had.
//
//   "ignoredPairs": [[13, 0], [13, 9]]   // Hand ignores Default and Player
//
// Pairs are layer numbers 0..31; a pair outside that range is logged and skipped.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

template <typename T> class TypeBuilder;

class PhysicsLayerSettings : public Component {
public:
    std::vector<Vec2> ignoredPairs;

    static void Reflect(TypeBuilder<PhysicsLayerSettings>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Saved {
        int a, b;
        bool collided;
    };
    std::vector<Saved> _saved;
};

}  // namespace engine
