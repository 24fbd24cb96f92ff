/*
 * Registers the portal's flag with TypeBuilder under the field name "open".
 */
#include "engine/render/OcclusionPortal.h"

#include "engine/scene/TypeBuilder.h"

namespace engine {

void OcclusionPortal::Reflect(TypeBuilder<OcclusionPortal>& t) { t.Field("open", &OcclusionPortal::open); }

}  // namespace engine
