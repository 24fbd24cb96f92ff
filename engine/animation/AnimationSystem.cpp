/*
 * Loads clips and animator graphs by name, keeps them in maps, and advances the registered live
 * Animators and then the ClipPlayers each late frame. A lookup tries the map, then the record of
 * failed names, then the disk, so a bad file is read and logged once. Graphs pass through Resolve
 * before they are stored, which binds states to their clips. Animators are handed this object as
 * they advance and call back into FireEvent for the events they cross.
 */
#include "engine/animation/AnimationSystem.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/animation/Animator.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
namespace {

bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // The last argument turns parse exceptions off, so bad text comes back as a discarded value to
    // test instead of a throw.
    out = nlohmann::json::parse(ss.str(), nullptr, false);
    if (out.is_discarded()) {
        error = path + ": malformed JSON";
        return false;
    }
    return true;
}

}  // namespace

AnimationSystem::AnimationSystem(const TypeRegistry* types, std::string contentDirectory)
    : _types(types), _content(std::move(contentDirectory)) {}

// The map is searched before the failure record, so a clip added through AddClip after a failed
// load is still found.
std::shared_ptr<const AnimationClip> AnimationSystem::GetClip(const std::string& name) {
    if (auto it = _clips.find(name); it != _clips.end()) return it->second;
    if (_failed.count("clip:" + name)) return nullptr;
    const std::string path = _content + "/animations/" + name + ".json";
    nlohmann::json j;
    std::string error;
    std::shared_ptr<AnimationClip> clip;
    if (ReadJsonFile(path, j, error)) clip = AnimationClip::FromJson(j, path, error);
    if (!clip) {
        _failed["clip:" + name] = true;
        Log::Error("Animation clip '" + name + "': " + error);
        return nullptr;
    }
    _clips[name] = clip;
    return clip;
}

void AnimationSystem::AddClip(std::shared_ptr<AnimationClip> clip) {
    // Replaces an entry of the same name, but graphs already resolved keep the clip pointer they
    // hold.
    if (clip) _clips[clip->name] = std::move(clip);
}

std::shared_ptr<AnimatorController> AnimationSystem::Resolve(std::shared_ptr<AnimatorController> graph,
                                                             const std::string& source) {
    // Inline clips must be stored before the states are walked, or GetClip would look for their
    // names on disk.
    for (auto& c : graph->inlineClips) _clips[c->name] = c;
    for (auto& s : graph->states) {
        if (s.clipName.empty()) continue;
        s.clip = GetClip(s.clipName);
        // A missing clip does not reject the graph: the state keeps a null clip, which Animator
        // times as one second long and does not pose.
        if (!s.clip) Log::Error(source + ": state '" + s.name + "' names clip '" + s.clipName + "', which is missing");
    }
    return graph;
}

bool AnimationSystem::AddControllerJson(const std::string& json, const std::string& source) {
    const nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    std::string error;
    std::shared_ptr<AnimatorController> g;
    if (j.is_discarded()) {
        error = source + ": malformed JSON";
    } else {
        g = AnimatorController::FromJson(j, source, error);
    }
    if (!g) {
        Log::Error("Animator graph: " + error);
        return false;
    }
    if (g->name.empty()) g->name = source;
    _graphs[g->name] = Resolve(g, source);
    return true;
}

std::shared_ptr<const AnimatorController> AnimationSystem::GetController(const std::string& name) {
    if (auto it = _graphs.find(name); it != _graphs.end()) return it->second;
    if (_failed.count("graph:" + name)) return nullptr;
    const std::string path = _content + "/animators/" + name + ".json";
    nlohmann::json j;
    std::string error;
    std::shared_ptr<AnimatorController> g;
    if (ReadJsonFile(path, j, error)) g = AnimatorController::FromJson(j, path, error);
    if (!g) {
        _failed["graph:" + name] = true;
        Log::Error("Animator graph '" + name + "': " + error);
        return nullptr;
    }
    if (g->name.empty()) g->name = name;
    auto resolved = Resolve(g, path);
    // Stored under the requested name, even if the file gives another, so the next call with this
    // name hits the map.
    _graphs[name] = resolved;
    return resolved;
}

void AnimationSystem::FireEvent(SceneObject& object, const AnimationEvent& event) {
    if (!_types) return;
    if (_types->InvokeOnObject(object, event.method, event.argument) == 0)
        Log::Error("Animation event '" + event.method + "' on '" + object.Path() + "': no component has that method");
}

void AnimationSystem::Register(Animator& a) { _animators.emplace_back(&a); }
void AnimationSystem::Unregister(Animator& a) {
    // Empty references are dropped in the same sweep, so dead entries do not pile up.
    std::erase_if(_animators, [&](const Ref<Animator>& r) { return r.Get() == &a || !r; });
}
void AnimationSystem::Register(ClipPlayer& p) { _players.emplace_back(&p); }
void AnimationSystem::Unregister(ClipPlayer& p) {
    std::erase_if(_players, [&](const Ref<ClipPlayer>& r) { return r.Get() == &p || !r; });
}

void AnimationSystem::OnLateFrame(Runtime& runtime) {
    const float dt = runtime.Time().DeltaTime();
    const float unscaled = runtime.Time().UnscaledDeltaTime();
    // Copies: events may enable or disable animators while we walk.
    const std::vector<Ref<Animator>> animators = _animators;
    for (const auto& r : animators)
        if (Animator* a = r.Get(); a && a->IsLive()) a->Advance(dt, *this);
    // Copied only after the animators have run, so a player registered by an animator's event
    // still advances this frame, while an animator registered then waits for the next.
    const std::vector<Ref<ClipPlayer>> players = _players;
    for (const auto& r : players)
        if (ClipPlayer* p = r.Get(); p && p->IsLive()) p->Advance(dt, unscaled, *this);
}

}  // namespace engine
