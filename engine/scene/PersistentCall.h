// PersistentCall: one scene-configured call of a scene event — "on click, call
// LevelLogic.ShowWin(1) on object 'logic'".
//
// The scene loader fills these in: the target component is resolved when the
// scene loads, and `invoke` is bound to the target type's registered method
// (see TypeRegistry), so raising the event needs no look-up by name.
#pragma once

#include <functional>
#include <string>
#include <variant>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

// The argument of a call: none, or one bool/int/float/string.
using CallArgument = std::variant<std::monostate, bool, int, float, std::string>;

struct PersistentCall {
    // The component whose method is called. A call whose target was deleted is skipped.
    Ref<Component> target;
    // The registered type name and method name, as written in the scene (for
    // dumps and messages).
    std::string component;
    std::string method;
    // A fixed argument. When none is set and the event carries a value
    // (SceneEventOf<T>), the method receives that value instead.
    CallArgument argument;
    // Calls `method` on a component of the registered type with an argument
    // (converted to the method's parameter type; ignored by a method without one).
    std::function<void(Component&, const CallArgument&)> invoke;
};

}  // namespace engine
