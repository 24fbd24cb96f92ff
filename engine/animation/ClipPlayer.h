// ClipPlayer: plays named clips on its object without a state graph (lids of
// hide places, screen fades, blood overlays).
//
// Play(name) starts a clip from its beginning, replacing any playing one; a
// non-looping clip stops on its last pose and IsPlaying() turns false in the
// frame it reaches its end. Clips advance in scaled time, or in unscaled time
// when `useUnscaledTime` is set (UI fades that must run during a pause).
// `playOnEnable` names a clip started every time the component is enabled.
// Clips come from content/animations/<name>.json through the animation system.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Component.h"

namespace engine {

template <typename T> class TypeBuilder;
class AnimationSystem;

class ClipPlayer : public Component {
public:
    std::vector<std::string> clips;  // names this player may play (others are refused)
    std::string playOnEnable;
    bool useUnscaledTime = false;

    static void Reflect(TypeBuilder<ClipPlayer>& t);

    // Starts `name`; an unknown or unlisted clip is logged and nothing changes.
    void Play(std::string name);
    void Stop();
    bool IsPlaying() const { return _clip != nullptr; }
    bool IsPlaying(const std::string& name) const { return _clip && _clip->name == name; }
    // Adds a clip built in code (tests, generated content).
    void AddClip(std::shared_ptr<const AnimationClip> clip);

    void Advance(float scaledDelta, float unscaledDelta, AnimationSystem& system);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<const AnimationClip> Lookup(const std::string& name);
    std::vector<std::shared_ptr<const AnimationClip>> _extra;
    std::shared_ptr<const AnimationClip> _clip;
    double _time = 0.0;
    bool _fresh = false;
};

}  // namespace engine
