/*
 * Gives the lighting fields names for scene data and copies them into the renderer's settings. The
 * copy goes one way: changing a field afterwards has no effect until Apply runs again.
 */
#include "engine/render/SceneLighting.h"

#include "engine/core/Runtime.h"
#include "engine/render/Renderer.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

// A lighting value needs a line here to be set by name and a matching line in Apply to reach the
// renderer.
void SceneLighting::Reflect(TypeBuilder<SceneLighting>& t) {
    t.Field("ambientSkyColor", &SceneLighting::ambientSkyColor);
    t.Field("ambientEquatorColor", &SceneLighting::ambientEquatorColor);
    t.Field("ambientGroundColor", &SceneLighting::ambientGroundColor);
    t.Field("ambientIntensity", &SceneLighting::ambientIntensity);
    t.Field("fog", &SceneLighting::fog);
    t.Field("fogColor", &SceneLighting::fogColor);
    t.Field("fogDensity", &SceneLighting::fogDensity);
    t.Field("skyTopColor", &SceneLighting::skyTopColor);
    t.Field("skyHorizonColor", &SceneLighting::skyHorizonColor);
    t.Field("skyBottomColor", &SceneLighting::skyBottomColor);
}

void SceneLighting::Apply() {
    auto* r = GetRuntime().GetModule<Renderer>();
    if (!r) return;
    // A reference to the live settings, which BuildFrame copies into each frame, so new values
    // show from the next frame built.
    RenderSettings& s = r->Settings();
    s.ambientSkyColor = ambientSkyColor;
    s.ambientEquatorColor = ambientEquatorColor;
    s.ambientGroundColor = ambientGroundColor;
    s.ambientIntensity = ambientIntensity;
    s.fog = fog;
    s.fogColor = fogColor;
    s.fogDensity = fogDensity;
    s.skyTopColor = skyTopColor;
    s.skyHorizonColor = skyHorizonColor;
    s.skyBottomColor = skyBottomColor;
}

}  // namespace engine
