// Camera: a view into the world from its object's position along its
// object's forward. Draws while live, in ascending `depth`: the world camera
// first, then e.g. a hand camera that clears only depth and sees only the
// hand layer, so held items are never hidden by walls.
//
// The settings screen changes farClipPlane (250 or 25) and clearFlags
// (Skybox or SolidColor) with the quality level.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/RenderFrame.h"
#include "engine/scene/LayerMask.h"

namespace engine {

template <typename T> class TypeBuilder;

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    CameraClear clearFlags = CameraClear::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    LayerMask cullingMask = LayerMask::Everything();
    float depth = 0.0f;

    const char* TypeName() const override { return "Camera"; }
    static void Reflect(TypeBuilder<Camera>& t);

    // The view as the renderer takes it, posed by the object's transform.
    CameraView View() const;
};

}  // namespace engine
