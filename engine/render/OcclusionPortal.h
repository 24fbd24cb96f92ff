// OcclusionPortal: a doorway the renderer may cull through. While `open` is
// false, what lies behind the portal need not be drawn. Logic only: the
// renderer reads the flag (through PortalOcclusion); doors set it. It lives
// with the renderer, which is all it serves; doors reach it from the game.
#pragma once

#include "engine/core/Component.h"

namespace engine {

template <typename T> class TypeBuilder;

class OcclusionPortal : public Component {
public:
    bool open = true;

    static void Reflect(TypeBuilder<OcclusionPortal>& t);
    bool Open() const { return open; }
    void SetOpen(bool value) { open = value; }

    const char* TypeName() const override { return "OcclusionPortal"; }
};

}  // namespace engine
