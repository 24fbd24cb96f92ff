/*
 * Turns sounds that start playing into short text lines that age, fade and disappear. A voice
 * event goes through OnVoice(), which looks up the clip's term, adds direction and distance, and
 * passes the text to Show(); Update() feeds the danger loop into the same Show(). The list _shown,
 * oldest first, is the shared state: Show() and Update() change it, and Draw() copies it into the
 * text elements. Fit() works apart from it, setting only the box's width in LateUpdate, while
 * Draw() sets only its height.
 */
#include "game/ui/Captions.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

// The danger ambience's caption, shown while its loop grows louder.
constexpr const char* kDangerTerm = "caption/danger_rising";

const char* SideTerm(Captions::Placement::Side side) {
    switch (side) {
        case Captions::Placement::Side::Ahead: return "caption/ahead";
        case Captions::Placement::Side::Behind: return "caption/behind";
        case Captions::Placement::Side::Left: return "caption/left";
        case Captions::Placement::Side::Right: return "caption/right";
    }
    return "caption/ahead";
}

// Arrows as the player sees them on the screen: up is ahead.
const char* Arrow(Captions::Placement::Side side) {
    switch (side) {
        case Captions::Placement::Side::Ahead: return "\xE2\x86\x91";   // ↑
        case Captions::Placement::Side::Behind: return "\xE2\x86\x93";  // ↓
        case Captions::Placement::Side::Left: return "\xE2\x86\x90";    // ←
        case Captions::Placement::Side::Right: return "\xE2\x86\x92";   // →
    }
    return "";
}

}  // namespace

void Captions::Reflect(engine::TypeBuilder<Captions>& t) {
    t.Field("_box", &Captions::_box);
    t.Field("_background", &Captions::_background);
    t.Field("_lines", &Captions::_lines);
    t.Field("_avoid", &Captions::_avoid);
    t.Field("_dangerAmbient", &Captions::_dangerAmbient);
    t.Field("_showSeconds", &Captions::_showSeconds);
    t.Field("_fadeSeconds", &Captions::_fadeSeconds);
    t.Field("_margin", &Captions::_margin);
    t.Field("_width", &Captions::_width);
    t.Field("_lineHeight", &Captions::_lineHeight);
}

// Picks the side by the larger of two projections. With forward (0, 0, 1) and up (0, 1, 0), right
// is (1, 0, 0); a sound at offset (3, 0, -2) gives side 3 and ahead -2, so Right, and near, its
// length being about 3.6. Ties go to ahead or behind, and a sound at the listener's own position
// counts as Ahead.
Captions::Placement Captions::Place(const engine::Vec3& from, const engine::Vec3& forward, const engine::Vec3& up,
                                    const engine::Vec3& to) {
    Placement p;
    const engine::Vec3 d = to - from;
    p.near = glm::length(d) < NearDistance;
    // On the ground plane of the view: how far ahead and how far to the right.
    const engine::Vec3 right = glm::cross(up, forward);
    const float ahead = glm::dot(d, forward);
    const float side = glm::dot(d, right);
    if (std::abs(side) > std::abs(ahead)) {
        p.side = side > 0 ? Placement::Side::Right : Placement::Side::Left;
    } else {
        p.side = ahead >= 0 ? Placement::Side::Ahead : Placement::Side::Behind;
    }
    return p;
}

std::map<std::string, std::string> Captions::ReadTable(const std::string& soundsDirectory) {
    std::map<std::string, std::string> out;
    const std::string file = (std::filesystem::path(soundsDirectory) / TableFile).string();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::Log::Error("Captions: cannot read " + file + "; no sound will be captioned");
        return out;
    }
    // The last argument turns parse exceptions off; broken JSON comes back as a discarded value,
    // tested next.
    const nlohmann::json table = nlohmann::json::parse(in, nullptr, false);
    if (table.is_discarded() || !table.is_object()) {
        engine::Log::Error("Captions: " + file + " is not a JSON object of clip names; no sound will be captioned");
        return out;
    }
    for (const auto& [clip, term] : table.items()) {
        // Null marks a clip that is left without a caption on purpose, so it is skipped without an
        // error.
        if (term.is_null()) continue;
        if (!term.is_string() || term.get<std::string>().empty()) {
            engine::Log::Error("Captions: " + file + ", clip '" + clip + "': expected a caption term or null, got " +
                               term.dump());
            continue;
        }
        out[clip] = term.get<std::string>();
    }
    return out;
}

void Captions::Awake() {
    _terms = ReadTable(engine::AudioSystem::Of(GetRuntime()).Sounds().Directory());
}

void Captions::OnEnable() {
    // The callback captures this, so the subscription must not outlive the enabled state;
    // OnDisable() resets it.
    _voices = engine::AudioSystem::Of(GetRuntime()).VoiceStarted.Subscribe([this](const engine::VoiceStart& v) {
        if (v.clip) OnVoice(v.clip->Name(), v.params.spatial, v.params.position, v.params.maxDistance, v.listener);
    });
    // OnDisable() empties the list without redrawing, so this blanks whatever text the elements
    // still hold.
    Draw();
}

void Captions::OnDisable() {
    _voices.Reset();
    _shown.clear();
}

// Reads the preference on each call, so the switch takes effect with the next sound; lines already
// shown simply run out.
bool Captions::Enabled() const { return engine::Services::Of(GetRuntime()).Prefs().GetInt(CaptionsKey, 0) != 0; }

