/*
 * Fills the type registry that GameHost later hands to its scene manager and animation system.
 * Physics, UI and render types come in through their modules' own functions, the remaining
 * components one by one.
 */
#include "app/EngineTypes.h"

#include "engine/animation/Animator.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshGate.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/platform/DesktopControls.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SceneLighting.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/UiTypes.h"

namespace app {

void RegisterEngineTypes(engine::TypeRegistry& types) {
    engine::RegisterPhysicsTypes(types);
    engine::RegisterUiTypes(types);
    engine::RegisterRenderTypes(types);
    // The string is the name the registry knows the type by. Scene files refer to types by it, so
    // a changed name here needs the same change there.
    types.Register<engine::SceneLighting>("SceneLighting");
    types.Register<engine::Animator>("Animator");
    types.Register<engine::ClipPlayer>("ClipPlayer");
    types.Register<engine::AudioSource>("AudioSource");
    types.Register<engine::AudioListener>("AudioListener");
    types.Register<engine::NavMeshAgent>("NavMeshAgent");
    types.Register<engine::NavMeshSurface>("NavMeshSurface");
    types.Register<engine::NavMeshGate>("NavMeshGate");
    types.Register<engine::DesktopControls>("DesktopControls");
}

}  // namespace app
