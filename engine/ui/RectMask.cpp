/*
 * Registers no fields, as the component declares no data.
 */
#include "engine/ui/RectMask.h"

#include "engine/scene/TypeBuilder.h"

namespace engine {

void RectMask::Reflect(TypeBuilder<RectMask>& /*t*/) {}

}  // namespace engine
