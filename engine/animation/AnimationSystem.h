// AnimationSystem: the module that owns clips and animator graphs and advances
// every live Animator and ClipPlayer once per frame, after LateUpdate.
//
// Clips load on first use from <content>/animations/<name>.json and graphs
// from <content>/animators/<name>.json (clips inline in a graph are known by
// name from then on). A missing or malformed file is one error naming the
// file; the animator then stays still. Animation events call methods by name
// through the type registry (when one was given).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Module.h"
#include "engine/core/Object.h"

namespace engine {

class Animator;
class ClipPlayer;
class SceneObject;
class TypeRegistry;

class AnimationSystem : public EngineModule {
public:
    AnimationSystem(const TypeRegistry* types, std::string contentDirectory);
    int Order() const override { return OrderAnimation; }
    void OnLateFrame(Runtime& runtime) override;

    // Cached clip or graph by name; null (with one error) when missing or bad.
    std::shared_ptr<const AnimationClip> GetClip(const std::string& name);
    std::shared_ptr<const AnimatorController> GetController(const std::string& name);
    // Adds clips and graphs built in code or from a string.
    void AddClip(std::shared_ptr<AnimationClip> clip);
    bool AddControllerJson(const std::string& json, const std::string& source);

    const TypeRegistry* Types() const { return _types; }
    // Calls the event's method on every component of `object` that has it.
    void FireEvent(SceneObject& object, const AnimationEvent& event);

    void Register(Animator& animator);
    void Unregister(Animator& animator);
    void Register(ClipPlayer& player);
    void Unregister(ClipPlayer& player);

private:
    std::shared_ptr<AnimatorController> Resolve(std::shared_ptr<AnimatorController> graph, const std::string& source);
    const TypeRegistry* _types;
    std::string _content;
    std::map<std::string, std::shared_ptr<const AnimationClip>> _clips;
    std::map<std::string, std::shared_ptr<const AnimatorController>> _graphs;
    std::map<std::string, bool> _failed;
    std::vector<Ref<Animator>> _animators;
    std::vector<Ref<ClipPlayer>> _players;
};

}  // namespace engine
