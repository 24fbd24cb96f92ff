/*
 * Writes a clip's sampled values onto an object tree and reports the events that playback crosses.
 * The pose half finds each track's target by path, samples the track, then sets the transform
 * directly or goes through the type registry for a component field. The event half touches no
 * objects and only hands events to the callback. Neither keeps state between calls, so the caller
 * tracks playback time.
 */
#include "engine/animation/ClipSampling.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
namespace {

SceneObject* Resolve(SceneObject& root, const std::string& path) {
    if (path.empty()) return &root;
    SceneTransform* t = root.Transform().Find(path);
    return t ? &t->Owner() : nullptr;
}

void SetField(SceneObject& target, const AnimationTrack& track, const std::vector<float>& v,
              const TypeRegistry* types) {
    if (!types) return;
    const TypeInfo* info = types->Find(track.component);
    if (!info) return;
    const FieldInfo* field = info->FindField(track.field);
    if (!field) return;
    // Only the first live matching component is written; the return at the end of the loop body
    // leaves any others alone.
    for (const auto& c : target.Components()) {
        if (c->IsDestroyed() || !info->isInstance(*c)) continue;
        nlohmann::json value;
        if (v.size() == 1) {
            value = v[0];
        } else {
            value = nlohmann::json::array();
            for (float f : v) value.push_back(f);
        }
        // Keys hold only numbers, so the context's object lookup can simply return null.
        FieldReadContext ctx(*types, [](const std::string&) -> SceneObject* { return nullptr; });
        try {
            field->read(*c, value, ctx);
            c->FieldsChanged();
        } catch (const std::exception& e) {
            // A failed read is logged here, so the clip's remaining tracks still apply.
            Log::Error("Animation track " + track.component + "." + track.field + " on '" + target.Path() +
                       "': " + e.what());
        }
        return;
    }
}

}  // namespace

void ApplyClipPose(const AnimationClip& clip, SceneObject& root, float time, const TypeRegistry* types) {
    for (const AnimationTrack& track : clip.tracks) {
        SceneObject* target = Resolve(root, track.path);
        if (!target) continue;
        const std::vector<float> v = track.Sample(time);
        if (v.empty()) continue;
        SceneTransform& t = target->Transform();
        switch (track.property) {
            case AnimatedProperty::LocalPosition: t.SetLocalPosition({v[0], v[1], v[2]}); break;
            case AnimatedProperty::LocalRotation: t.SetLocalEulerAngles({v[0], v[1], v[2]}); break;
            case AnimatedProperty::LocalScale: t.SetLocalScale({v[0], v[1], v[2]}); break;
            case AnimatedProperty::ComponentField: SetField(*target, track, v, types); break;
        }
    }
}

void ForEachEventBetween(const AnimationClip& clip, double from, double to,
                         const std::function<void(const AnimationEvent&)>& fire) {
    if (clip.events.empty() || to <= from) return;
    const double len = clip.length;
    if (!clip.loop) {
        for (const AnimationEvent& e : clip.events)
            if (e.time > from && e.time <= to) fire(e);
            else if (e.time == 0.0f && from < 0.0 && to >= 0.0) fire(e);
        return;
    }
    // Walk loop by loop; bounded so a huge delta cannot spin for long.
    double loopStart = std::floor(std::max(from, 0.0) / len) * len;
    int guard = 0;
    // Events beyond the 64th visited loop are dropped.
    for (; loopStart <= to && guard < 64; loopStart += len, ++guard) {
        for (const AnimationEvent& e : clip.events) {
            const double t = loopStart + e.time;
            if ((t > from || (from < 0.0 && t == 0.0)) && t <= to) fire(e);
        }
    }
}

}  // namespace engine
