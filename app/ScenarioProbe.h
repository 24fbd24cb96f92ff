// ScenarioProbe: how a scenario sees the game. It finds objects the way
// scenario files name them, reads their values through the scene reflection
// (TypeRegistry::DumpState), and checks conditions, producing the message a
// failed check reports.
//
// Finding an object by `ref`, in this order:
//   1. a scene id ("flashbtn"): SceneManager::FindById, the active scene first;
//   2. a path of names from a root ("Canvas/FlashlightButton") when `ref`
//      holds a '/';
//   3. the first object named `ref`, active ones before inactive ones.
// Every look-up is made afresh, so scenes may load and unload during a run.
#pragma once

#include <string>
#include <vector>

#include "app/Scenario.h"

namespace engine {
class Runtime;
class SceneManager;
class SceneObject;
class TypeRegistry;
}  // namespace engine

namespace app {

class ScenarioProbe {
public:
    ScenarioProbe(engine::Runtime& runtime, engine::SceneManager& scenes, const engine::TypeRegistry& types);

    // One analytics event as the runner heard it: its name and its
    // parameters as plain values ({"lock_name": "Padlock"}).
    struct Event {
        std::string name;
        Json params;
    };
    // The events event conditions count (the runner's list, read as it
    // grows); without one no event was recorded.
    void SetEvents(const std::vector<Event>* events) { _events = events; }

    // The object `ref` names, or null.
    engine::SceneObject* Find(const std::string& ref) const;

    // A value read from an object (see Condition::value).
    struct Reading {
        bool ok = false;
        Json value;
        std::string problem;  // why nothing could be read ("no object 'x'")
    };
    Reading Read(const std::string& object, const std::string& value) const;

    struct Verdict {
        bool holds = false;
        std::string message;  // for a failure: what was expected and what was there
    };
    Verdict Check(const Condition& condition) const;

    // A fault of the scenario that the game can tell before the first frame:
    // a component type that is not registered, or a field that type does not
    // have. Empty when the value can be read.
    std::string CheckValueName(const std::string& value) const;

    // The trace's record of an object (see Trace.h, type "state").
    nlohmann::ordered_json State(const std::string& ref) const;

private:
    engine::SceneObject* FindPath(const std::string& path) const;
    Verdict CheckEvent(const Condition& condition) const;

    engine::Runtime& _runtime;
    engine::SceneManager& _scenes;
    const engine::TypeRegistry& _types;
    const std::vector<Event>* _events = nullptr;  // the runner's list; the runner owns this probe
};

}  // namespace app
