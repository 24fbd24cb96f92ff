// Stash: a hiding spot where the level start may put a loose item. Its
// footprint marker helps while the level is built and is hidden in play.
#pragma once

#include "engine/core/Component.h"
#include "game/player/StashType.h"

namespace engine {
class SceneObject;
template <typename T> class TypeBuilder;
}  // namespace engine

class Stash : public engine::Component {
public:
    const char* TypeName() const override { return "Stash"; }
    static void Reflect(engine::TypeBuilder<Stash>& t);

    ::StashType StashType() const { return _stashType; }
    // Side of the square footprint marker of a size class, in world units.
    static float FootingSize(::StashType type);

protected:
    void Start() override;

private:
    ::StashType _stashType = ::StashType::Small;
    engine::Ref<engine::SceneObject> _footing;
};
