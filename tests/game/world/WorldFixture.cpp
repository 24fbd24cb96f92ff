/*
 * Builds a small world around the player fixture and lets tests act in it. Objects are created
 * deferred and named so that fields can refer to them; those without a parent wait in _roots until
 * Build() completes them and then builds the player fixture. Hold() and Use() act through aiming
 * and the interact button, while the remaining helpers read back sounds and analytics.
 */
#include "tests/game/world/WorldFixture.h"

#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/scene/TypeBuilder.h"
#include "game/audio/GameAudioTypes.h"

namespace worldtest {

WorldFixture::WorldFixture() {
    engine::TypeRegistry& types = f.fields.Registry();
    engine::RegisterPhysicsTypes(types);
    types.Register<engine::AudioSource>("AudioSource");
    RegisterGameAudioTypes(types);
    engine::AudioSystem::Of(f.runtime);
    scenes = f.runtime.AddModule<engine::SceneManager>(f.runtime, types, std::filesystem::temp_directory_path());

    SceneObject* manager = Object("SoundManager");
    emitterTemplate = Object("PooledEmitter", manager);
    emitterTemplate->SetActive(false);
    auto* source = emitterTemplate->AddComponent<engine::AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetSpatialBlend(1.0f);
    emitterTemplate->AddComponent<PooledAudioSource>();
    sound = manager->AddComponent<SoundManager>();
    Set(*sound, "_audioSourcePrefab", Ref("PooledEmitter"));
}

void WorldFixture::Build() {
    for (SceneObject* root : _roots) f.runtime.CompleteCreation(*root);
    // Emptied so that a later Build() completes just the objects made since this one.
    _roots.clear();
    f.Build();
}

// Rounding to nearest matters because a float quotient can land just short: 14.9999 frames must
// run as 15, not 14.
void WorldFixture::Seconds(float seconds) { f.Frame(int(std::lround(seconds / gametest::kFrame))); }

SceneObject* WorldFixture::Object(const std::string& name, SceneObject* parent, const Vec3& localPosition) {
    SceneObject* o = f.runtime.CreateObjectDeferred(name, parent);
    o->Transform().SetLocalPosition(localPosition);
    f.fields.Name(*o);
    // Children are left out: Build() hands over roots, so a child depends on its root being
    // completed.
    if (!parent) _roots.push_back(o);
    return o;
}

void WorldFixture::Hold(Item* item) {
    f.LookAt(item->Transform().Position());
    f.Frame();
    f.Tap(f.interactButton);
    f.Frame(15);  // the 0.2 s flight
    // A fatal assertion returns from this helper alone; the calling test carries on after a failed
    // pick-up.
    ASSERT_EQ(f.inventory->Item(), item);
}

void WorldFixture::Use(const Vec3& target) {
    f.LookAt(target);
    f.Frame();  // the HUD shows the interact button once something is aimed at
    f.Tap(f.interactButton);
    f.Frame();
}

engine::SoundClipPtr WorldFixture::Clip(const std::string& name, double seconds) {
    return std::make_shared<engine::SoundClip>(name, seconds);
}

std::vector<engine::AudioSource*> WorldFixture::OneShots() const {
    std::vector<engine::AudioSource*> out;
    for (engine::AudioSource* s : f.runtime.FindObjectsOfType<engine::AudioSource>())
        if (s->Owner().Name() == "One shot audio" && s->IsPlaying()) out.push_back(s);
    return out;
}

int WorldFixture::PooledPlaying() const {
    int n = 0;
    if (sound->Pool())
        for (engine::Component* c : sound->Pool()->SpawnedList())
            if (static_cast<PooledAudioSource*>(c)->Source()->IsPlaying()) ++n;
    return n;
}

std::vector<std::string> WorldFixture::EventsNamed(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& e : f.AnalyticsEvents()) {
        if (e.name != name) continue;
        std::string value;
        // An event with no parameters, or whose first one is not text, still adds an empty string,
        // so the result's size equals the number of matching events.
        if (!e.parameters.empty())
            if (const auto* s = std::get_if<std::string>(&e.parameters.at(0).GetValue())) value = *s;
        out.push_back(value);
    }
    return out;
}

}  // namespace worldtest
