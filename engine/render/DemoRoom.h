// DemoRoom: a small furnished room built in code (wood floor, wallpapered
// walls, a tiled ceiling, a table, a metal cabinet, a lamp, dust particles,
// a flashlight), used by the renderer's tests and benchmarks and as a sample
// of what a lit, fogged scene looks like. Owns the materials its frame
// points to.
#pragma once

#include <vector>

#include "engine/render/Material.h"
#include "engine/render/RenderFrame.h"

namespace engine {

class DemoRoom {
public:
    DemoRoom();
    DemoRoom(const DemoRoom&) = delete;
    DemoRoom& operator=(const DemoRoom&) = delete;

    // The room's frame: one camera at standing eye height looking into the
    // room, a ceiling lamp (point), a dim moonlight (directional) and a
    // flashlight (spot) at the camera; fog on, dark trilight ambient.
    const RenderFrame& Frame() const { return _frame; }
    RenderFrame& Frame() { return _frame; }

private:
    void Add(const char* mesh, const Vec3& position, const Vec3& scale, const Material* material,
             const Vec3& euler = Vec3(0.0f));

    std::vector<Material> _materials;
    RenderFrame _frame;
};

}  // namespace engine
