/*
 * Plays one clip at a time on the owning object. Play looks the name up, resets the clock and
 * shows the first pose; Advance then moves the clock, fires the events passed and applies the new
 * pose. _clip ties these together: it is set while playing and cleared by Stop or when a
 * non-looping clip ends.
 */
#include "engine/animation/ClipPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/ClipSampling.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

void ClipPlayer::Reflect(TypeBuilder<ClipPlayer>& t) {
    t.Field("clips", &ClipPlayer::clips);
    t.Field("playOnEnable", &ClipPlayer::playOnEnable);
    t.Field("useUnscaledTime", &ClipPlayer::useUnscaledTime);
    t.Method("Play", &ClipPlayer::Play);
    t.Method("Stop", &ClipPlayer::Stop);
}

void ClipPlayer::OnEnable() {
    if (auto* system = GetRuntime().GetModule<AnimationSystem>()) system->Register(*this);
    if (!playOnEnable.empty()) Play(playOnEnable);
}

void ClipPlayer::OnDisable() {
    if (auto* system = GetRuntime().GetModule<AnimationSystem>()) system->Unregister(*this);
}

void ClipPlayer::AddClip(std::shared_ptr<const AnimationClip> clip) {
    if (clip) _extra.push_back(std::move(clip));
}

std::shared_ptr<const AnimationClip> ClipPlayer::Lookup(const std::string& name) {
    // Clips added in code are tried first and bypass the `clips` list, so one of them hides a
    // listed clip of the same name.
    for (const auto& c : _extra)
        if (c->name == name) return c;
    if (std::find(clips.begin(), clips.end(), name) == clips.end()) return nullptr;
    auto* system = GetRuntime().GetModule<AnimationSystem>();
    return system ? system->GetClip(name) : nullptr;
}

void ClipPlayer::Play(std::string name) {
    auto clip = Lookup(name);
    if (!clip) {
        Log::Error("ClipPlayer on '" + Owner().Path() + "': no clip named '" + name + "'");
        return;
    }
    _clip = std::move(clip);
    _time = 0.0;
    _fresh = true;
    // Show the first pose at once, so a fade starts from its first key this frame.
    auto* system = GetRuntime().GetModule<AnimationSystem>();
    ApplyClipPose(*_clip, Owner(), 0.0f, system ? system->Types() : nullptr);
}

void ClipPlayer::Stop() { _clip.reset(); }

void ClipPlayer::Advance(float scaledDelta, float unscaledDelta, AnimationSystem& system) {
    if (!_clip) return;
    std::shared_ptr<const AnimationClip> clip = _clip;  // events may replace or stop it
    // Event ranges are open at their start, so -1 lets events at time 0 fire on the first step:
    // 0.02 s steps cover (-1, 0.02], then (0.02, 0.04].
    const double prev = _fresh ? -1.0 : _time;
    _fresh = false;
    _time += useUnscaledTime ? unscaledDelta : scaledDelta;
    const double now = _time;
    SceneObject& object = Owner();
    ForEachEventBetween(*clip, prev, clip->loop ? now : std::min(now, double(clip->length)),
                        [&](const AnimationEvent& e) { system.FireEvent(object, e); });
    // A handler that stopped the player or started another clip has changed _clip; the old pose
    // must not overwrite the new one.
    if (_clip != clip) return;
    const double len = clip->length;
    const bool ended = !clip->loop && now >= len;
    // _time stays unwrapped for the event ranges, so the pose time is wrapped here: at 5 s a
    // looping 2 s clip samples 1 s, a non-looping one 2 s.
    ApplyClipPose(*clip, object, float(clip->loop ? std::fmod(now, len) : std::min(now, len)), system.Types());
    if (ended) _clip.reset();
}

}  // namespace engine
