// Captions: short lines on the HUD naming the sounds that tell the player
// something, for whoever cannot hear them (the "Captions" setting, off by
// default, kept in the preferences under CaptionsKey).
//
// Which sounds: each clip of content/sounds names its caption's term in
// content/sounds/captions.json ({"footstep_1": "caption/footsteps",
// "ui_click": null, ...}); a clip with null, or not listed, has none. The
// component hears every voice the audio system starts (AudioSystem::
// VoiceStarted); a positional one gets a direction arrow relative to the
// view and a sense of distance: "↓ Footsteps, near, behind". The danger
// ambience is a loop: its caption shows while its volume rises.
//
// Lines: at most `_lines.size()` at once, newest at the bottom; a caption
// that is already shown is refreshed in place (the enemy's footsteps keep
// one line that follows them). A line stays `_showSeconds`, then fades over
// `_fadeSeconds` (real time: captions go on in the pause menu). The box is
// shown only while a line is. Sounds beyond their emitter's reach
// (maxDistance) get no caption: the player would not hear them either.
//
// Layout: the box sits at the bottom centre of the HUD; each frame it is
// narrowed so that it ends `_margin` pixels short of every `_avoid` element
// (the HUD's buttons and joystick) level with it, whatever the screen's shape.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {
class AudioSource;
class Image;
class RectTransform;
class Text;
struct AudioListenerPose;
template <typename T> class TypeBuilder;
}  // namespace engine

class Captions : public engine::Component {
public:
    static constexpr const char* CaptionsKey = "Captions";
    static constexpr const char* TableFile = "captions.json";

    const char* TypeName() const override { return "Captions"; }
    static void Reflect(engine::TypeBuilder<Captions>& t);

    // Where a positional sound is, seen from the listener.
    struct Placement {
        enum class Side { Ahead, Behind, Left, Right } side = Side::Ahead;
        bool near = false;  // within NearDistance
    };
    static constexpr float NearDistance = 6.0f;
    static Placement Place(const engine::Vec3& listenerPosition, const engine::Vec3& listenerForward,
                           const engine::Vec3& listenerUp, const engine::Vec3& soundPosition);

    // The caption terms by clip name, read from the sounds folder's table (a
    // bad file or entry is logged, naming the file and the clip, and skipped).
    static std::map<std::string, std::string> ReadTable(const std::string& soundsDirectory);

    // The lines shown now, newest last (for tests and the trace).
    std::vector<std::string> Shown() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    struct Line {
        std::string term;
        std::string text;
        float age = 0.0f;
    };
    bool Enabled() const;
    void Show(const std::string& term, const std::string& text);
    void OnVoice(const std::string& clip, bool spatial, const engine::Vec3& position, float maxDistance,
                 const engine::AudioListenerPose& listener);
    void Draw();
    void Fit();

    // Scene fields.
    engine::Ref<engine::RectTransform> _box;
    engine::Ref<engine::Image> _background;
    std::vector<engine::Ref<engine::Text>> _lines;
    std::vector<engine::Ref<engine::RectTransform>> _avoid;
    engine::Ref<engine::AudioSource> _dangerAmbient;
    float _showSeconds = 3.0f;
    float _fadeSeconds = 0.7f;
    float _margin = 12.0f;
    float _width = 460.0f;  // the widest the box gets, in its own units
    float _lineHeight = 39.0f;  // the box grows by this with each line shown

    std::map<std::string, std::string> _terms;  // clip -> caption term
    std::vector<Line> _shown;
    float _lastDanger = 0.0f;
    engine::Subscription _voices;
};
