/*
 * Loads small scenes written as JSON text and checks that component fields reach the right
 * members, that the loaded scene can be stepped, and that a bad field is reported clearly.
 * LoadedScene registers the physics types once, and its Load then builds the objects inside the
 * runtime it inherits from PhysicsScene.
 */
#include "engine/physics/PhysicsRegistration.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace engine::test {
namespace {

struct LoadedScene : PhysicsScene {
    TypeRegistry types;
    LoadedScene() { RegisterPhysicsTypes(types); }
    SceneLoadResult Load(const std::string& text) {
        // The loader lasts for this call alone. The objects are created in the runtime, so the
        // pointers in the result's ids are still good while the scene lives.
        SceneLoader loader(runtime, types, nullptr);
        return loader.Load(text, "physics.json", 0);
    }
};

TEST(PhysicsScene, ComponentsLoadFromSceneFieldsAndSimulate) {
    LoadedScene scene;
    SceneLoadResult r = scene.Load(R"({"objects": [
      {"id": "floor", "transform": {"position": [0, -0.5, 0]},
       "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
      {"id": "ball", "layer": 10, "transform": {"position": [0, 3, 0]},
       "components": [{"type": "SphereCollider", "fields": {"radius": 0.25, "center": [0, 0.25, 0]}},
                      {"type": "Rigidbody", "fields": {"mass": 2, "drag": 0.5, "constraints": 14}}]},
      {"id": "volume", "transform": {"position": [0, 1, 5]},
       "components": [{"type": "CapsuleCollider", "fields": {"isTrigger": true, "radius": 1, "height": 3, "direction": 2}}]},
      {"id": "room", "components": [{"type": "MeshCollider", "fields": {"primitive": "quad"}}]},
      {"id": "player", "components": [{"type": "CharacterController",
        "fields": {"height": 1.8, "radius": 0.3, "center": [0, 0.9, 0], "stepOffset": 0.25, "slopeLimit": 50}}]}]})");
    ASSERT_TRUE(r.ok) << r.error;
    auto* rb = r.ids.at("ball")->GetComponent<Rigidbody>();
    EXPECT_EQ(rb->mass, 2.0f);
    // 14 is 2 + 4 + 8, three bits of the mask, and must come out equal to FreezePosition.
    EXPECT_EQ(rb->constraints, uint32_t(FreezePosition));
    EXPECT_TRUE(r.ids.at("volume")->GetComponent<CapsuleCollider>()->isTrigger);
    EXPECT_EQ(r.ids.at("player")->GetComponent<CharacterController>()->slopeLimit, 50.0f);
    scene.Frames(5);
    // Floor, ball, volume, room and player make five, so the trigger and the character controller
    // count as colliders too.
    EXPECT_EQ(scene.world.ColliderCount(), 5);
    EXPECT_EQ(r.ids.at("ball")->Transform().Position(), Vec3(0, 3, 0));  // frozen in place
}

TEST(PhysicsScene, ABadFieldNamesTheObjectAndField) {
    LoadedScene scene;
    SceneLoadResult r = scene.Load(R"({"objects": [
      {"id": "crate", "components": [{"type": "BoxCollider", "fields": {"size": "big"}}]}]})");
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.error.find("crate"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("size"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace engine::test
