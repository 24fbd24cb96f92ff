// Small components the scene tests load, copy and dump.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/SceneEvent.h"
#include "engine/scene/TypeRegistry.h"

namespace scenetest {

using namespace engine;

// Lifecycle calls of every Recorder, in order ("tag:Awake").
inline std::vector<std::string>& Journal() {
    // One list is shared by every source file that includes this header, because a local static of
    // an inline function exists once per program. Nothing here empties it, so a test that reads it
    // must first clear what earlier tests in the same process left behind.
    static std::vector<std::string> lines;
    return lines;
}

// RegisterTestTypes repeats these names and numbers by hand. A value added only here has no name
// in the registry and is dumped as a bare number, as 77 is in the dump test.
enum class ItemID { Empty = 0, Crowbar = 3, MainDoorKey = 21 };

class IInteractable {
public:
    virtual ~IInteractable() = default;
    virtual void Interact() = 0;
};

class Recorder : public Component {
public:
    // Read when each hook runs, so it has to be set before Awake to show up in that line; an empty
    // tag gives ":Awake".
    std::string _tag;
    static void Reflect(TypeBuilder<Recorder>& t) { t.Field("_tag", &Recorder::_tag); }

protected:
    void Awake() override { Journal().push_back(_tag + ":Awake"); }
    void OnEnable() override { Journal().push_back(_tag + ":OnEnable"); }
    void Start() override { Journal().push_back(_tag + ":Start"); }
    void OnDisable() override { Journal().push_back(_tag + ":OnDisable"); }
    void OnDestroy() override { Journal().push_back(_tag + ":OnDestroy"); }
};

class Door : public Component, public IInteractable {
public:
    ItemID _itemID = ItemID::Empty;
    bool _isLocked = true;
    int _code = 0;
    float _speed = 1.0f;
    std::string _openTerm;
    Vec2 _size{0.0f};
    Vec3 _axis{0.0f};
    Quat _closed{1.0f, 0.0f, 0.0f, 0.0f};
    Color _tint;
    LayerMask _mask;
    SceneObject* _frame = nullptr;
    SceneTransform* _hinge = nullptr;
    Door* _twin = nullptr;
    Ref<Recorder> _recorder;
    std::vector<SceneObject*> _lights;
    std::vector<int> _combination;
    std::vector<ItemID> _accepted;
    SceneEvent _onOpened;

    // What was called, for checks.
    int unlocks = 0;
    // Kept apart from _code, so a call to SetCode can be told from a value loaded into the field.
    // It stays -1 until a call arrives.
    int lastCode = -1;
    std::string said;
    int interactions = 0;
    // What the door saw of its fields when it woke.
    bool awokeWithTwin = false;

    void Unlock() { ++unlocks; _isLocked = false; }
    bool IsLocked() const { return _isLocked; }
    void SetCode(int code) { lastCode = code; }
    void Say(const std::string& text) { said = text; }
    void Interact() override { ++interactions; }

    // The order of the Field calls is the order of the registry's list, and a test expects _itemID
    // at its front.
    static void Reflect(TypeBuilder<Door>& t) {
        t.Field("_itemID", &Door::_itemID)
            .Field("_isLocked", &Door::_isLocked)
            .Field("_code", &Door::_code)
            .Field("_speed", &Door::_speed)
            .Field("_openTerm", &Door::_openTerm)
            .Field("_size", &Door::_size)
            .Field("_axis", &Door::_axis)
            .Field("_closed", &Door::_closed)
            .Field("_tint", &Door::_tint)
            .Field("_mask", &Door::_mask)
            .Field("_frame", &Door::_frame)
            .Field("_hinge", &Door::_hinge)
            .Field("_twin", &Door::_twin)
            .Field("_recorder", &Door::_recorder)
            .Field("_lights", &Door::_lights)
            .Field("_combination", &Door::_combination)
            .Field("_accepted", &Door::_accepted)
            .Field("_onOpened", &Door::_onOpened);
        // Calls by name reach just the methods listed here. Interact is not among them.
        t.Method("Unlock", &Door::Unlock).Method("SetCode", &Door::SetCode).Method("Say", &Door::Say);
        // Run-time state: a member and a getter.
        t.RunTime("unlocks", &Door::unlocks).RunTime("IsLocked", &Door::IsLocked);
    }

protected:
    // Records whether the reference to the twin was already filled in at this point, which cannot
    // be told afterwards from _twin itself.
    void Awake() override { awokeWithTwin = _twin != nullptr; }
};

// A subclass: the base's fields come first, then its own.
class LockedDoor : public Door {
public:
    int _hits = 0;
    static void Reflect(TypeBuilder<LockedDoor>& t) {
        // Brings in Door's methods along with its fields, so "SetCode" can be called by name on a
        // LockedDoor although this class does not list it.
        t.Base<Door>();
        t.Field("_hits", &LockedDoor::_hits);
    }
};

// Holds an interface reference.
class Hand : public Component {
public:
    // The interface is not a Component. Of the types here, Door and LockedDoor can stand behind
    // this pointer.
    IInteractable* _target = nullptr;
    static void Reflect(TypeBuilder<Hand>& t) { t.Field("_target", &Hand::_target); }
};

class LevelLogic : public Component {
public:
    // Each method appends its name and the argument it received, so one string comparison checks
    // both the choice of method and the conversion.
    std::vector<std::string> calls;
    void ShowWin(int level) { calls.push_back("ShowWin(" + std::to_string(level) + ")"); }
    void Restart() { calls.push_back("Restart()"); }
    void SetMusic(bool on) { calls.push_back(std::string("SetMusic(") + (on ? "true" : "false") + ")"); }
    // std::to_string prints a float with six decimals: 0.5 becomes "0.500000".
    void SetVolume(float v) { calls.push_back("SetVolume(" + std::to_string(v) + ")"); }
    static void Reflect(TypeBuilder<LevelLogic>& t) {
        t.Method("ShowWin", &LevelLogic::ShowWin)
            .Method("Restart", &LevelLogic::Restart)
            .Method("SetMusic", &LevelLogic::SetMusic)
            .Method("SetVolume", &LevelLogic::SetVolume);
    }
};

// A toggle-like component carrying a value-changed event.
class Switch : public Component {
public:
    // One event for each argument type that the reflected methods above take.
    SceneEventOf<bool> _onValueChanged;
    SceneEventOf<float> _onSlide;
    SceneEventOf<int> _onStep;
    SceneEventOf<std::string> _onText;
    static void Reflect(TypeBuilder<Switch>& t) {
        t.Field("_onValueChanged", &Switch::_onValueChanged)
            .Field("_onSlide", &Switch::_onSlide)
            .Field("_onStep", &Switch::_onStep)
            .Field("_onText", &Switch::_onText);
    }
};

// Not registered: copies skip it.
class Unregistered : public Component {};

inline void RegisterTestTypes(TypeRegistry& r) {
    r.Enum<ItemID>({{"Empty", 0}, {"Crowbar", 3}, {"MainDoorKey", 21}});
    // A layer's number is its bit in a LayerMask: "Default" is bit 0, value 1, and "Player" is bit
    // 8, value 256.
    r.SetLayerName(0, "Default");
    r.SetLayerName(8, "Player");
    r.SetLayerName(9, "Interactable");
    r.Register<Recorder>("Recorder");
    r.Register<Door>("Door");
    r.Register<LockedDoor>("LockedDoor");
    r.Register<Hand>("Hand");
    r.Register<LevelLogic>("LevelLogic");
    r.Register<Switch>("Switch");
}

}  // namespace scenetest
