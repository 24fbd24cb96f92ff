// Item: anything the player can pick up and carry — keys, tools, car parts,
// a brick. It holds its identity, its label, the poses it takes in the hand
// and in a stash, and the mechanics of moving between world, stash and hand;
// when to pick up, drop or destroy it is decided by the player's inventory.
//
// Aiming at an item shows its label; pressing interact hands it to the
// inventory (Inventory::AddItem), never to Interact().
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"
#include "game/player/IInteractable.h"
#include "game/player/ItemID.h"
#include "game/player/StashType.h"

namespace engine {
class Rigidbody;
class SceneObject;
class SceneTransform;
template <typename T> class TypeBuilder;
}  // namespace engine

class Item : public engine::Component, public IInteractable {
public:
    const char* TypeName() const override { return "Item"; }
    static void Reflect(engine::TypeBuilder<Item>& t);

    ItemID KeyID() const { return _itemID; }
    ::StashType StashType() const { return _stashType; }

    // The label fetched at the last enable.
    std::string GetLabel() override { return _itemLabel; }
    // Items are taken by the inventory, not interacted with.
    void Interact() override {}

    // Flies into the hand anchor (0.2 s) and moves its models to the hand layer.
    void Pickup(engine::SceneTransform& handTarget);
    // Leaves the hand with a push along `pushDir` (a unit vector) and becomes
    // a free physical object on the item layer. A pick-up flight still under
    // way stops where it is.
    void Drop(const engine::Vec3& pushDir);
    // Sits at a stash anchor at once; layers are left alone.
    void PutInStash(engine::SceneTransform& target);
    // Back to where it was last dropped (position only).
    void BackToDropPosition();

    const engine::Vec3& LastDropPosition() const { return _lastDropPosition; }

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void SetLayer(int layer);
    void Place(engine::SceneTransform& place, const engine::Vec3& positionOffset, const engine::Vec3& rotationOffset,
               bool animate);

    // If not a key, ID = Empty.
    ItemID _itemID = ItemID::Empty;
    std::string _itemLabel;
    std::string _itemLabelLocalizedString;
    engine::Vec3 _handPositionOffset{0.0f};
    engine::Vec3 _handRotationOffset{0.0f};  // Euler degrees
    // The visible parts: only these change layer between hand and world.
    std::vector<engine::Ref<engine::SceneObject>> _models;
    // For Random placement.
    ::StashType _stashType = ::StashType::Small;
    engine::Vec3 _placementPositionOffset{0.0f};
    engine::Vec3 _placementRotationOffset{0.0f};  // Euler degrees

    engine::Vec3 _lastDropPosition{0.0f};
    engine::Rigidbody* _rigidbody = nullptr;  // on this object
    engine::Tween _tweenMove;
    engine::Tween _tweenRotate;
};