void Captions::OnVoice(const std::string& clip, bool spatial, const engine::Vec3& position, float maxDistance,
                       const engine::AudioListenerPose& listener) {
    const auto it = _terms.find(clip);
    if (it == _terms.end() || !Enabled()) return;
    engine::Localization& words = engine::Services::Of(GetRuntime()).Localization();
    std::string text = words.Translate(it->second);
    // A sound without a position, or one heard with no listener present, keeps the plain
    // translated term.
    if (spatial && listener.present) {
        if (glm::length(position - listener.position) > maxDistance) return;
        const Placement p = Place(listener.position, listener.forward, listener.up, position);
        // "↓ Footsteps, near, behind"
        text = std::string(Arrow(p.side)) + " " + text + words.Translate("caption/separator") +
               words.Translate(p.near ? "caption/near" : "caption/far") + words.Translate("caption/separator") +
               words.Translate(SideTerm(p.side));
    }
    // The line is keyed by term, not by clip or text: several footstep clips share one line, whose
    // arrow changes with the latest sound.
    Show(it->second, text);
}

void Captions::Show(const std::string& term, const std::string& text) {
    auto it = std::find_if(_shown.begin(), _shown.end(), [&](const Line& l) { return l.term == term; });
    // A repeated term is removed and added again at the end, so it becomes the newest line with
    // age 0.
    if (it != _shown.end()) _shown.erase(it);
    _shown.push_back({term, text, 0.0f});
    const size_t room = std::max<size_t>(1, _lines.size());
    // Drops the oldest lines beyond the room: with four captions and three text elements, the
    // first one goes.
    if (_shown.size() > room) _shown.erase(_shown.begin(), _shown.end() - std::ptrdiff_t(room));
    Draw();
}

std::vector<std::string> Captions::Shown() const {
    std::vector<std::string> out;
    for (const Line& l : _shown) out.push_back(l.text);
    return out;
}

void Captions::Update() {
    const float dt = GetRuntime().Time().UnscaledDeltaTime();
    for (Line& l : _shown) l.age += dt;
    std::erase_if(_shown, [&](const Line& l) { return l.age >= _showSeconds + _fadeSeconds; });
    if (engine::AudioSource* danger = _dangerAmbient.Get()) {
        const float v = danger->IsPlaying() ? danger->Volume() : 0.0f;
        // Only a rise counts: going from 0.2 to 0.3 renews the caption each frame, while a steady
        // 0.3 lets it age out. A stopped source reads as 0, so starting again above 0.05 is a rise
        // too.
        if (v > _lastDanger && v > 0.05f && Enabled())
            Show(kDangerTerm, engine::Services::Of(GetRuntime()).Localization().Translate(kDangerTerm));
        // Updated even while captions are off, so switching them on during a steady loop does not
        // look like a rise.
        _lastDanger = v;
    }
    Draw();
}

void Captions::LateUpdate() { Fit(); }

// Lines from the bottom up, the newest lowest; each fades on its own.
void Captions::Draw() {
    float strongest = 0.0f;
    for (size_t i = 0; i < _lines.size(); ++i) {
        engine::Text* line = _lines[i].Get();
        if (!line) continue;
        const size_t fromNewest = i;
        if (fromNewest < _shown.size()) {
            // Element 0 gets the last entry of _shown, element 1 the one before it, and so on.
            const Line& l = _shown[_shown.size() - 1 - fromNewest];
            // With 3 seconds shown and 0.7 of fading, an age of 3.35 gives alpha 0.5. The 0.01
            // floor avoids dividing by a zero fade time.
            const float alpha =
                l.age <= _showSeconds ? 1.0f : std::max(0.0f, 1.0f - (l.age - _showSeconds) / std::max(0.01f, _fadeSeconds));
            line->SetText(l.text);
            line->color.a = alpha;
            strongest = std::max(strongest, alpha);
        } else {
            line->SetText("");
            line->color.a = 0.0f;
        }
    }
    // The box holds the lines shown, from the bottom.
    if (engine::RectTransform* box = _box.Get())
        box->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical,
                                       _lineHeight * float(std::min(_shown.size(), _lines.size())) + 8.0f);
    // The background follows the most visible line, so it fades out together with the last one: at
    // alpha 0.5 it has 0.325.
    if (engine::Image* background = _background.Get()) {
        background->SetEnabled(strongest > 0.0f);
        background->color.a = 0.65f * strongest;
    }
}

// Narrows the box between the elements beside it (their screen rectangles), keeping it centred on the screen.
void Captions::Fit() {
    engine::RectTransform* box = _box.Get();
    if (!box) return;
    // Back to full width before measuring; otherwise each frame would start from the last narrowed
    // width and the box could never widen again.
    box->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, _width);
    const engine::RectTransform::Placement placed = box->ComputePlacement();
    const engine::Rect r = placed.rect;
    const float centre = r.Center().x;
    float halfRoom = r.Size().x * 0.5f;
    for (const engine::Ref<engine::RectTransform>& ref : _avoid) {
        const engine::RectTransform* other = ref.Get();
        if (!other || !other->Owner().ActiveInHierarchy()) continue;
        const engine::Rect o = other->WorldRect();
        if (o.Size().x <= 0.0f || o.YMax() <= r.y || o.y >= r.YMax()) continue;  // not level with the box
        // Distance in pixels from the box's centre to the element's nearer edge. With the centre
        // at 960, an element starting at 1100 and a margin of 12, the half width is at most 128.
        // An element reaching across the centre gives a negative gap, which becomes 0.
        const float gap = o.Center().x < centre ? centre - o.XMax() : o.x - centre;
        halfRoom = std::min(halfRoom, std::max(0.0f, gap - _margin));
    }
    const float unitsPerPixel = placed.pixelsPerUnit.x > 0.0f ? 1.0f / placed.pixelsPerUnit.x : 1.0f;
    // The smallest half width is used on both sides, which keeps the box centred even if only one
    // side is crowded; 128 pixels at 2 pixels per unit make 128 units in all.
    box->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, 2.0f * halfRoom * unitsPerPixel);
}
