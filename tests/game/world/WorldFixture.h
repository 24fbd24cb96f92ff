// The player's little level (PlayerFixture) with what the world objects need
// around it: a scene manager for copies and templates (its registry knows the
// physics, audio and world components), a sound manager with one emitter
// template, and helpers that build world objects the way a scene load does
// (created first, designer fields set, woken by Build()).
//
// Player-facing behaviour is driven the player's way: Hold() aims at an item
// and taps interact, Use() aims at an object within reach and taps again.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/SceneManager.h"
#include "game/audio/SoundManager.h"
#include "game/world/EnemyCaller.h"
#include "tests/game/fixtures/PlayerFixture.h"

namespace worldtest {

using engine::Json;
using engine::SceneObject;
using engine::Vec3;

constexpr float kEye = 1.6f;

inline Json Ref(const std::string& name) { return Json{{"ref", name}}; }

// Every noise that reaches the enemy while it exists.
struct NoiseLog {
    std::vector<Vec3> positions;
    engine::Subscription s =
        EnemyCaller::CallEnemyEvent.Subscribe([this](Vec3 p) { positions.push_back(p); });
};

class WorldFixture {
public:
    WorldFixture();

    // Wakes everything made so far and runs the first frame.
    void Build();
    void Frame(int n = 1) { f.Frame(n); }
    // Runs frames for `seconds` of game time (rounded to whole frames).
    void Seconds(float seconds);

    // --- level pieces ---------------------------------------------------------
    // A plain object (resolvable by name in fields), woken by Build().
    SceneObject* Object(const std::string& name, SceneObject* parent = nullptr, const Vec3& localPosition = Vec3(0.0f));
    // A 0.5 box on the interact layer carrying component T, in reach in
    // front of the player at eye height when `position` says so.
    template <typename T> T* Interactable(const std::string& name, const Vec3& position) {
        SceneObject* o = f.Box(name, position, {0.5f, 0.5f, 0.5f}, Layers::Interact);
        return o->AddComponent<T>();
    }
    // A handler of kind T with the usual designer fields: needs `id`, label
    // `name`, hint "<name> is locked", analytics name `name`.
    template <typename T> T* Handler(const std::string& name, ItemID id, const Vec3& position,
                                     bool removeAfterOpen = true) {
        T* handler = Interactable<T>(name, position);
        Set(*handler, "_itemID", Json(ItemIDName(id)));
        Set(*handler, "_isNeedRemoveAfterOpen", removeAfterOpen);
        Set(*handler, "_itemLabelLocalizedString", Json(name));
        Set(*handler, "_lockInfoLocalizedString", Json(name + " is locked"));
        Set(*handler, "_analyticsName", Json(name));
        return handler;
    }
    Item* MakeItem(const std::string& name, ItemID id, const Vec3& position) {
        return f.MakeItem(name, id, position);
    }
    void Set(engine::Component& component, const std::string& field, const Json& value) {
        f.Set(component, field, value);
    }

    // --- the player's hand -------------------------------------------------------
    // Aims at the item and taps interact; the item is in the hand afterwards.
    void Hold(Item* item);
    // Aims at `target` for a frame, then taps interact (one more frame).
    void Use(const Vec3& target);

    // --- sounds ------------------------------------------------------------------
    // A silent clip of `seconds`.
    static engine::SoundClipPtr Clip(const std::string& name, double seconds = 0.5);
    // Temporary one-shot emitters alive now (positional one-shots not pooled).
    std::vector<engine::AudioSource*> OneShots() const;
    // Pooled emitters playing now.
    int PooledPlaying() const;

    // Analytics events named `name` recorded so far, with their first text parameter.
    std::vector<std::string> EventsNamed(const std::string& name) const;

    gametest::PlayerFixture f{false};
    engine::SceneManager* scenes = nullptr;
    SoundManager* sound = nullptr;
    SceneObject* emitterTemplate = nullptr;

private:
    std::vector<SceneObject*> _roots;
};

}  // namespace worldtest
