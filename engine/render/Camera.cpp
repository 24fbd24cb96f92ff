/*
 * Lists the camera's settings for reflection and copies them into a CameraView for the renderer.
 * The view is a snapshot: later changes to the camera or its transform need another View() call.
 */
#include "engine/render/Camera.h"

#include "engine/core/SceneTransform.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("nearClipPlane", &Camera::nearClipPlane);
    t.Field("farClipPlane", &Camera::farClipPlane);
    t.Field("clearFlags", &Camera::clearFlags);
    t.Field("backgroundColor", &Camera::backgroundColor);
    t.Field("cullingMask", &Camera::cullingMask);
    t.Field("depth", &Camera::depth);
}

CameraView Camera::View() const {
    CameraView v;
    v.position = Transform().Position();
    v.rotation = Transform().Rotation();
    v.fieldOfView = fieldOfView;
    v.nearClip = nearClipPlane;
    v.farClip = farClipPlane;
    v.clear = clearFlags;
    v.background = backgroundColor;
    // The view takes the mask's raw value rather than the LayerMask object.
    v.cullingMask = cullingMask.value;
    v.depth = depth;
    return v;
}

}  // namespace engine
